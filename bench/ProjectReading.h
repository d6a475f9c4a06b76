#ifndef QNL_BENCH_PROJECTREADING_H
#define QNL_BENCH_PROJECTREADING_H

#include "MemoryUse.h"
#include "analysis/ReconcileProject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace bench {

/// The project of text, and the heap it holds once read (heapMegabytes); null when the text
/// does not read.
inline std::unique_ptr<ReconcileProject> ReadMeasured(const std::string& text,
                                                      double& heapMegabytes) {
    const double before = HeapMegabytes();
    auto project = std::make_unique<ReconcileProject>();
    std::istringstream in(text);
    if (project->ReadStream(&in) != 0) return nullptr;
    heapMegabytes = HeapMegabytes() - before;
    return project;
}

/// Reads text as a project in each iteration of state (an error when it does not read),
/// then once more outside the timing: the heap that project holds.
inline double TimeReading(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        ReconcileProject project;
        std::istringstream in(text);
        if (project.ReadStream(&in) != 0) state.SkipWithError("the study did not read");
    }
    double heap = 0;
    ReadMeasured(text, heap);
    return heap;
}

} // namespace bench

#endif
