#pragma once
// Code page 437: the character set of every cell, file name and window text.
// Cells keep CP437 bytes; conversion to Unicode happens only at the edges
// (terminal output, host file names, readable test dumps).
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

// The Unicode code point drawn for a CP437 byte. Bytes 1 to 31 and 127 map to
// their glyphs (☺ ♪ ◙ ⌂ ...), never to control characters; 0 and 255 are blanks.
char32_t Cp437ToUnicode(uint8_t byte);

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-8 text of the glyphs of a CP437 string.
std::string Cp437ToUtf8(std::string_view cp437);

// CP437 bytes for UTF-8 text; code points without a CP437 glyph (and invalid
// UTF-8) become `replacement`. ASCII control characters pass through as bytes.
std::string Utf8ToCp437(std::string_view utf8, char replacement = '_');

}  // namespace tvx
