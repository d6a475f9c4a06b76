#ifndef QNL_PROFILE_CASECOMPARE_H
#define QNL_PROFILE_CASECOMPARE_H

#include <cctype>
#include <string_view>

/// Keywords of NEXUS and Hennig86 files are matched without regard to ASCII letter case.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

#endif
