// A small screen on the real terminal backend, for the end-to-end tests and
// the benchmarks: a double frame, box and shade characters, the 16 colours,
// a hostile file name, and a list whose highlight follows the arrow keys and
// the mouse, and a clock in the top right corner that ticks once a second
// like the program's. Esc ends it; the status line shows the last key. F2
// hands the terminal back as the DOS shell does and reads one line in the
// terminal's own line mode before taking it again; F3 sounds a chime; F4
// runs a loop that refreshes a counter 2,000 times as a print run does.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "host/term/terminal_backend.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/text_helpers.h"

namespace {

constexpr int kListTop = 9;  // first item row
constexpr int kListLeft = 6;
constexpr int kItems = 8;
constexpr int kItemWidth = 54;                    // as wide as the program's file list
constexpr tvx::ScreenAttr kItemAttr = 0x30;       // black on cyan
constexpr tvx::ScreenAttr kHighlightAttr = 0x47;  // white on red

void DrawItem(tvx::Console& con, int item, bool highlighted) {
  std::string text = " Item " + std::to_string(item) + std::string(kItemWidth, ' ');
  con.PrintAt(text.substr(0, kItemWidth), kListTop + item - 1, kListLeft, highlighted ? kHighlightAttr : kItemAttr);
}

void DrawScreen(tvx::Console& con) {
  con.FillRect(1, 1, 25, 80, 0x17, ' ');
  con.DrawBox(1, 1, 25, 80, 2, 0x1F);
  con.PrintAt(" Console demo ", 1, 34, 0x1E);
  con.PrintAt("Colours:", 3, 3, 0x17);
  for (int c = 0; c < 16; ++c) con.PrintAt("\xDB\xDB", 3, 12 + c * 3, c);  // full blocks in each colour
  for (int b = 0; b < 8; ++b) con.PrintAt(" " + std::to_string(b) + " ", 4, 12 + b * 3, b * 16 + 15);
  con.PrintAt("\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xB0\xB1\xB2\xDB \x01\x0D\x0A\x7F", 5, 3, 0x17);
  // A name holding escape sequences must show as glyphs, never act.
  con.PrintAt(std::string("\x1b[2J\x1b]0;x\x07name", 14), 6, 3, 0x17);
  con.PrintAt("Blink", 6, 40, 0x8E);
  con.PrintAt("Display " + std::to_string(con.DetectDisplay()), 6, 50, 0x17);
  con.DrawBox(kListTop - 1, kListLeft - 1, kListTop + kItems, kListLeft + kItemWidth, 1, kItemAttr);
}

}  // namespace

int main() {
  std::string error;
  auto terminal = tvx::term::TerminalBackend::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  tvx::Console con(*terminal);
  int buttons;
  con.MouseReset(buttons);
  con.ShowCursor(false);
  DrawScreen(con);
  long long shownSecond = -1;
  con.SetIdleHook([&] {
    auto second = static_cast<long long>(con.Timer());
    if (second == shownSecond) return;
    shownSecond = second;
    con.PrintAt(tvx::SecondsToClock(second), 1, 70, 0x1E);
  });
  int selected = 1;
  int lastCode = 0, keyAlt = 0, keyCtrl = 0, altTaps = 0;
  bool altHeld = false, altCombined = false;
  for (int i = 1; i <= kItems; ++i) DrawItem(con, i, i == selected);

  for (;;) {
    std::string key = con.InKey();
    int code = tvx::KeyCode(key);
    int moveTo = selected;
    if (code == 27) break;
    if (code == -61) con.Chime(3);  // F3: three short notes
    if (code == -62) {
      // F4: a working loop like a print run: a counter refreshed per block,
      // the keyboard polled after each refresh.
      for (long long block = 1; block <= 2000; ++block) {
        con.PrintAt(tvx::FormatNumber(block * 512, "#######,") + " bytes", 22, 3, 0x17);
        if (!con.InKey().empty()) break;
      }
      con.PrintAt("Done", 22, 20, 0x17);
    }
    if (code == -60) {
      con.Backend().Suspend();
      std::cout << "Suspended: type a line" << std::endl;
      std::string line;
      std::getline(std::cin, line);
      con.Backend().Resume();
    }
    if (code == -72 && selected > 1) moveTo = selected - 1;
    if (code == -80 && selected < kItems) moveTo = selected + 1;
    // A press counts even when its release came with it; a held button drags.
    int status, presses, x, y;
    con.MousePresses(1, status, presses, x, y);
    if (presses == 0) con.MouseState(x, y, status);
    int row = tvx::MouseCell(y), col = tvx::MouseCell(x);
    if ((presses > 0 || (status & 1)) && row >= kListTop && row < kListTop + kItems && col >= kListLeft &&
        col < kListLeft + kItemWidth)
      moveTo = row - kListTop + 1;
    if (moveTo != selected) {
      DrawItem(con, selected, false);
      DrawItem(con, moveTo, true);
      selected = moveTo;
    }
    // The status line: the last key with Alt and Ctrl as read with it, and
    // how often Alt was tapped alone (held, then let go with no key between).
    int alt = con.AltDown();
    bool redraw = false;
    if (!key.empty()) {
      lastCode = code;
      keyAlt = alt;
      keyCtrl = con.CtrlDown();
      altCombined = true;
      redraw = true;
    }
    if (alt && !altHeld) {
      altHeld = true;
      altCombined = !key.empty();
    } else if (!alt && altHeld) {
      altHeld = false;
      if (!altCombined) ++altTaps, redraw = true;
    }
    if (redraw) {
      std::string line = " Key " + std::to_string(lastCode) + "  Alt " + std::to_string(keyAlt) + "  Ctrl " +
                         std::to_string(keyCtrl) + "  Alt taps " + std::to_string(altTaps) + std::string(60, ' ');
      con.PrintAt(line.substr(0, 60), 24, 3, 0x17);
    }
  }
  return 0;
}
