#ifndef QNL_TREE_NAMEFORMS_H
#define QNL_TREE_NAMEFORMS_H

#include <string>
#include <string_view>

/// The written form of a taxon or tree name in NEXUS output.
///
/// A name that starts with anything but an ASCII letter, or that holds anything but
/// letters, digits, blanks, "_" and "." after that, is quoted: it is enclosed in single
/// quotes and every single quote inside is doubled ("Bob's" -> "'Bob''s'", "" -> "''").
/// Any other name has its blanks replaced by "_" ("Homo sapiens" -> "Homo_sapiens").
std::string OutputString(std::string_view name);

/// A fixed-width form of name for formats with fixed-width name fields: the name cut to
/// width characters or padded with blanks to width, then every character of the field
/// that is not an ASCII letter or digit, padding included, replaced by "X".
/// width is clamped to 0 ... kMaxExportWidth. ("Homo sapiens", 9) -> "HomoXsapi".
inline constexpr int kMaxExportWidth = 135;
std::string ExportString(std::string_view name, int width);

#endif
