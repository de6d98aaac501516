/*
 * Turns cells of the display into text, with both ends of the row and column ranges included.
 * Characters go through RowText, which converts them from CP437, so a glyph beyond ASCII takes
 * several bytes of the result.
 */
#include "tests/support/screen_dump.h"

#include <cstdio>

#include "ui/cp437.h"

namespace tvx::test {

std::string DumpChars(const Display& d, int top, int left, int bottom, int right) {
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    if (r > top) out += '\n';
    out += RowText(d, r, left, right);
  }
  return out;
}

std::string DumpAttrs(const Display& d, int top, int left, int bottom, int right) {
  std::string out;
  char buf[4];
  for (int r = top; r <= bottom; ++r) {
    // The break goes between rows, so the dump has none at its end.
    if (r > top) out += '\n';
    for (int c = left; c <= right; ++c) {
      std::snprintf(buf, sizeof buf, "%02X", d.At(r, c).attr);
      if (c > left) out += ' ';
      out += buf;
    }
  }
  return out;
}

std::string RowText(const Display& d, int row, int left, int right) {
  return Cp437ToUtf8(d.RowChars(row, left, right));
}

std::string Cp(const std::string& utf8) { return Utf8ToCp437(utf8); }

}  // namespace tvx::test
