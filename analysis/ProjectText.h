#ifndef QNL_ANALYSIS_PROJECTTEXT_H
#define QNL_ANALYSIS_PROJECTTEXT_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

/// Projects are read into memory whole (the text is kept to show where an error lies).
/// Larger inputs are refused: no project that fits the program's capacities comes near.
inline constexpr std::size_t kMaxProjectTextBytes = std::size_t{256} << 20;

/// Results of ReadTextOnce.
enum class TextRead {
    kRead,       // text holds the whole input
    kEnough,     // the input was not read to its end: text holds what decided that
    kTooLarge,   // the input is longer than the limit
    kCannotRead, // reading failed (a folder, an I/O error); reason says why
};

/// Reads a text from in, once and in one pass, so that pipes and standard input serve as
/// well as files. A UTF-8 byte-order mark at its start is dropped. Reading stops with
/// kTooLarge beyond limit bytes, and with kEnough as soon as enough(text so far) answers
/// true; it is asked as the text reaches doubling sizes, which keeps the whole linear.
TextRead ReadTextOnce(std::FILE* in, std::string& text, std::string& reason, std::size_t limit,
                      const std::function<bool(std::string_view)>& enough = {});

/// Whether the start of a text is the "#NEXUS" header every project begins with.
enum class NEXUSHeader {
    kPresent,   // the first token is #NEXUS
    kAbsent,    // the first token is something else: the text is no project
    kUndecided, // the text ends before its first token does (blanks, a comment, a word)
};

/// Looks at the first token of start, which is the whole text when whole is set and
/// otherwise only its beginning (so that a token running into its end is undecided).
/// Reads as the project reader does; the offending token and the log are left alone.
NEXUSHeader CheckNEXUSHeader(std::string_view start, bool whole);

/// Reads a project's text from in (ReadTextOnce). Its header is checked as soon as enough
/// has arrived: a text that is no project is not read further (kEnough), so that
/// gigabytes of something else, or an endless device, fail at once and in little memory;
/// what was read is enough for the project reader to report it.
TextRead ReadProjectText(std::FILE* in, std::string& text, std::string& reason,
                         std::size_t limit = kMaxProjectTextBytes);

#endif
