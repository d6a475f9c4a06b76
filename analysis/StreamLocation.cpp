#include "StreamLocation.h"

#include "Errors.h"
#include "LogStream.h"
#include "Scanner.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// True when the character at i is the last of a line end: a line feed, or a carriage
// return that no line feed follows (files from old Macintosh systems end lines so).
bool endsLine(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

// The second and later bytes of a UTF-8 character.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

long offsetOf(std::istringstream& in, long textSize) {
    const std::streampos p = in.tellg();
    return p == std::streampos(-1) ? textSize : static_cast<long>(p);
}

} // namespace

TextLocation LocateOffset(std::string_view text, long offset) {
    const long size = static_cast<long>(text.size());
    offset = std::clamp(offset, 0L, size);
    TextLocation where;
    where.offset = offset;
    for (long i = 0; i < offset; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (endsLine(text, static_cast<std::size_t>(i))) {
            ++where.line;
            where.column = 1;
        } else if (!isLineEnd(c) && !isContinuationByte(c)) {
            ++where.column;
        }
    }
    return where;
}

std::string_view LineAt(std::string_view text, long offset) {
    const std::size_t at =
        static_cast<std::size_t>(std::clamp(offset, 0L, static_cast<long>(text.size())));
    std::size_t begin = at;
    while (begin > 0 && !endsLine(text, begin - 1))
        --begin;
    std::size_t end = begin;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    return text.substr(begin, end - begin);
}

TextLocation LocateStreamPosition(std::string_view text, long position) {
    const long size = static_cast<long>(text.size());
    if (position <= 0) return LocateOffset(text, 0);

    // Tokenizing again must not disturb what the failed read left for its message, nor
    // repeat the printable comments in the log.
    const std::string savedToken = GetOffendingToken();
    ScopedLogSink quiet(nullptr);

    std::istringstream in{std::string(text)};
    Scanner scanner(&in);
    long offset = size;
    long previousOffset = 0;
    for (;;) {
        const tokentypes token = scanner.GetToken();
        const long counted = scanner.GetPosition();
        const long tokenEnd = offsetOf(in, size);
        if (counted >= position) {
            // Back from the token's end by the count still to go, staying in its stretch.
            offset = std::max(previousOffset, tokenEnd - (counted - position));
            while (offset < tokenEnd && isBlank(text[static_cast<std::size_t>(offset)]))
                ++offset;
            break;
        }
        if (token == ttNULL) break;
        previousOffset = tokenEnd;
    }
    SaveToken(savedToken.c_str());
    return LocateOffset(text, offset);
}
