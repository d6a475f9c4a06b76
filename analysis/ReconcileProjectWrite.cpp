#include "ReconcileProject.h"

#include "AtomicFile.h"

#include <ctime>
#include <ostream>
#include <string>

namespace {

/// The local time as 24 characters, "Wed Jun  3 09:05:01 1998", with English names
/// whatever the locale.
std::string localTimeText(std::time_t now) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return "Thu Jan  1 00:00:00 1970";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d",
                  kDays[(local->tm_wday % 7 + 7) % 7], kMonths[(local->tm_mon % 12 + 12) % 12],
                  local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                  local->tm_year + 1900);
    return text;
}

} // namespace

bool ReconcileProject::Write(std::ostream& os) {
    writeStopped = false;
    os << "#NEXUS\n\n";
    os << "[Quenlith file written " << localTimeText(std::time(nullptr)) << "]\n\n";
    if (!HostProfile) return static_cast<bool>(os);

    HostProfile->WriteLabels(os);
    for (auto& block : blocks) {
        if (!os) break;
        if (!block->Write(os, nullptr, false)) {
            writeStopped = block->WasStopped();
            return false;
        }
    }
    if (constraint && os) {
        os << "BEGIN ASSUMPTIONS;\n";
        os << "\t[Constraint on species tree]\n";
        os << "\tCONSTRAINT constraint = ";
        constraint->WritePHYLIP(os);
        os << ";\n";
        os << "ENDBLOCK;\n\n";
    }
    if (os) {
        os << "BEGIN TREES;\n";
        os << "\t[Species tree(s)]\n";
        HostProfile->WriteTranslateTable(os);
        if (!HostProfile->WriteTrees(os, true)) {
            writeStopped = HostProfile->WasStopped();
            return false;
        }
        os << "ENDBLOCK;\n";
    }
    return static_cast<bool>(os);
}

int ReconcileProject::Save(const std::string& path) {
    switch (WriteFileAtomically(path, [this](std::ostream& os) { return Write(os); })) {
    case AtomicWrite::kDone:
        return kSaved;
    case AtomicWrite::kCannotCreate:
        return kSaveCannotCreate;
    case AtomicWrite::kWriteFailed:
        return writeStopped ? kSaveStopped : kSaveWriteFailed;
    default:
        return kSaveCannotReplace;
    }
}

bool ReconcileProject::SaveHostTrees(std::ostream& os) {
    if (!HostProfile) return false;
    return HostProfile->Export(os, Profile::kExportNEXUS, 0, 1, 1);
}
