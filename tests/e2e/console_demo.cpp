// A small screen on the real terminal backend, for the end-to-end tests and
// the benchmarks: a double frame, box and shade characters, the 16 colours,
// a hostile file name, and a list whose highlight follows the arrow keys and
// the mouse. Esc ends it; the status line shows the last key.
#include <cstdio>
#include <string>
#include <vector>

#include "host/term/terminal_backend.h"
#include "ui/colours.h"
#include "ui/console.h"

namespace {

constexpr int kListTop = 9;     // first item row
constexpr int kListLeft = 6;
constexpr int kItems = 8;
constexpr int kItemWidth = 24;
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
  int selected = 1;
  for (int i = 1; i <= kItems; ++i) DrawItem(con, i, i == selected);

  for (;;) {
    std::string key = con.InKey();
    int code = tvx::KeyCode(key);
    int moveTo = selected;
    if (code == 27) break;
    if (code == -72 && selected > 1) moveTo = selected - 1;
    if (code == -80 && selected < kItems) moveTo = selected + 1;
    // A press counts even when its release came with it; a held button drags.
    int status, presses, x, y;
    con.MousePresses(1, status, presses, x, y);
    if (presses == 0) con.MouseState(x, y, status);
    int row = tvx::MouseCell(y), col = tvx::MouseCell(x);
    if ((presses > 0 || (status & 1)) && row >= kListTop && row < kListTop + kItems && col >= kListLeft && col < kListLeft + kItemWidth)
      moveTo = row - kListTop + 1;
    if (moveTo != selected) {
      DrawItem(con, selected, false);
      DrawItem(con, moveTo, true);
      selected = moveTo;
    }
    if (!key.empty() || con.AltDown()) {
      std::string status = " Key " + std::to_string(code) + "  Alt " + std::to_string(con.AltDown()) + "  Ctrl " +
                           std::to_string(con.CtrlDown()) + std::string(40, ' ');
      con.PrintAt(status.substr(0, 40), 24, 3, 0x17);
    }
  }
  return 0;
}
