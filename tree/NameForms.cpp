#include "NameForms.h"

#include <algorithm>

namespace {

// ASCII only: the written forms must not depend on the locale.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool NeedsQuotes(std::string_view name) {
    if (name.empty() || !IsLetter(name[0])) return true;
    return std::any_of(name.begin() + 1, name.end(), [](char c) {
        return !(IsLetter(c) || IsDigit(c) || c == ' ' || c == '_' || c == '.');
    });
}

} // namespace

std::string OutputString(std::string_view name) {
    std::string out;
    if (NeedsQuotes(name)) {
        out.reserve(name.size() + 2);
        out += '\'';
        for (char c : name) {
            if (c == '\'') out += '\'';
            out += c;
        }
        out += '\'';
    } else {
        out.assign(name);
        std::replace(out.begin(), out.end(), ' ', '_');
    }
    return out;
}

std::string ExportString(std::string_view name, int width) {
    const auto size = static_cast<std::size_t>(std::clamp(width, 0, kMaxExportWidth));
    std::string field(name.substr(0, size));
    field.resize(size, ' ');
    for (char& c : field) {
        if (!IsLetter(c) && !IsDigit(c)) c = 'X';
    }
    return field;
}
