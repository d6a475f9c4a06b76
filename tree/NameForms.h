#ifndef QNL_TREE_NAMEFORMS_H
#define QNL_TREE_NAMEFORMS_H

#include <string>
#include <string_view>

/// The character classes of NEXUS text, shared by the Scanner, the NEXUS reader and
/// every writer that must know what reads back as one word.
///
/// Whitespace: newline, carriage return, tab and blank. Punctuation: ()[]{}/,;:=*'"`+-
/// ("'" opens a quoted name, "[" a comment; the others are tokens by themselves). Every
/// other character, "#", "." and "_" included, is part of a word.
bool IsNexusWhitespace(int c);
bool IsNexusPunctuation(int c);

/// text as a quoted NEXUS name: enclosed in single quotes with every single quote inside
/// doubled ("Bob's" -> "'Bob''s'", "" -> "''"). The Scanner reads it back as text.
std::string QuotedName(std::string_view text);

/// text as it stands when the Scanner reads it back as one word (or number) with exactly
/// this text, else QuotedName(text): "best_tree" stays, "best tree" -> "'best tree'".
std::string WordOrQuoted(std::string_view text);

/// The text of a printable comment as written between "[!" and "]". Comments end at the
/// first "]", so "]" is written as \x5D, and a backslash that would otherwise start such a
/// sequence as \x5C; nothing else changes. PrintableCommentText undoes it when the
/// Scanner reads the comment: PrintableCommentText(PrintableCommentForm(t)) == t.
std::string PrintableCommentForm(std::string_view text);
std::string PrintableCommentText(std::string_view written);

/// The written form of a taxon name in NEXUS output.
///
/// Blanks are written as "_" ("Homo sapiens" -> "Homo_sapiens"), as NEXUS reads them. A
/// name that starts with anything but an ASCII letter, or that holds anything but letters,
/// digits, blanks, "_" and "." after that, is then quoted (QuotedName): "Bob's tree" ->
/// "'Bob''s_tree'".
std::string OutputString(std::string_view name);

/// A fixed-width form of name for formats with fixed-width name fields: the name cut to
/// width characters or padded with blanks to width, then every character of the field
/// that is not an ASCII letter or digit, padding included, replaced by "X".
/// width is clamped to 0 ... kMaxExportWidth. ("Homo sapiens", 9) -> "HomoXsapi".
inline constexpr int kMaxExportWidth = 135;
std::string ExportString(std::string_view name, int width);

#endif
