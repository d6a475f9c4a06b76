// A study of many gene families: 50 species and 250 to 2,000 families of 30 genes each.
// Reading, counting every block and costing species trees (the work of every analysis)
// must grow linearly with the number of families, in time and in memory: Google Benchmark
// fits each run to O(N) and reports the fit's RMS error, and "heap MB/1000 families"
// stays the same from row to row when memory is linear.
#include "ProjectReading.h"
#include "RandomProjectText.h"
#include "analysis/ReconcileProject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kSpecies = 50;
constexpr int kGenes = 30;

std::string StudyText(int families) {
    return bench::RandomProjectText(7, kSpecies, families, kGenes);
}

std::unique_ptr<ReconcileProject> ReadStudy(int families, double& heapMegabytes) {
    return bench::ReadMeasured(StudyText(families), heapMegabytes);
}

void SetCounters(benchmark::State& state, double heapMegabytes) {
    const double families = static_cast<double>(state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["heap MB"] = heapMegabytes;
    state.counters["heap MB/1000 families"] = heapMegabytes * 1000.0 / families;
}

void BM_ReadStudy(benchmark::State& state) {
    SetCounters(state, bench::TimeReading(state, StudyText(static_cast<int>(state.range(0)))));
}

void BM_CountEveryFamily(benchmark::State& state) {
    double heap = 0;
    auto project = ReadStudy(static_cast<int>(state.range(0)), heap);
    if (!project) state.SkipWithError("the project did not read");
    for (auto _ : state) {
        project->CountCurrentTrees();
        benchmark::DoNotOptimize(project->GetTotalCosts().cost);
    }
    SetCounters(state, heap);
}

// Ten random species trees costed over every family: the inner loop of the random-trees
// analysis and of the search.
void BM_CostRandomSpeciesTrees(benchmark::State& state) {
    double heap = 0;
    auto project = ReadStudy(static_cast<int>(state.range(0)), heap);
    if (!project) state.SkipWithError("the project did not read");
    for (auto _ : state) {
        const SpeciesTreeCosts costs = project->Runs().CostRandomSpeciesTrees(10, 11, 1);
        benchmark::DoNotOptimize(costs.costs.back());
    }
    SetCounters(state, heap);
}

#define FAMILIES Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)
BENCHMARK(BM_ReadStudy)->FAMILIES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEveryFamily)->FAMILIES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostRandomSpeciesTrees)->FAMILIES->Unit(benchmark::kMillisecond);
#undef FAMILIES

} // namespace
