/*
 * Draws a row of menu titles on screen row 1 and runs the pull-down boxes under them from keyboard
 * and mouse. While no box is open, MenuBarKey looks at each key and the mouse and returns the
 * index of a chosen title, or -1. PullDownMenu then opens that title's box and runs input passes
 * until an item is chosen or the menu is left. Texts and flag words belong to the caller and are
 * indexed [item][menu], with item 0 as the title. The open box, the saved screen areas and the Alt
 * state are kept in members between calls, so open, poll and close must follow in that order.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cstdlib>

namespace tvx {
namespace {

constexpr int kBarWidth = 64;
constexpr int kBarSaved = 63;  // columns of row 1 kept while a menu is open
constexpr int kFirstTitle = 4;
constexpr int kShadowAttr = 8;

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Slot 0 of a menu is its title; slots from 1 on are its items. Indexes are not range-checked.
const std::string& Text(const MenuTexts& t, int item, int menu) {
  return t[static_cast<size_t>(item)][static_cast<size_t>(menu)];
}
// A flag word packs two values. The part above the low byte is the hot letter's zero-based
// position; the low byte of an item is non-zero when it is disabled, and that of a title is extra
// space before it. For example 513 = 2 * 256 + 1 is a disabled item whose third character is hot.
int Flag(const MenuFlagWords& f, int item, int menu) { return f[static_cast<size_t>(item)][static_cast<size_t>(menu)]; }
int HotPos(const MenuFlagWords& f, int item, int menu) { return Flag(f, item, menu) / 256; }
bool Enabled(const MenuFlagWords& f, int item, int menu) { return Flag(f, item, menu) % 256 == 0; }

// Gives '\0' when the position lies past the text, so callers must treat that as no hot letter.
char HotLetter(const MenuTexts& t, const MenuFlagWords& f, int item, int menu) {
  const std::string& s = Text(t, item, menu);
  size_t p = static_cast<size_t>(HotPos(f, item, menu));
  return p < s.size() ? s[p] : '\0';
}

// The Alt scan code of a key letter, 0 when Alt cannot combine with it.
int AltScan(char letter) {
  // AltKeyMap holds each key at the index of its scan code minus one, with spaces where no key
  // belongs. The first ten places stand for the codes 120 to 129 instead, so place 3 becomes 122,
  // while place 30 stays 30.
  letter = Upper(letter);
  if (letter == ' ' || letter == '\0') return 0;
  size_t p = AltKeyMap.find(letter);
  if (p == std::string_view::npos) return 0;
  int pos = static_cast<int>(p) + 1;
  return pos <= 10 ? pos + 119 : pos;
}

// The letter whose Alt combination gives this scan code, 0 for none.
char AltLetter(int scan) {
  // Undoes the shift made by AltScan: 122 goes back to place 3, index 2 of the map.
  if (scan >= 120 && scan <= 129) scan -= 119;
  if (scan < 1 || scan > static_cast<int>(AltKeyMap.size())) return 0;
  char c = AltKeyMap[static_cast<size_t>(scan - 1)];
  return c == ' ' ? 0 : c;
}

// Items are counted up to the first empty text, so a gap hides whatever follows it. Slot 1 empty
// means a menu without items.
int ItemCount(const MenuTexts& t, int menu) {
  int n = 0;
  while (n + 1 < kMenuItems && !Text(t, n + 1, menu).empty()) ++n;
  return n;
}

}  // namespace

Menus::Menus(Console& con, Colours& colours) : con_(con), colours_(colours) {}

int Menus::TitleColumn(const MenuTexts& texts, const MenuFlagWords& flags, int menu) const {
  // Each title starts two blanks after the previous one, plus its own extra space. With "File" as
  // title 0 and no extra space, title 1 starts at 4 + 4 + 2 = 10. The loop begins at 1, so the low
  // byte of title 0 is not used.
  int col = kFirstTitle;
  for (int m = 1; m <= menu; ++m) col += static_cast<int>(Text(texts, 0, m - 1).size()) + 2 + Flag(flags, 0, m) % 256;
  return col;
}

int Menus::TitleAt(const MenuTexts& texts, const MenuFlagWords& flags, int col) const {
  for (int m = 0; m < kMenuCount; ++m) {
    int c = TitleColumn(texts, flags, m);
    // The blank on either side belongs to the title, as in PaintTitle. "File" at column 4 answers
    // to columns 3 to 8, and a title at 10 begins at 9, so neighbours do not overlap.
    if (col >= c - 1 && col <= c + static_cast<int>(Text(texts, 0, m).size())) return m;
  }
  return -1;
}

void Menus::DrawMenuBar(const MenuTexts& texts, const MenuFlagWords& flags) {
  std::string bar(kBarWidth, ' ');
  // The Alt codes are rebuilt with every draw, because MenuBarKey compares keys with this list and
  // not with the texts. A bar whose hot letters change must be redrawn before the new ones answer.
  altCodes_.assign(kMenuCount, '\0');
  for (int m = 0; m < kMenuCount; ++m) {
    const std::string& title = Text(texts, 0, m);
    int col = TitleColumn(texts, flags, m);
    for (size_t i = 0; i < title.size(); ++i) {
      size_t at = static_cast<size_t>(col - 1) + i;
      // Columns are 1-based and the string 0-based. Characters beyond the bar's width are dropped.
      if (at < bar.size()) bar[at] = title[i];
    }
    altCodes_[static_cast<size_t>(m)] = static_cast<char>(AltScan(HotLetter(texts, flags, 0, m)));
  }
  con_.MouseHide();
  con_.PrintAt(bar, 1, 1, colours_.MenuColours[0]);
  con_.MouseShow();
}

void Menus::PaintTitle(const MenuTexts& texts, const MenuFlagWords& flags, int menu, bool highlighted) {
  const auto& mc = colours_.MenuColours;
  int col = TitleColumn(texts, flags, menu);
  int len = static_cast<int>(Text(texts, 0, menu).size());
  // The whole title is painted first, since the hot letter's own colour has to go on top of it.
  con_.PaintRect(1, col - 1, 1, col + len, highlighted ? mc[2] : mc[0]);
  int hot = col + HotPos(flags, 0, menu);
  con_.PaintRect(1, hot, 1, hot, highlighted ? mc[4] : mc[3]);
}

void Menus::PaintHotLetters(const MenuTexts& texts, const MenuFlagWords& flags) {
  for (int m = 0; m < kMenuCount; ++m) {
    if (Text(texts, 0, m).empty()) continue;
    int hot = TitleColumn(texts, flags, m) + HotPos(flags, 0, m);
    con_.PaintRect(1, hot, 1, hot, colours_.MenuColours[3]);
  }
}

void Menus::EndKeyboardMode(const MenuTexts& texts, const MenuFlagWords& flags) {
  keyboardMode_ = false;
  DrawMenuBar(texts, flags);
}

// The one exit for every way of choosing a title. It clears the keyboard and Alt state, so the bar
// starts afresh after the menu, and redraws the bar to remove highlights.
int Menus::ChooseTitle(const MenuTexts& texts, const MenuFlagWords& flags, int menu) {
  keyboardMode_ = false;
  altSeen_ = altCombined_ = false;
  DrawMenuBar(texts, flags);
  con_.ShowCursor(true);
  return menu;
}

// The tests run in order of priority: Alt with a hot letter, a button on a title, a click
// elsewhere, Alt alone, then plain keys in keyboard mode. Keys the bar does not use stay in key
// for the caller.
int Menus::MenuBarKey(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags) {
  // On first use the Alt codes do not exist yet; drawing the bar creates them. Titles without a
  // code hold 0, which is why a zero second byte is not looked up below.
  if (altCodes_.size() != kMenuCount) DrawMenuBar(texts, flags);

  // Alt plus a title's hot letter.
  if (key.size() == 2 && key[1] != 0) {
    for (int m = 0; m < kMenuCount; ++m)
      if (altCodes_[static_cast<size_t>(m)] == key[1]) return ChooseTitle(texts, flags, m);
  }
  // A button down on a title.
  int x, y, buttons;
  con_.MouseState(x, y, buttons);
  // The mouse position is in pixels with cells of 8 by 8, so y from 0 to 7 is row 1.
  if (buttons != 0 && y / 8 == 0) {
    int m = TitleAt(texts, flags, x / 8 + 1);
    if (m >= 0) return ChooseTitle(texts, flags, m);
  }
  // A click elsewhere leaves the bar; the click itself stays for the window.
  if (keyboardMode_ && buttons != 0 && y / 8 != 0) {
    EndKeyboardMode(texts, flags);
    return -1;
  }
  const bool alt = con_.AltDown() != 0;
  if (AltAlone(key, texts, flags, alt)) return -1;
  // While Alt is held, only its combinations count, and those were dealt with above.
  if (!keyboardMode_ || key.empty() || alt) return -1;
  return key.size() == 1 ? BarCharacter(key, texts, flags) : BarNavigation(key, texts, flags);
}

// Follows Alt from press to release over several passes and returns true in the pass where a
// release was acted on. altCombined_ remembers whether any key arrived meanwhile, which separates
// a tap from a combination.
bool Menus::AltAlone(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags, bool alt) {
  if (alt && !altSeen_) {
    altSeen_ = true;
    altCombined_ = !key.empty();
    if (!keyboardMode_) {
      PaintHotLetters(texts, flags);
      con_.ShowCursor(false);
    }
  } else if (alt && altSeen_ && !key.empty()) {
    altCombined_ = true;
  } else if (!alt && altSeen_) {
    // Alt released: tapped alone it starts the bar's keyboard mode; after a
    // key, or a second time, it leaves the bar.
    altSeen_ = false;
    if (!key.empty() || altCombined_ || keyboardMode_) {
      altCombined_ = false;
      EndKeyboardMode(texts, flags);
      // With no key of its own, this pass reports Esc to the caller.
      if (key.empty()) key = kEsc;
      return true;
    }
    keyboardMode_ = true;
    selectedTitle_ = 0;
    PaintTitle(texts, flags, 0, true);
    return true;
  }
  return false;
}

int Menus::BarCharacter(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags) {
  char c = Upper(key[0]);
  if (c == '\r') {
    key.clear();
    return ChooseTitle(texts, flags, selectedTitle_);
  }
  if (c == '\x1b') {
    EndKeyboardMode(texts, flags);
    return -1;
  }
  if (static_cast<unsigned char>(c) >= 32) {
    for (int m = 0; m < kMenuCount; ++m) {
      char hot = Upper(HotLetter(texts, flags, 0, m));
      if (hot != '\0' && hot == c) {
        key.clear();
        return ChooseTitle(texts, flags, m);
      }
    }
  }
  // A character that matches no title ends keyboard mode but remains in key.
  EndKeyboardMode(texts, flags);
  return -1;
}

int Menus::BarNavigation(std::string& key, const MenuTexts& texts, const MenuFlagWords& flags) {
  const int scan = static_cast<unsigned char>(key[1]);
  if (scan == kScanUp || scan == kScanDown) {
    key.clear();
    return ChooseTitle(texts, flags, selectedTitle_);
  }
  if (scan == kScanLeft || scan == kScanRight) {
    PaintTitle(texts, flags, selectedTitle_, false);
    // Adding kMenuCount - 1 steps one back without going negative: from title 0, Left reaches the
    // last one.
    selectedTitle_ = (selectedTitle_ + (scan == kScanRight ? 1 : kMenuCount - 1)) % kMenuCount;
    PaintTitle(texts, flags, selectedTitle_, true);
    key.clear();
    return -1;
  }
  EndKeyboardMode(texts, flags);  // Del and keys with no meaning on the bar
  return -1;
}

void Menus::CloseBox(const MenuTexts& texts, const MenuFlagWords& flags) {
  if (box_.menu < 0) return;
  // These bounds must equal those of SaveRect in OpenBox, shadow included, or the saved cells
  // return to the wrong places.
  if (box_.drawn) con_.RestoreRect(2, box_.x - 1, box_.items + 4, box_.x + box_.width + 4, boxSave_);
  boxSave_.clear();
  int col = TitleColumn(texts, flags, box_.menu);
  con_.PaintRect(1, col - 1, 1, col + static_cast<int>(Text(texts, 0, box_.menu).size()), colours_.MenuColours[0]);
  box_ = Box{};
}

void Menus::OpenBox(const MenuTexts& texts, const MenuFlagWords& flags, int menu, int& item) {
  CloseBox(texts, flags);
  menu = std::clamp(menu, 0, kMenuCount - 1);
  const auto& mc = colours_.MenuColours;
  const int n = ItemCount(texts, menu);
  // The caller's item survives only if the same menu is opened again and still has that many
  // items.
  if (item <= 0 || menu != lastMenu_ || item > n) item = 1;
  lastMenu_ = menu;

  const int titleCol = TitleColumn(texts, flags, menu);
  con_.PaintRect(1, titleCol - 1, 1, titleCol + static_cast<int>(Text(texts, 0, menu).size()), mc[2]);

  int w = 0;
  for (int i = 1; i <= n; ++i) w = std::max(w, static_cast<int>(Text(texts, i, menu).size()));
  int x = titleCol - 1;
  // The frame runs from x - 1 to x + w + 2, so a wide box is moved left to end at column 80. With
  // w = 20, x becomes 58 and the frame covers 57 to 80.
  if (x + w >= 79) x = 78 - w;
  // box_ must be set before HighlightItem, which reads it. Its last value 0 says that no item is
  // lit yet. A menu without items is recorded as open but not drawn, so CloseBox restores nothing
  // for it.
  box_ = Box{menu, n, x, w, n > 0, 0};
  if (n == 0) return;

  con_.SaveRect(2, x - 1, n + 4, x + w + 4, boxSave_);
  con_.MouseHide();
  con_.ClearRect(2, x - 1, n + 3, x + w + 2, mc[0]);
  con_.DrawBox(2, x - 1, n + 3, x + w + 2, 1, mc[0]);
  for (int i = 1; i <= n; ++i) {
    const std::string& t = Text(texts, i, menu);
    if (t == "-") {
      con_.PrintAt("\xC3" + std::string(static_cast<size_t>(w + 2), '\xC4') + "\xB4", i + 2, x - 1, mc[0]);
      continue;
    }
    bool enabled = Enabled(flags, i, menu);
    con_.PrintAt(t, i + 2, x + 1, enabled ? mc[0] : mc[1]);
    if (enabled) con_.PaintRect(i + 2, x + 1 + HotPos(flags, i, menu), i + 2, x + 1 + HotPos(flags, i, menu), mc[3]);
  }
  con_.MouseShow();
  con_.PaintRect(n + 4, x + 1, n + 4, x + w + 2, kShadowAttr);
  // The side shadow takes two more columns, up to x + w + 4, and is left out where it would pass
  // column 80.
  if (x + w <= 76) con_.PaintRect(3, x + w + 3, n + 4, x + w + 4, kShadowAttr);
  HighlightItem(flags, item);
}

void Menus::HighlightItem(const MenuFlagWords& flags, int item) {
  if (!box_.drawn || item < 1 || item > box_.items) return;
  const auto& mc = colours_.MenuColours;
  const int m = box_.menu;
  auto paint = [&](int i, bool lit) {
    bool enabled = Enabled(flags, i, m);
    int row = i + 2;
    con_.PaintRect(row, box_.x, row, box_.x + box_.width + 1, lit ? mc[2] : enabled ? mc[0] : mc[1]);
    if (enabled) {
      int hot = box_.x + 1 + HotPos(flags, i, m);
      con_.PaintRect(row, hot, row, hot, lit ? mc[4] : mc[3]);
    }
  };
  // The previous item gets its normal colours back first; box_.item is the only record of which
  // one that was.
  if (box_.item != 0 && box_.item != item) paint(box_.item, false);
  paint(item, true);
  box_.item = item;
  con_.Locate(item + 2, box_.x + 1);
}

void Menus::PullDownMenu(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key,
                         int& mode) {
  con_.ShowCursor(false);
  // A call that still carries the mode of a finished choice opens the menu again.
  if (mode == MenuChosen) mode = MenuOpen;
  auto closeAll = [&] {
    CloseBox(texts, flags);
    if (!barSave_.empty()) con_.RestoreRect(1, 1, 1, kBarSaved, barSave_);
    barSave_.clear();
    boxSave_.clear();
  };
  if (mode == MenuClose) {  // key stays as the menu ended, for the caller
    closeAll();
    return;
  }
  key.clear();
  if (mode == MenuModal || mode == MenuOpen) {
    // Row 1 is saved before DrawMenuBar writes on it, so closing brings back what the caller had
    // there.
    con_.SaveRect(1, 1, 1, kBarSaved, barSave_);
    DrawMenuBar(texts, flags);
    con_.MouseLimits(1, 1, Display::Rows, Display::Cols);
    rowHeight_ = 8;
    // Forgets any earlier box, so that OpenBox does not restore old screen contents.
    box_ = Box{};
    dragging_ = pullAltSeen_ = chooseOnRelease_ = false;
    lastRow_ = lastCol_ = 0;  // a button still held from opening counts as a drag
    OpenBox(texts, flags, menu, item);
    menu = box_.menu;
  } else if (mode != MenuPoll) {
    return;
  } else if (menu != box_.menu) {
    // Between polls the caller may change menu to switch boxes. OpenBox clamps the index, hence
    // the copy back.
    OpenBox(texts, flags, menu, item);
    menu = box_.menu;
  }
  if (mode == MenuModal) {
    while (!Pass(texts, flags, menu, item, key)) {
    }
    closeAll();
    return;
  }
  mode = Pass(texts, flags, menu, item, key) ? MenuChosen : MenuPoll;
}

bool Menus::Pass(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key) {
  key = con_.InKey();
  const bool alt = con_.AltDown() != 0;
  if (alt) pullAltSeen_ = true;
  // A letter typed with Alt only lights its item; letting go of Alt then chooses it, as if Enter
  // had been pressed.
  if (!alt && pullAltSeen_ && chooseOnRelease_) {
    key = kEnter;
    pullAltSeen_ = chooseOnRelease_ = false;
  }
  PullPointer(texts, flags, menu, item, key);
  if (key.empty()) return false;
  bool withAlt = false;
  if (key.size() == 2 && alt) {
    char letter = AltLetter(static_cast<unsigned char>(key[1]));
    if (letter) {
      key = std::string(1, letter);
      withAlt = true;
    }
  }
  if (key.size() == 1) return PullCharacter(texts, flags, item, key, withAlt);
  // Two-byte keys move about but do not end the menu.
  PullNavigation(texts, flags, menu, item, static_cast<unsigned char>(key[1]));
  return false;
}

void Menus::PullPointer(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, std::string& key) {
  int status = 0, presses = 0, x = 0, y = 0;
  con_.MousePresses(1, status, presses, x, y);
  // Without a new press the live position is read, so that a held button can be followed.
  if (presses == 0) {
    int buttons;
    con_.MouseState(x, y, buttons);
    status = buttons;
  }
  const int row = y / rowHeight_ + 1;
  const int col = x / 8 + 1;
  const int n = box_.items;
  const int left = box_.x, right = box_.x + box_.width + 1;
  const bool onItem = row - 2 >= 1 && row - 2 <= n;
  // A press released within the same pass still counts as a drag step.
  const bool leftAlone = status == 1 || (presses > 0 && status == 0);

  if (leftAlone && (presses > 0 || row != lastRow_ || col != lastCol_)) {
    dragging_ = true;
    if (onItem && col >= left && col <= right) {
      if (Text(texts, row - 2, box_.menu) == "-") {
        // Ending the drag on a rule makes a release there do nothing.
        dragging_ = false;
      } else {
        item = row - 2;
        HighlightItem(flags, item);
      }
    } else if (row == 1) {
      int m = TitleAt(texts, flags, col);
      if (m >= 0 && m != box_.menu) {
        OpenBox(texts, flags, m, item);
        menu = box_.menu;
      }
    }
  }
  if (status & 2) {
    key = kEsc;
    // Waiting here keeps one right press from being read as Esc again in the next pass.
    WaitRightRelease();
  } else if ((status & 1) == 0 && dragging_) {
    // The release that ends a drag: on an item it chooses, on the bar it
    // opens (an empty menu is chosen), anywhere else it leaves.
    dragging_ = false;
    // The outermost columns light an item but do not choose it. With x = 3 and width 10, columns 3
    // to 14 light and only 4 to 13 choose; a release on 3 or 14 leaves the menu.
    if (onItem && col > left && col < right)
      key = kEnter;
    else if (row == 1)
      key = n == 0 ? kEnter : "";
    else
      key = kEsc;
  }
  lastRow_ = row;
  lastCol_ = col;
}

bool Menus::PullCharacter(const MenuTexts& texts, const MenuFlagWords& flags, int& item, std::string& key,
                          bool withAlt) {
  const int n = box_.items;
  char c = key[0];
  if (c == '\r') {
    // Enter on a disabled item is swallowed and the menu stays open. An empty menu ends at once.
    if (n == 0 || Enabled(flags, item, box_.menu)) return true;
    key.clear();
    return false;
  }
  if (c == '\x1b') return true;
  if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 254 || c == '-') return false;
  c = Upper(c);
  for (int step = 1; step <= n; ++step) {
    // Searches from the item after the highlight round to the highlight itself, so repeated
    // letters cycle through matches. With n = 5 and item = 4 the order is 5, 1, 2, 3, 4.
    int i = (item + step - 1) % n + 1;
    if (Text(texts, i, box_.menu) == "-" || !Enabled(flags, i, box_.menu)) continue;
    if (Upper(HotLetter(texts, flags, i, box_.menu)) == c) {
      item = i;
      HighlightItem(flags, item);
      if (withAlt) chooseOnRelease_ = true;
      break;
    }
  }
  return false;
}

void Menus::PullNavigation(const MenuTexts& texts, const MenuFlagWords& flags, int& menu, int& item, int scan) {
  const int n = box_.items;
  auto isRule = [&](int i) { return Text(texts, i, box_.menu) == "-"; };
  if (scan == kScanLeft || scan == kScanRight) {
    menu = (box_.menu + (scan == kScanRight ? 1 : kMenuCount - 1)) % kMenuCount;
    // The newly opened menu starts at item 1, because its index differs from lastMenu_.
    OpenBox(texts, flags, menu, item);
    return;
  }
  if (n == 0) return;
  switch (scan) {
    case kScanUp:
      item = item > 1 ? item - 1 : n;
      // A rule is stepped over in the same direction: with a rule at 3, Up from 4 lands on 2.
      // Disabled items can be highlighted; Enter refuses them.
      if (isRule(item)) item = item > 1 ? item - 1 : n;
      break;
    case kScanDown:
      item = item < n ? item + 1 : 1;
      if (isRule(item)) item = item < n ? item + 1 : 1;
      break;
    case kScanHome:
      item = 1;
      break;
    case kScanEnd:
      item = n;
      break;
    default:
      return;
  }
  HighlightItem(flags, item);
}

// Blocks until the right button is up, pausing between reads.
void Menus::WaitRightRelease() {
  for (int x, y, buttons;;) {
    con_.MouseState(x, y, buttons);
    if ((buttons & 2) == 0) return;
    con_.Delay(0.01);
  }
}

// Replaces the low byte and keeps the hot letter position. From 512, a value of -1 gives 513,
// disabled; 0 gives 512 again, enabled. Only the low byte of the absolute value counts, so 256
// also enables.
void SetItemDisabled(int& flagWord, const int& value) { flagWord = (flagWord / 256) * 256 + (std::abs(value) & 0xFF); }

}  // namespace tvx
