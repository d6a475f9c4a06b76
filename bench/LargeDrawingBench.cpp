// Opening and scrolling the windows of a large study: the species-tree window's tanglegram
// and a gene-tree window's reconciled and plain trees, drawn at their natural size into a
// device that only records. "whole" draws everything, as printing does; "window" draws
// what a window of 800 by 600 pixels in the middle of the drawing shows, as every paint of
// a scrolled window does. Measuring the natural size is part of opening a window. The
// reconciled tree keeps its layout between paints; its opening is measured on its own.
#include "RandomProjectText.h"
#include "analysis/ReconcileProject.h"
#include "analysis/Tanglegram.h"
#include "gui/vport/RecordingBackend.h"
#include "gui/vport/VPort.h"
#include "reconcile/ReconciledTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// A study of a thousand species and a family of a thousand genes.
constexpr int kSpecies = 1000;
constexpr int kGenes = 1000;

struct RecordingPort {
    RecordingPort() { GetVPort().SetPort(&device, vDISPLAY); }
    ~RecordingPort() { GetVPort().SetPort(nullptr, vDISPLAY); }
    RecordingBackend device{96, VRect(0, 0, 800, 600)};
};

class LargeStudy {
public:
    LargeStudy() {
        std::istringstream in(bench::RandomProjectText(7, kSpecies, 1, kGenes));
        read_ = project_.ReadStream(&in) == 0;
        if (read_) {
            project_.CountCurrentTrees();
            project_.GetIthBlock(0)->ReconcileTrees(0, -1);
        }
    }
    bool Read() const { return read_; }
    ReconcileProject& Project() { return project_; }

private:
    ReconcileProject project_;
    bool read_ = false;
};

// Draws a drawing of natural size into its own rectangle through draw(rect): what a
// window of 800 by 600 pixels in its middle shows, or the whole.
template <class Draw> void DrawNatural(bool window, VPoint natural, Draw&& draw) {
    std::optional<VRect> seen;
    if (window) seen = VRect(0, natural.y / 2, 800, natural.y / 2 + 600);
    GetVPort().SetVisibleArea(seen);
    draw(VRect(0, 0, natural.x, natural.y));
    GetVPort().SetVisibleArea(std::nullopt);
}

// The style of a gene-tree window's reconciled tree, whole or on the family's species.
unsigned ReconciledStyle(bool pruned) {
    return TS_LEFT_ROOT | TS_RECT | TS_NOEDGES | (pruned ? kFamilySpeciesOnly : 0);
}

void BM_Tanglegram(benchmark::State& state) {
    LargeStudy study;
    if (!study.Read()) {
        state.SkipWithError("the study did not read");
        return;
    }
    RecordingPort port;
    const VFont* font = GetVPort().GetFont("Arial,10");
    const Tanglegram tanglegram(study.Project());
    for (auto _ : state) {
        port.device.Clear();
        DrawNatural(state.range(0) != 0, tanglegram.NaturalSize(font, TS_RECT, false),
                    [&](VRect r) { tanglegram.Draw(r, font, TS_RECT, false); });
        benchmark::DoNotOptimize(port.device.Records().data());
    }
    state.counters["primitives"] = static_cast<double>(port.device.Records().size());
    state.SetLabel(state.range(0) != 0 ? "window" : "whole");
}
BENCHMARK(BM_Tanglegram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reconciled tree, whole (range 1 clear) or pruned to the species of the family
// (range 1 set), as every paint of an open window draws it.
void BM_ReconciledTree(benchmark::State& state) {
    LargeStudy study;
    if (!study.Read()) {
        state.SkipWithError("the study did not read");
        return;
    }
    RecordingPort port;
    const VFont* font = GetVPort().GetFont("Arial,10");
    AssociateProfile& block = *study.Project().GetIthBlock(0);
    const bool window = state.range(0) != 0;
    const bool pruned = state.range(1) != 0;
    const unsigned style = ReconciledStyle(pruned);
    for (auto _ : state) {
        port.device.Clear();
        DrawNatural(window, block.NaturalReconciledSize(font, style),
                    [&](VRect r) { block.DrawReconciledTree(r, font, style); });
        benchmark::DoNotOptimize(port.device.Records().data());
    }
    state.counters["primitives"] = static_cast<double>(port.device.Records().size());
    state.SetLabel(std::string(window ? "window" : "whole") + (pruned ? ", pruned" : ", full"));
}
BENCHMARK(BM_ReconciledTree)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Opening a gene-tree window on the reconciled tree: reconciling the family, measuring the
// drawing and the first paint of a window in its middle, which lays the tree out.
void BM_ReconciledTreeOpen(benchmark::State& state) {
    LargeStudy study;
    if (!study.Read()) {
        state.SkipWithError("the study did not read");
        return;
    }
    RecordingPort port;
    const VFont* font = GetVPort().GetFont("Arial,10");
    AssociateProfile& block = *study.Project().GetIthBlock(0);
    const bool pruned = state.range(0) != 0;
    const unsigned style = ReconciledStyle(pruned);
    for (auto _ : state) {
        port.device.Clear();
        block.ReconcileTrees(0, -1);
        DrawNatural(true, block.NaturalReconciledSize(font, style),
                    [&](VRect r) { block.DrawReconciledTree(r, font, style); });
        benchmark::DoNotOptimize(port.device.Records().data());
    }
    state.counters["primitives"] = static_cast<double>(port.device.Records().size());
    state.SetLabel(pruned ? "pruned" : "full");
}
BENCHMARK(BM_ReconciledTreeOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GeneTree(benchmark::State& state) {
    LargeStudy study;
    if (!study.Read()) {
        state.SkipWithError("the study did not read");
        return;
    }
    RecordingPort port;
    const VFont* font = GetVPort().GetFont("Arial,10");
    AssociateProfile& block = *study.Project().GetIthBlock(0);
    const unsigned style = TS_LEFT_ROOT | TS_RECT | TS_PHYLOGRAM;
    for (auto _ : state) {
        port.device.Clear();
        DrawNatural(state.range(0) != 0, block.NaturalAssociateSize(font, style),
                    [&](VRect r) { block.DrawAssociateTree(r, font, style); });
        benchmark::DoNotOptimize(port.device.Records().data());
    }
    state.counters["primitives"] = static_cast<double>(port.device.Records().size());
    state.SetLabel(state.range(0) != 0 ? "window" : "whole");
}
BENCHMARK(BM_GeneTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
