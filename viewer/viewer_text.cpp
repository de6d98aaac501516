/*
 * Turns raw line bytes into what the viewer displays, and raises letters for names.
 */
#include "viewer/viewer_text.h"

namespace tvx {

std::string ExpandTabs(const std::string& text, int width) {
  if (text.find('\t') == std::string::npos || width < 1) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\t') {
      // At column 2 a tab of width 8 adds 6 blanks, at column 8 a full 8.
      out.append(static_cast<size_t>(width - static_cast<int>(out.size() % static_cast<size_t>(width))), ' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string PrepareLine(const std::string& line, bool clean) {
  std::string out = ExpandTabs(line, 8);
  if (!clean) return out;
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32) b = ' ';
    b &= 0x7F;
    // Clearing bit 7 can make a new control character: 8A becomes 0A, then a blank.
    if (b < 32) b = ' ';
    c = static_cast<char>(b);
  }
  return out;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace tvx
