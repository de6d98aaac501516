/*
 * Looks up the command byte after an escape and reports how many bytes belong to the sequence and
 * which print attributes it switches. It keeps no state, so the caller has to apply the effect and
 * compare the length with the text it has left.
 */
#include "printer/escape.h"

#include "printer/control_bytes.h"

namespace tvx {

EscapeEffect ParseEscape(std::string_view text) {
  EscapeEffect e;
  if (text.empty()) return e;
  const unsigned char command = static_cast<unsigned char>(text[0]);
  const bool hasParameter = text.size() >= 2;
  // -1 marks a missing parameter, so that it cannot pass for the byte 0 in the cases below.
  const int parameter = hasParameter ? static_cast<unsigned char>(text[1]) : -1;
  auto onOff = [&](Switch& effect) {
    e.Length = 2;
    // Printers read the byte 0 and the character "0" as off, anything else as on.
    if (hasParameter) effect = parameter != 0 && parameter != '0' ? Switch::On : Switch::Off;
  };
  switch (command) {
    case kShiftOut:
      e.Length = 1;
      e.WideLineOn = true;
      break;
    case kShiftIn:
      e.Length = 1;
      e.Compressed = Switch::On;
      break;
    case '0':
    case '1':
    case '2':
    case '4':
    case '6':
    case '7':
    case '8':
    case '9':
    case '<':
    case '=':
    case '>':
    case 64:
    case 'O':
    case 'T':
    case ']':
    case '^':
    case 'M':
      e.Length = 1;
      break;
    case ':':
      e.Length = 1;
      e.Compressed = Switch::Off;
      break;
    case 'E':
    case 'G':
      e.Length = 1;
      e.Bold = Switch::On;
      break;
    case 'F':
    case 'H':
      e.Length = 1;
      e.Bold = Switch::Off;
      break;
    case 25:
    case ' ':
    case '!':
    case '#':
    case '(':
    case '/':
    case '3':
    case 'A':
    case 'I':
    case 'J':
    case 'N':
    case 'Q':
    case 'S':
    case 'U':
    case 'V':
    case '_':
    case 'a':
    case 'j':
    case 'k':
    case 'l':
    case 'p':
    case 's':
    case 't':
    case 'w':
    case 'x':
      e.Length = 2;
      break;
    case 'W':
      onOff(e.DoubleWide);
      break;
    case '-':
      onOff(e.Underline);
      break;
    case '5':
    case 'P':
      // Only a byte 0 or 1 is taken as the parameter: ESC P followed by "a" has length 1, and the
      // "a" remains document text.
      e.Length = (parameter == 0 || parameter == 1) ? 2 : 1;
      break;
    case 'R':
      e.Length = (parameter >= 0 && parameter <= 13) ? 2 : 1;
      break;
    case 'C':
      // A zero byte means that one more parameter follows: C, 0, 11 is three bytes, C, 66 is two.
      e.Length = parameter == 0 ? 3 : 2;
      break;
    case '%':
      e.Length = parameter == 'B' ? 6 : 2;
      break;
    case '$':
    case 'X':
    case '\\':
      e.Length = 3;
      break;
    case '[':
      e.Length = 8;
      break;
    case 'B':
    case 'D':
    case 'b': {
      const size_t zero = text.find('\0');
      // The closing NUL is counted: B, 5, 10, 0 has it at index 3, so the length is 4. With no NUL
      // in the text the sequence counts as not recognised.
      e.Length = zero == std::string_view::npos ? 0 : static_cast<int>(zero) + 1;
      break;
    }
    default:
      break;
  }
  return e;
}

}  // namespace tvx
