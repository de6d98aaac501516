#pragma once
// Printer escape sequences of IBM Proprinter and Epson ESC/P printers found
// in a document: how long each is and which print attributes it changes.
#include <string_view>

namespace tvx {

enum class Switch { None, On, Off };

struct EscapeEffect {
  int Length = 0;  // command byte and parameters; 0: not recognised
  Switch Compressed = Switch::None;
  bool WideLineOn = false;  // one-line double width (SO)
  Switch DoubleWide = Switch::None;
  Switch Underline = Switch::None;
  Switch Bold = Switch::None;
};

// text: the bytes after the escape byte, the command byte first. A sequence
// cut off by the end of the text reports its full length without effect, so
// the caller sees that it runs past the end.
EscapeEffect ParseEscape(std::string_view text);

}  // namespace tvx
