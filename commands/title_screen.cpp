/*
 * Draws the opening screen as a book outline with texts laid over it, waits for the user, and
 * keeps a copy of the result. TitleScreen has to run first, because ShowAbout draws nothing itself
 * and only puts that copy back. Both wait through WaitKeyOrClick, and mouseButtons decides whether
 * a click can end the wait.
 */
#include "commands/title_screen.h"

#include <string>
#include <vector>

#include "ui/cp437.h"

namespace tvx {
namespace {

// Built on the first call and kept, so the conversion to code page 437 happens once.
const std::vector<std::string>& BookOutline() {
  static const std::vector<std::string> kRows = [] {
    const std::string top = "┌───────────────────────────────╥────╥───────────────────────────────╖";
    const std::string head = "│ ╓╓╓───────────────────────────╨─┐┌─╨───────────────────────────╖╖╖ ║";
    const std::string ring = "│ ║║║                          (══╪╪══)                          ║║║ ║";
    const std::string page = "│ ║║║                             ││                             ║║║ ║";
    const std::string foot = "│ ╙╙╙───────────────────────────╥─┘└─╥───────────────────────────╜╜╜ ║";
    const std::string base = "╘═══════════════════════════════╩════╩═══════════════════════════════╝";
    std::vector<std::string> rows;
    rows.push_back(Utf8ToCp437(top));
    rows.push_back(Utf8ToCp437(head));
    // Counts in screen rows: the outline is drawn from row 5, so after top and head this loop
    // fills rows 7 to 21, with rings at 7, 14 and 21. Foot and base then take 22 and 23, leaving
    // row 24 for the prompt.
    for (int row = 7; row <= 21; ++row) rows.push_back(Utf8ToCp437(row == 7 || row == 14 || row == 21 ? ring : page));
    rows.push_back(Utf8ToCp437(foot));
    rows.push_back(Utf8ToCp437(base));
    return rows;
  }();
  return kRows;
}

struct TitleText {
  int row, col;
  const char* utf8;
};

// In the order they appear.
constexpr TitleText kTexts[] = {
    {7, 12, "  T A R V E N I X !"},   {8, 12, "  ═══════════════════"},  {9, 12, "     Version " TVX_VERSION},
    {21, 13, "       page 2"},        {19, 13, "Tarvenix! saves paper"}, {20, 13, "by printing on the"},
    {7, 46, "front and the back of"}, {8, 46, "every sheet of paper."},  {21, 46, "        page 3"},
};

}  // namespace

void WaitKeyOrClick(Console& con, int mouseButtons) {
  for (;;) {
    if (!con.InKey().empty()) return;
    if (mouseButtons != 0) {
      // A press counts even when its release came in the same read.
      int status = 0, left = 0, right = 0, x, y;
      con.MousePresses(1, status, left, x, y);
      con.MousePresses(2, status, right, x, y);
      if (status != 0 || left != 0 || right != 0) {
        WaitMouseRelease(con);
        return;
      }
    }
  }
}

void TitleScreen(Console& con, const Colours& colours, int mouseButtons, SaveBuffer& titleScreenCopy) {
  // Colours go down first, since the outline and texts are printed with kKeepAttr and name no
  // colour of their own.
  con.PaintRect(1, 1, 1, 80, colours.ChooseAttr(48, 112));
  con.PrintAt(std::string(78, '\xB0'), 3, 2, 112);
  con.PaintRect(7, 11, 8, 36, colours.ChooseAttr(31, 15));
  con.PaintRect(9, 11, 21, 36, colours.ChooseAttr(23, 7));
  con.PaintRect(7, 45, 21, 70, colours.ChooseAttr(23, 7));
  int row = 5;
  for (const std::string& line : BookOutline()) con.PrintAt(line, row++, 6, kKeepAttr);

  // The texts appear one after another, a clock tick apart. The PC speaker
  // clicked before each; a terminal has only its bell, which would ring
  // at every start, so the pause stays and the click is left out.
  for (const TitleText& t : kTexts) {
    // One tick is 1 / 18.2 s, about 55 ms, so the nine texts take roughly half a second.
    con.Delay(1.0 / 18.2);
    con.PrintAt(Utf8ToCp437(t.utf8), t.row, t.col, kKeepAttr);
  }

  if (mouseButtons != 0) {
    con.MouseShow();
    con.PrintAt("(Click either Mouse button, or press <ENTER> to Continue....)", 24, 11, kKeepAttr);
  } else {
    con.PrintAt("(Press <ENTER> key to Continue....)", 24, 24, kKeepAttr);
  }
  WaitKeyOrClick(con, mouseButtons);
  // Copied while the prompt is still on row 24, so About shows it again; the line drawn next
  // replaces it on the live screen only.
  con.SaveRect(1, 1, 25, 80, titleScreenCopy);
  con.PrintAt(std::string(78, '\xC4'), 24, 2, kKeepAttr);
  con.ShowCursor(false);
}

// The title screen is still displayed on return; the screen that was there before is not put back
// here.
void ShowAbout(Console& con, Clock& clock, int mouseButtons, const SaveBuffer& titleScreenCopy) {
  clock.SetClock(0);
  con.RestoreRect(1, 1, 25, 80, titleScreenCopy);
  WaitKeyOrClick(con, mouseButtons);
  clock.SetClock(1);
}

}  // namespace tvx
