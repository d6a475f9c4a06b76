// Random species trees costed against every gene block: the "Random species trees..."
// analysis, whose expected load is thousands of trees over tens of blocks. One iteration
// is one run of 1,000 trees on a project of 50 species and 20 gene blocks.
#include "ReconcileProject.h"
#include "Uniform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSpecies = 50;
constexpr int kBlocks = 20;
constexpr int kGenes = 40; // per block: some species twice (duplications), some missing
constexpr int kTreesPerRun = 1000;

/// A random rooted binary tree over names, by joining two random subtrees at a time.
std::string randomNewick(std::vector<std::string> parts, Uniform& u) {
    while (parts.size() > 1) {
        const int last = static_cast<int>(parts.size()) - 1;
        const int a = u.RandomInteger(0, last);
        std::swap(parts[static_cast<std::size_t>(a)], parts.back());
        const std::string first = parts.back();
        parts.pop_back();
        const int b = u.RandomInteger(0, last - 1);
        parts[static_cast<std::size_t>(b)] =
            "(" + first + "," + parts[static_cast<std::size_t>(b)] + ")";
    }
    return parts.front();
}

std::string projectText() {
    Uniform u(8675309);
    std::ostringstream text;
    text << "#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX = " << kSpecies << ";\n\tTAXLABELS";
    std::vector<std::string> species;
    for (int s = 1; s <= kSpecies; ++s) {
        species.push_back("S" + std::to_string(s));
        text << ' ' << species.back();
    }
    text << ";\nEND;\n";
    for (int b = 1; b <= kBlocks; ++b) {
        text << "BEGIN DISTRIBUTION;\n\tTITLE = 'family " << b << "';\n\tNTAX = " << kGenes
             << ";\n\tRANGE";
        std::vector<std::string> genes;
        for (int g = 1; g <= kGenes; ++g) {
            genes.push_back("f" + std::to_string(b) + "g" + std::to_string(g));
            text << (g > 1 ? "," : "") << ' ' << genes.back() << ": "
                 << species[static_cast<std::size_t>(u.RandomInteger(0, kSpecies - 1))];
        }
        text << ";\n\tTREE t = " << randomNewick(genes, u) << ";\nENDBLOCK;\n";
    }
    text << "BEGIN TREES;\n\tTREE s = " << randomNewick(species, u) << ";\nENDBLOCK;\n";
    return text.str();
}

ReconcileProject& SharedProject() {
    static ReconcileProject project;
    static const bool read = [] {
        std::istringstream in(projectText());
        return project.ReadStream(&in) == 0;
    }();
    if (!read) std::abort();
    return project;
}

/// Arguments: the criterion (0 duplications and losses, 1 deep coalescences, 2
/// duplications only) and the model (0 all trees equally likely, 1 Yule).
void BM_RandomSpeciesTreeCosts(benchmark::State& state) {
    ReconcileProject& project = SharedProject();
    project.SetOptimalityCriterion(static_cast<Criterion>(state.range(0)));
    const int yule = static_cast<int>(state.range(1));
    long seed = 20240611;
    for (auto _ : state) {
        SpeciesTreeCosts result = project.CostRandomSpeciesTrees(kTreesPerRun, seed, yule);
        benchmark::DoNotOptimize(result.costs.data());
        ++seed;
    }
    state.counters["trees"] = benchmark::Counter(static_cast<double>(kTreesPerRun) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomSpeciesTreeCosts)
    ->ArgsProduct({{duplication, deep_coalescence, duplication_only}, {0, 1}})
    ->ArgNames({"criterion", "yule"})
    ->Unit(benchmark::kMillisecond);

} // namespace
