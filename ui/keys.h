#pragma once
// The keys as the program reads them: a key string of one character, or NUL
// and the scan code of an extended key. KeyCode() turns a key string into
// one int: the character's code, or the negative scan code.
#include <string>

namespace tvx {

// Scan codes of the extended keys the program answers.
enum ScanCode : int {
  kScanAltR = 19,
  kScanAltO = 24,
  kScanAltH = 35,
  kScanAltC = 46,
  kScanShiftTab = 15,
  kScanF1 = 59,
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
  kScanShiftF1 = 84,
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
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
