#pragma once
// Readable dumps of the in-memory display for comparing screens as text.
#include <string>

#include "ui/console.h"

namespace tvx::test {

// Characters of a rectangle as UTF-8 glyphs, one line per row, joined by '\n'.
std::string DumpChars(const Display& d, int top = 1, int left = 1, int bottom = Display::Rows,
                      int right = Display::Cols);
// Attributes of a rectangle as two hex digits per cell, a blank between cells.
std::string DumpAttrs(const Display& d, int top, int left, int bottom, int right);
// The UTF-8 glyphs of one row's columns left..right.
std::string RowText(const Display& d, int row, int left = 1, int right = Display::Cols);
// CP437 bytes of UTF-8 test text, so expectations can be written with glyphs.
std::string Cp(const std::string& utf8);

}  // namespace tvx::test
