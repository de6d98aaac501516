#pragma once
// Code page 437: the character set of every cell, file name and window text.
// Cells keep CP437 bytes; conversion to Unicode happens only at the edges
// (terminal output, host file names, readable test dumps).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

// The Unicode code point drawn for a CP437 byte. Bytes 1 to 31 and 127 map to
// their glyphs (☺ ♪ ◙ ⌂ ...), never to control characters; 0 and 255 are blanks.
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte whose glyph is the code point, or -1 when the code page has
// none. Code points below 0x80 except 0x7F are their own byte.
int UnicodeToCp437(char32_t codePoint);

// One character decoded from the front of a byte span.
struct Utf8Char {
  enum class Status {
    Ok,          // a well-formed character
    Invalid,     // bytes no character starts with: skip `length` of them (at least 1)
    Incomplete,  // a well-formed start that the span ends in: wait for more, or skip all `length`
  };
  Status status;
  char32_t codePoint;  // U+FFFD unless Ok
  size_t length;       // bytes taken: the character's, the bad ones', or all there are (0 for an empty span)
};

// Decodes strictly: overlong forms, surrogates, code points past U+10FFFF and
// a lead byte without its continuation bytes are Invalid; the bad part is the
// longest start of a character that is well formed (so the byte that broke it
// is decoded again as the start of the next). Inline: whole documents are
// decoded with it character by character.
inline Utf8Char DecodeUtf8(std::string_view bytes) {
  constexpr char32_t kReplacement = U'\uFFFD';
  if (bytes.empty()) return {Utf8Char::Status::Incomplete, kReplacement, 0};
  auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {Utf8Char::Status::Ok, lead, 1};
  // The common well-formed two- and three-byte forms, decided in a few tests;
  // anything else (and every fault) takes the full path below.
  if (bytes.size() >= 2) {
    const auto c1 = static_cast<uint8_t>(bytes[1]);
    if (lead >= 0xC2 && lead <= 0xDF && (c1 & 0xC0) == 0x80) {
      return {Utf8Char::Status::Ok, (char32_t{lead & 0x1Fu} << 6) | (c1 & 0x3Fu), 2};
    }
    if ((lead & 0xF0) == 0xE0 && bytes.size() >= 3) {
      const auto c2 = static_cast<uint8_t>(bytes[2]);
      const char32_t cp = (char32_t{lead & 0x0Fu} << 12) | (char32_t{c1 & 0x3Fu} << 6) | (c2 & 0x3Fu);
      if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        return {Utf8Char::Status::Ok, cp, 3};
      }
    }
  }
  size_t len;
  char32_t cp;
  // The range the second byte must lie in rules out overlong forms, surrogates
  // and code points past U+10FFFF.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Char::Status::Invalid, kReplacement, 1};
  }
  for (size_t k = 1; k < len; ++k) {
    if (k == bytes.size()) return {Utf8Char::Status::Incomplete, kReplacement, k};
    auto c = static_cast<uint8_t>(bytes[k]);
    if (c < low || c > high) return {Utf8Char::Status::Invalid, kReplacement, k};
    cp = (cp << 6) | (c & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {Utf8Char::Status::Ok, cp, len};
}

// The capital of a CP437 byte as DOS upper-cases names: the ASCII letters,
// the accented letters that have a capital in the code page (é É, ä Ä, ñ Ñ,
// ç Ç, å Å, æ Æ, ö Ö, ü Ü), and the others the plain capital letter (à A,
// ê E). Every other byte is its own capital.
char Cp437ToUpper(char c);

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-8 text of the glyphs of a CP437 string.
std::string Cp437ToUtf8(std::string_view cp437);

// CP437 bytes for UTF-8 text; code points without a CP437 glyph (and each
// invalid or unfinished part of the UTF-8) become `replacement`. ASCII control characters pass through as bytes.
std::string Utf8ToCp437(std::string_view utf8, char replacement = '_');

}  // namespace tvx
