// Studies of the sizes of real data: 1,000 species and 1,000 gene families of 100 genes,
// and one gene family of 10,000 genes. Reading, costing the species tree over every
// family (the step of every analysis), counting every block by the tree map (the reports)
// and reconciling the large family (its gene-tree window) are timed; "peak MB" is the
// process's peak resident memory after the run and "heap MB" what the read project holds.
// "bytes/node" is what a tree costs per node, its clusters included, by tree size.
#include "MemoryUse.h"
#include "ProjectReading.h"
#include "RandomProjectText.h"
#include "analysis/ReconcileProject.h"
#include "reconcile/AssociateProfile.h"
#include "tree/BinaryTree.h"
#include "tree/Uniform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Study {
    int species;
    int families;
    int genes;
};
constexpr Study kManySpecies{1000, 1000, 100};
constexpr Study kLargeFamily{1000, 1, 10000};

const std::string& TextOf(const Study& s) {
    static const std::string many = bench::RandomProjectText(
        19, kManySpecies.species, kManySpecies.families, kManySpecies.genes);
    static const std::string large = bench::RandomProjectText(
        23, kLargeFamily.species, kLargeFamily.families, kLargeFamily.genes);
    return s.families > 1 ? many : large;
}

std::unique_ptr<ReconcileProject> Read(const Study& s, double& heapMegabytes) {
    return bench::ReadMeasured(TextOf(s), heapMegabytes);
}

void Report(benchmark::State& state, double heapMegabytes) {
    state.counters["heap MB"] = heapMegabytes;
    state.counters["peak MB"] = bench::PeakMegabytes();
}

template <const Study& S> void BM_Read(benchmark::State& state) {
    Report(state, bench::TimeReading(state, TextOf(S)));
}

// The species tree costed over every family by the fast map, as the random-trees analysis
// and the search cost each tree they meet.
template <const Study& S> void BM_CostSpeciesTree(benchmark::State& state) {
    double heap = 0;
    auto project = Read(S, heap);
    if (!project) state.SkipWithError("the study did not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(project->Runs().CostStoredSpeciesTrees().costs.back());
    Report(state, heap);
}

// Every family counted by the tree map, as the cost reports and the total cost line do.
template <const Study& S> void BM_CountEveryFamily(benchmark::State& state) {
    double heap = 0;
    auto project = Read(S, heap);
    if (!project) state.SkipWithError("the study did not read");
    for (auto _ : state) {
        project->CountCurrentTrees();
        benchmark::DoNotOptimize(project->GetTotalCosts().cost);
    }
    Report(state, heap);
}

// The large family's reconciled tree, as its gene-tree window shows it.
void BM_ReconcileLargeFamily(benchmark::State& state) {
    double heap = 0;
    auto project = Read(kLargeFamily, heap);
    if (!project) {
        state.SkipWithError("the study did not read");
        return;
    }
    AssociateProfile& block = *project->GetIthBlock(0);
    for (auto _ : state) {
        block.ReconcileTrees(0, -1);
        benchmark::DoNotOptimize(block.GetDeepCoalescences());
    }
    Report(state, heap);
}

BENCHMARK(BM_Read<kManySpecies>)
    ->Name("BM_ReadStudy/1000species/1000families")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostSpeciesTree<kManySpecies>)
    ->Name("BM_CostSpeciesTree/1000species/1000families")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEveryFamily<kManySpecies>)
    ->Name("BM_CountEveryFamily/1000species/1000families")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<kLargeFamily>)
    ->Name("BM_ReadStudy/family/10000genes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostSpeciesTree<kLargeFamily>)
    ->Name("BM_CostSpeciesTree/family/10000genes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEveryFamily<kLargeFamily>)
    ->Name("BM_CountEveryFamily/family/10000genes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileLargeFamily)
    ->Name("BM_ReconcileLargeFamily/10000genes")
    ->Unit(benchmark::kMillisecond);

// A random binary tree of n leaves brought up to date (clusters, weights, node array):
// what it holds per node, counted exactly: the node, its place in the tree's pool and
// node array, and the words of its cluster kept on the heap (allocator overhead aside).
void BM_TreeBytesPerNode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double bytesPerNode = 0;
    for (auto _ : state) {
        BinaryTree tree;
        Uniform u(5);
        tree.Random(true, u, n);
        tree.Update();
        std::size_t bytes = 0;
        for (int i = 0; i < tree.GetNodes(); ++i)
            bytes += sizeof(Node) + 2 * sizeof(Node*) + tree[i]->Cluster().HeapBytes();
        bytesPerNode = static_cast<double>(bytes) / tree.GetNodes();
        benchmark::DoNotOptimize(tree.GetRoot());
    }
    state.counters["bytes/node"] = bytesPerNode;
    state.counters["sizeof(Node)"] = static_cast<double>(sizeof(Node));
}
BENCHMARK(BM_TreeBytesPerNode)
    ->Arg(10)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

} // namespace
