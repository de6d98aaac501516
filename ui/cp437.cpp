/*
 * Translates between CP437 bytes, Unicode code points and UTF-8 text, and upper-cases CP437
 * letters. Two glyph tables give the code point of a byte; the way back goes through a reverse
 * table built from them on first use. The string functions join these lookups to the UTF-8 encoder
 * and decoder. A round trip does not keep byte 0: it is drawn as a blank and comes back as 32.
 */
#include "ui/cp437.h"

#include <array>
#include <string_view>

namespace tvx {
namespace {

constexpr std::array<char32_t, 32> kLow = {U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
                                           U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A',
                                           U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6',
                                           U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190',
                                           U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> kHigh = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É', U'æ', U'Æ',
    U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',
    U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕',
    U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦',
    U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐',
    U'▀', U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡', U'±',
    U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

}  // namespace

namespace {

// Every glyph of the code page lies below U+266C (after ♫): the byte of each code
// point up to there, -1 for none, built once from the tables above.
constexpr char32_t kGlyphLimit = 0x266C;

// The first byte put for a code point wins, so the order of the steps settles ties: ASCII goes in
// first and keeps U+0020 at byte 32.
std::array<int16_t, kGlyphLimit> MakeReverseTable() {
  std::array<int16_t, kGlyphLimit> table;
  table.fill(-1);
  auto put = [&](char32_t cp, int byte) {
    if (cp < kGlyphLimit && table[cp] < 0) table[cp] = static_cast<int16_t>(byte);
  };
  for (char32_t cp = 0; cp < 0x80; ++cp)
    if (cp != 0x7F) put(cp, static_cast<int>(cp));
  put(U'\u2302', 0x7F);
  put(U'\u00A0', 0xFF);
  // Starts at 1 because glyph 0 is a space, which byte 32 already holds.
  for (int i = 1; i < 32; ++i) put(kLow[i], i);
  // Stops before the last entry, byte 0xFF, which was entered above as U+00A0.
  for (int i = 0; i < 127; ++i) put(kHigh[i], 0x80 + i);
  put(U'\u03B2', 0xE1);  // Greek beta shares the glyph of sharp s
  return table;
}

}  // namespace

int UnicodeToCp437(char32_t cp) {
  // Built by the first call and kept; the language runs this initialisation once even when threads
  // race to it.
  static const std::array<int16_t, kGlyphLimit> kReverse = MakeReverseTable();
  return cp < kGlyphLimit ? kReverse[cp] : -1;
}

// The table's literal is split where a hex escape would otherwise take a following letter A as one
// more digit.
char Cp437ToUpper(char c) {
  // Capitals of 0x80 to 0xA5, the letters of the code page.
  static constexpr std::string_view kHighCapitals =
      "\x80\x9A\x90"
      "A\x8E"
      "A\x8F\x80"
      "EEEIII\x8E\x8F\x90\x92\x92"
      "O\x99"
      "OUUY\x99\x9A\x9B\x9C\x9D\x9E\x9F"
      "AIOU\xA5\xA5";
  const auto b = static_cast<uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  // 0x87 (ç) gives index 7, which holds 0x80 (Ç). The 38 entries end the range at 0xA5.
  if (b >= 0x80 && b < 0x80 + kHighCapitals.size()) return kHighCapitals[b - 0x80];
  return c;
}

// The size of the code point alone picks one to four bytes; U+2302 becomes E2 8C 82. Surrogates
// and values past U+10FFFF are not filtered here.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 32) return kLow[byte];
  // Must come before the ASCII test, which would return U+007F itself.
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    Utf8Char c = DecodeUtf8(utf8);
    // A non-empty span yields a length of at least 1, bad bytes included, so the loop ends.
    utf8.remove_prefix(c.length);
    if (c.status != Utf8Char::Status::Ok) {
      out += replacement;
    } else if (c.codePoint < 0x80) {
      // Skips the reverse table, so 0x7F stays a byte here although UnicodeToCp437 gives -1 for
      // it.
      out += static_cast<char>(c.codePoint);
    } else {
      int code = UnicodeToCp437(c.codePoint);
      out += code < 0 ? replacement : static_cast<char>(code);
    }
  }
  return out;
}

}  // namespace tvx
