#ifndef QNL_ANALYSIS_STREAMLOCATION_H
#define QNL_ANALYSIS_STREAMLOCATION_H

#include <string_view>

/// A place in a text: the byte offset (0-based) and its line and column (1-based). Lines
/// end in a line feed, a carriage return and line feed, or a carriage return alone; a
/// column is one character of UTF-8 text (a tab is one column).
struct TextLocation {
    long offset = 0;
    int line = 1;
    int column = 1;
};

/// Where a Scanner character position (as the readers report it, e.g. a project's
/// GetStreamPos and GetLastStreamPos after a failed read) lies in the text that was read.
///
/// The Scanner's positions are not character offsets: a line feed counts two, a carriage
/// return nothing, a quoted string only its opening quote. The text is tokenized again with
/// the Scanner to undo that; a position inside a token's count gives the first
/// non-blank character at or after the matching offset within that token's stretch, a
/// position beyond the text its end. The offending token saved for error messages is kept,
/// and printable comments are not reported again.
TextLocation LocateStreamPosition(std::string_view text, long position);

/// The line and column of a byte offset into text (clamped to the text).
TextLocation LocateOffset(std::string_view text, long offset);

/// The line of text that holds the byte offset (clamped to the text), without its line
/// end; an offset on a line end belongs to the line it ends.
std::string_view LineAt(std::string_view text, long offset);

#endif
