#ifndef QNL_ANALYSIS_ATOMICFILE_H
#define QNL_ANALYSIS_ATOMICFILE_H

#include <functional>
#include <iosfwd>
#include <string>

/// Results of WriteFileAtomically.
enum class AtomicWrite : int {
    kDone = 0,
    kCannotCreate = 1, // no temporary file could be made in the target's folder
    kWriteFailed = 2,  // write answered false or the stream failed; nothing was replaced
    kCannotReplace = 3 // the finished temporary file could not be renamed over the target
};

/// Writes a file so that a failure never costs the previous contents: write fills a new
/// temporary file in the same folder as path (so that the rename stays on one file
/// system), which, once written, flushed and closed without error, is renamed over path.
/// On any failure the temporary file is removed and path is left as it was.
AtomicWrite WriteFileAtomically(const std::string& path,
                                const std::function<bool(std::ostream&)>& write);

#endif
