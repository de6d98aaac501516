#pragma once
// The keys as the program reads them: a key string of one character, or NUL
// and the scan code of an extended key. KeyCode() turns a key string into
// one int: the character's code, or the negative scan code.
#include <string>

namespace tvx {

// Scan codes of the extended keys the program answers, and of the ones the
// terminal decoder makes (PC keyboard scan codes, as the BIOS reports them).
enum ScanCode : int {
  kScanAltEsc = 1,
  kScanCtrl2 = 3,  // Ctrl+2, Ctrl+@, Ctrl+Space: the NUL character
  kScanAltBackspace = 14,
  kScanShiftTab = 15,
  kScanAltQ = 16,  // Alt+Q to Alt+P: 16 to 25 along the top letter row
  kScanAltR = 19,
  kScanAltO = 24,
  kScanAltOpenBracket = 26,
  kScanAltCloseBracket = 27,
  kScanAltEnter = 28,
  kScanAltA = 30,  // Alt+A to Alt+L: 30 to 38
  kScanAltH = 35,
  kScanAltSemicolon = 39,
  kScanAltQuote = 40,
  kScanAltBackquote = 41,
  kScanAltBackslash = 43,
  kScanAltZ = 44,  // Alt+Z to Alt+M: 44 to 50
  kScanAltC = 46,
  kScanAltComma = 51,
  kScanAltPeriod = 52,
  kScanAltSlash = 53,
  kScanF1 = 59,  // F1 to F10: 59 to 68
  kScanF2 = 60,
  kScanF3 = 61,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanShiftF1 = 84,  // Shift+F1 to Shift+F10: 84 to 93
  kScanCtrlF1 = 94,   // Ctrl+F1 to Ctrl+F10: 94 to 103
  kScanAltF1 = 104,   // Alt+F1 to Alt+F10: 104 to 113
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
  kScanCtrlPgDn = 118,
  kScanCtrlHome = 119,
  kScanAlt1 = 120,  // Alt+1 to Alt+0: 120 to 129
  kScanAltMinus = 130,
  kScanAltEquals = 131,
  kScanCtrlPgUp = 132,
  kScanF11 = 133,
  kScanF12 = 134,
  kScanShiftF11 = 135,
  kScanCtrlF11 = 137,
  kScanAltF11 = 139,
  kScanCtrlUp = 141,
  kScanCtrlDown = 145,
  kScanCtrlIns = 146,
  kScanCtrlDel = 147,
  kScanCtrlTab = 148,
  kScanAltHome = 151,
  kScanAltUp = 152,
  kScanAltPgUp = 153,
  kScanAltLeft = 155,
  kScanAltRight = 157,
  kScanAltEnd = 159,
  kScanAltDown = 160,
  kScanAltPgDn = 161,
  kScanAltIns = 162,
  kScanAltDel = 163,
  kScanAltTab = 165,
};

// Character keys by name.
inline constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeyEsc = 27, kKeySpace = 32;
// Key code of a mouse double-click choice (a one-character key string).
inline constexpr int kDoubleClickKey = 255;

// The key string of an extended key.
inline std::string ExtendedKey(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The character's code of a one-character key string, the negative scan code
// of an extended key, 0 for no key.
int KeyCode(const std::string& key);

}  // namespace tvx
