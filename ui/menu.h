#pragma once
// The menu bar on row 1 and its pull-down menus.
//
// `Menus` owns the bar's keyboard-mode and Alt tracking, `MenuAltCodes` and
// the state of the one open pull-down (geometry, highlight, the saved row 1
// and the saved area under the box). The program creates one beside its
// `Console` and `Colours` and passes it by reference.
//
// Terminals rarely report Alt pressed on its own. The console turns F10 into
// a short Alt tap (AltDown reads -1, then 0), so F10 enters the bar's
// keyboard mode exactly as an Alt tap does and a second F10 leaves it; Alt
// plus a letter arrives as ESC and the letter, which the terminal backend
// decodes into the extended Alt key.
//
// The caller's bar loop, entered when a pass returned a key with Alt, when
// AltDown() is -1 or while KeyboardMode() is on:
//   std::string k = keyOfThePass;
//   for (;;) {
//     int m = menus.MenuBarKey(k, texts, flags);
//     if (m >= 0) { open menu m with PullDownMenu; break; }
//     if (KeyCode(k) == kKeyEsc || !menus.BarActive()) break;
//     k = con.InKey();
//   }
#include <array>
#include <string>
#include <string_view>

#include "ui/colours.h"
#include "ui/console.h"

namespace tvx {

inline constexpr int kMenuCount = 4;
inline constexpr int kMenuItems = 10;  // item 0 is the title, 1..9 entries

// Indexed [item 0..9][menu 0..3], as the table is laid out.
using MenuTexts = std::array<std::array<std::string, kMenuCount>, kMenuItems>;
// High byte: 0-based position of the hot letter in the text. Low byte: for
// an entry 0 enabled / else disabled; for a title the extra blank columns
// before it on the bar.
using MenuFlagWords = std::array<std::array<int, kMenuCount>, kMenuItems>;

struct MenuTable {
  MenuTexts MenuText{};
  MenuFlagWords MenuFlags{};

  std::string& Text(int menu, int item) { return MenuText[static_cast<size_t>(item)][static_cast<size_t>(menu)]; }
  int& Flags(int menu, int item) { return MenuFlags[static_cast<size_t>(item)][static_cast<size_t>(menu)]; }
};

// Letters in Alt scan-code order ("1234567890     QWERTYUIOP ...").
inline constexpr std::string_view AltKeyMap = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

// Sets the low byte of flagWord to |value|, keeping the high byte
// (-1 disables, 0 enables).
void SetItemDisabled(int& flagWord, const int& value);

// `PullDownMenu` modes (the mode is an int in and out of `PullDownMenu`).
enum MenuMode : int {
  MenuModal = 0,   // open, run until a choice or Esc, close
  MenuOpen = 1,    // open, one pass -> MenuPoll / MenuChosen
  MenuPoll = 3,    // one pass on the open menu
  MenuChosen = 4,  // returned on Enter (key "\r") or Esc (key "\x1b"); as input = MenuOpen
  MenuClose = 5,   // restore row 1 and the area under the box
};

class Menus {
 public:
  Menus(Console& con, Colours& colours);

  // Writes the 64-column bar at row 1 in the bar colour and builds
  // MenuAltCodes from the titles' hot letters.
  void DrawMenuBar(const MenuTexts& texts, const MenuFlagWords& flags);

  // Turns Alt+hot letter, a mouse press on a title, an Alt tap and the keys
  // of the bar's keyboard mode into a menu number 0..3; -1 when no menu is
  // to open. key is in and out (Esc when Alt was let go after another key).
  int MenuBarKey(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags);

  // See the modes above. menu and item are in and out (a new menu value
  // switches the open box); key is out.
  void PullDownMenu(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key,
                    int& mode);

  // True while the bar is in keyboard mode (after an Alt tap or F10).
  bool KeyboardMode() const { return keyboardMode_; }
  // True while the bar still wants keys: in keyboard mode, or Alt was seen
  // down and its release is still to come.
  bool BarActive() const { return keyboardMode_ || altSeen_; }
  const std::string& MenuAltCodes() const { return altCodes_; }

 private:
  struct Box {
    int menu = -1;
    int items = 0;
    int x = 0;      // the X of the layout: title text starts at column x + 1
    int width = 0;  // widest item
    bool drawn = false;
    int item = 0;  // highlighted item, 0 none
  };

  int TitleColumn(const MenuTexts& texts, const MenuFlagWords& flags, int menu) const;
  int TitleAt(const MenuTexts& texts, const MenuFlagWords& flags, int col) const;
  void PaintTitle(const MenuTexts& texts, const MenuFlagWords& flags, int menu, bool highlighted);
  void PaintHotLetters(const MenuTexts& texts, const MenuFlagWords& flags);
  void EndKeyboardMode(const MenuTexts& texts, const MenuFlagWords& flags);
  // The bar's steps: a title chosen (leaves the bar's modes), Alt pressed or
  // released alone (true when that was the pass's business), and the keys
  // of the keyboard mode.
  int ChooseTitle(const MenuTexts& texts, const MenuFlagWords& flags, int menu);
  bool AltAlone(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags, bool alt);
  int BarCharacter(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags);
  int BarNavigation(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags);
  void OpenBox(const MenuTexts& texts, const MenuFlagWords& flags, int menu, int& item);
  void CloseBox(const MenuTexts& texts, const MenuFlagWords& flags);
  void HighlightItem(const MenuFlagWords& flags, int item);
  void WaitRightRelease();
  // One input pass; true when it ended the menu (key Enter or Esc).
  bool Pass(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key);
  // The steps of a pass: the pointer (drag, release, right button), a
  // character (Enter, Esc, a hot letter) and a navigation key.
  void PullPointer(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key);
  bool PullCharacter(const MenuTexts& texts, const MenuFlagWords& flags, int& item, std::string& key, bool withAlt);
  void PullNavigation(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, int scan);

  Console& con_;
  Colours& colours_;
  std::string altCodes_;
  // Bar keyboard mode and Alt tracking.
  bool keyboardMode_ = false;
  int selectedTitle_ = 0;
  bool altSeen_ = false;
  bool altCombined_ = false;
  // Pull-down state.
  Box box_;
  int lastMenu_ = -1;
  SaveBuffer barSave_;
  SaveBuffer boxSave_;
  int rowHeight_ = 8;
  int lastRow_ = 0, lastCol_ = 0;
  bool dragging_ = false;
  bool pullAltSeen_ = false;
  bool chooseOnRelease_ = false;
};

}  // namespace tvx
