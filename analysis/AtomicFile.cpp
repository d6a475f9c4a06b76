#include "AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

/// A name beside target that no file has yet: ".<name>.<n>.tmp".
bool freeTemporaryName(const fs::path& target, fs::path& result) {
    const fs::path folder = target.parent_path();
    const std::string base = "." + target.filename().string() + ".";
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = folder / (base + std::to_string(n) + ".tmp");
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) {
            result = std::move(candidate);
            return true;
        }
    }
    return false;
}

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

} // namespace

AtomicWrite WriteFileAtomically(const std::string& path,
                                const std::function<bool(std::ostream&)>& write) {
    const fs::path target{path};
    if (target.filename().empty()) return AtomicWrite::kCannotCreate;
    fs::path temporary;
    if (!freeTemporaryName(target, temporary)) return AtomicWrite::kCannotCreate;

    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return AtomicWrite::kCannotCreate;
    bool written = write(file);
    file.flush();
    written = written && file.good();
    file.close();
    if (!written || file.fail()) {
        removeQuietly(temporary);
        return AtomicWrite::kWriteFailed;
    }

    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        removeQuietly(temporary);
        return AtomicWrite::kCannotReplace;
    }
    return AtomicWrite::kDone;
}
