#ifndef QNL_BENCH_MEMORYUSE_H
#define QNL_BENCH_MEMORYUSE_H

#include <malloc.h>
#include <sys/resource.h>

namespace bench {

/// The process's peak resident memory so far, in megabytes.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The heap memory the process holds right now, in megabytes: what the objects alive at
/// the call cost, whatever ran before.
inline double HeapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

} // namespace bench

#endif
