// The menu bar, its pull-downs and a list window on the real terminal
// backend, for the end-to-end tests: the status line names each choice
// ("Menu 1 item 4", "List item 2", "Menu closed"); F2 edits a field at row
// 3 ("Edited [text] exit 0"). Esc in the list ends it.
#include <cstdio>
#include <string>

#include "host/term/terminal_backend.h"
#include "program/menu_table.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/lineedit.h"
#include "ui/listbox.h"
#include "ui/menu.h"

// One polling loop drives the whole screen: each pass gives the list window a turn, then looks for
// an F2, a mouse press on the bar or a menu key, and runs a chosen pull-down to its end before the
// list is polled again. The list's selection, mode and last key live outside the loop, so they
// carry over between passes.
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
  tvx::Colours colours;
  colours.ColourScreen = con.DetectDisplay() == 7 ? -1 : 0;
  colours.FillStartValues();
  // 112 is 0x70, black on light grey, which the list's unselected items show.
  colours.Palette[2] = colours.Palette[3] = 112;
  tvx::ListWindow windows(con, colours);
  tvx::Menus menus(con, colours);
  tvx::MenuTable table;
  tvx::LoadMainMenus(table);

  con.FillRect(1, 1, 25, 80, 0x17, 0xB0);
  menus.DrawMenuBar(table.MenuText, table.MenuFlags);
  windows.StatusLine(" Alt+letter or F10 for menus, Esc to end");

  // Entry 0 is a placeholder, so items count from 1; the rule "-" takes number 3, which makes
  // Gamma item 4.
  tvx::ItemList items = {"", "Alpha", "Beta", "-", "Gamma"};
  int sel = 1, maxRow = 20, mode = tvx::ListOpen;
  std::string key;
  for (;;) {
    // ListBox takes no position, so the cursor is put back on its top left corner each pass.
    con.Locate(14, 40);
    windows.ListBox(items, sel, 20, maxRow, key, mode, colours.Palette, 0);
    if (mode == tvx::ListChosen) {
      if (tvx::KeyCode(key) == 27) break;
      windows.StatusLine(" List item " + std::to_string(sel));
      mode = tvx::ListPoll;
    }

    if (tvx::KeyCode(key) == -60) {  // F2
      std::string text = "abc";
      int exitCode = 0;
      con.Locate(3, 10);
      tvx::LineEdit(con, text, 10, 0, 0, exitCode, 0x1F);
      windows.StatusLine(" Edited [" + text + "] exit " + std::to_string(exitCode));
      continue;
    }

    int menu = -1;
    int x, y;
    con.MouseState(x, y, buttons);
    if (buttons != 0 && tvx::MouseCell(y) == 1) {
      std::string none;
      menu = menus.MenuBarKey(none, table.MenuText, table.MenuFlags);
    }
    const bool altKey = key.size() == 2 && con.AltDown() != 0;
    if (menu < 0 && (altKey || con.AltDown() != 0 || menus.KeyboardMode())) {
      std::string k = key;
      // The first turn uses the key the list already read, so Alt+letter is not lost.
      for (;;) {
        menu = menus.MenuBarKey(k, table.MenuText, table.MenuFlags);
        if (menu >= 0 || tvx::KeyCode(k) == 27 || !menus.BarActive()) break;
        k = con.InKey();
      }
    }
    if (menu < 0) continue;

    int item = 0, menuMode = tvx::MenuOpen;
    std::string menuKey;
    do menus.PullDownMenu(table.MenuText, table.MenuFlags, menu, item, menuKey, menuMode);
    while (menuMode != tvx::MenuChosen);
    menuMode = tvx::MenuClose;
    menus.PullDownMenu(table.MenuText, table.MenuFlags, menu, item, menuKey, menuMode);
    // A choice made by releasing the mouse also arrives as 13, Enter's code.
    if (tvx::KeyCode(menuKey) == 13)
      windows.StatusLine(" Menu " + std::to_string(menu) + " item " + std::to_string(item));
    else
      windows.StatusLine(" Menu closed");
    // A button still held on row 1 would otherwise open a menu again on the next pass.
    tvx::WaitMouseRelease(con);
  }
  return 0;
}
