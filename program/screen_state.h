#pragma once
// The main loop's redraw flags: what the next outer pass of the main loop has
// to rebuild after a command covered or changed the main screen.
#include <cstdint>

namespace tvx {

// The main screen's key hint on the status line. F10 is named beside Alt:
// most terminals cannot show Alt tapped alone, and F10 stands in for it.
inline constexpr const char* kMainScreenHint =
    " <Ctrl>+letter: Drive. <Alt>+letter or <F10>: Menus. <F1> or <Shift>+<F1>: Help";

class ScreenState {
 public:
  // Flag numbers.
  static constexpr int ReadDirectory = 1;  // read the directory again
  static constexpr int RestoreFrame = 2;   // copy the saved main frame back
  static constexpr int ListOnScreen = 3;   // close the list window before reopening it
  static constexpr int ReopenList = 4;     // open the list window anew (never cleared)

  bool Get(int flag) const { return (bits_ & Mask(flag)) != 0; }
  void Set(int flag) { bits_ = static_cast<uint8_t>(bits_ | Mask(flag)); }
  void Clear(int flag) { bits_ = static_cast<uint8_t>(bits_ & ~Mask(flag)); }
  uint8_t Bits() const { return bits_; }

 private:
  // Flag n is bit 7 - n of the byte, as in a one-character flag string.
  static uint8_t Mask(int flag) { return (flag >= 0 && flag < 8) ? static_cast<uint8_t>(0x80u >> flag) : 0; }
  uint8_t bits_ = 0;
};

}  // namespace tvx
