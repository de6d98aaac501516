/*
 * Runs the window that edits the four file specifications and the exclusion switch. ListArgsWindow
 * works on a copy of the arguments and calls the list box over and over; once a line is chosen,
 * the line, key and mouse column decide whether to toggle, edit, confirm or cancel. The copy and
 * the displayed lines are kept side by side, so each change is written to both. Only OK carries
 * the copy back to the caller.
 */
#include "dirlist/list_args_window.h"

#include <algorithm>

#include "host/file_services.h"
#include "program/menu_table.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr int kTop = 7, kLeft = 10, kLowestRow = 24, kWidth = 52, kSplit = 38;
constexpr size_t kArgColumn = 37;     // 0-based character 38
constexpr size_t kSwitchColumn = 51;  // 0-based character 52
constexpr int kExcludeLine = 6, kButtonLine = 8;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string FitTo12(std::string s) {
  // Cuts as well as pads, so the result can replace the 12 argument characters without shifting
  // the columns behind them.
  s.resize(12, ' ');
  return s;
}

// Anything but the check mark counts as off and is switched on.
std::string Toggled(const std::string& sw) { return sw == kCheckMarkText ? " " : kCheckMarkText; }

char SwitchChar(const std::string& sw) { return sw.empty() ? ' ' : sw[0]; }

ItemList WindowLines(const ListArgsTable& table) {
  static const std::string kArgTail = Utf8ToCp437(" │              │  ");
  ItemList lines(9);
  for (int k = 1; k <= 4; ++k) {
    std::string line = std::to_string(k) + ".     Directory List Argument #" + std::to_string(k) + ":" + kArgTail;
    std::string text = ListArgText(table, k);
    line.replace(kArgColumn, 12, text.find('.') != std::string::npos ? ArgumentDisplayForm(text) : FitTo12(text));
    line[kSwitchColumn] = SwitchChar(ListArgSwitch(table, k));
    lines[static_cast<size_t>(k)] = line;
  }
  lines[5] = Utf8ToCp437("───────────────────────────────────┼──────────────┼─") + ChoiceMark;
  lines[6] = Utf8ToCp437("5. .EXE, .COM, .SYS and .OBJ Files │   Exclude?   │  ");
  lines[6][kSwitchColumn] = SwitchChar(ListArgSwitch(table, 5));
  lines[7] = Utf8ToCp437("═");
  lines[8] = std::string(1, ChoiceMark) + Utf8ToCp437("    OK [ENTER Key]      ║      CANCEL [ESC Key] ");
  return lines;
}

void DecorateWindow(Console& con, const Colours& colours) {
  static const std::string kSeparator = Utf8ToCp437("╠══════════════════════════╦═════════╧══════════════╧══╣");
  con.PrintAt(" Directory List Arguments ", kTop, 25, colours.Palette[8]);
  // These pieces go over the frame the list box has drawn, so they must come after it. Row 14 is
  // the line of window text numbered 7, and column 37 carries the divider between OK and CANCEL
  // down to the bottom border.
  con.PrintAt(kSeparator, 14, kLeft, kKeepAttr);
  con.PrintAt(Utf8ToCp437("╩"), 16, 37, kKeepAttr);
}

void EditArgument(ListWindow& windows, ListArgsTable& table, ItemList& lines, int k) {
  Console& con = windows.Con();
  Colours& colours = windows.Scheme();
  const int row = kTop + k;
  // The blanks that align the dot are taken off for editing and put back by EditedArgument.
  std::string text = Trim(ListArgText(table, k));
  con.PaintRect(row, 47, row, 64, colours.ChooseAttr(112, 7));
  con.Locate(row, 49);
  int exitCode = 0;
  LineEdit(con, text, 12, 0, -1, exitCode, colours.ChooseAttr(79, 15));
  std::string checked = EditedArgument(text);
  // A rejected text leaves both the table and the displayed line as they were.
  if (checked.empty()) {
    con.Chime(6);
    return;
  }
  ListArgText(table, k) = checked;
  // EditedArgument returns exactly 12 characters here, so the switch column stays in place.
  lines[static_cast<size_t>(k)].replace(kArgColumn, 12, checked);
}

}  // namespace

std::string ArgumentDisplayForm(const std::string& raw) {
  std::string text = Trim(raw);
  size_t dot = text.find('.');
  if (dot == std::string::npos) return FitTo12(text);
  // The dot stands at 0-based index 9 or later, so the name part is over 8 characters:
  // "ABCDEFGHIJ.TXT" becomes "ABCDEFGH.TXT". Without this cut the blank count below would wrap
  // below zero.
  if (dot + 1 >= 10) {
    text = text.substr(0, 8) + text.substr(dot);
    dot = 8;
  }
  // For "*.TXT" the dot is at index 1, so 7 blanks go in front and it lands on index 8.
  return FitTo12(std::string(8 - dot, ' ') + text);
}

std::string EditedArgument(const std::string& typed) {
  // Only this copy has its wildcards replaced for the check; the typed text keeps them.
  std::string probe = typed;
  std::replace(probe.begin(), probe.end(), '?', 'a');
  std::replace(probe.begin(), probe.end(), '*', 'a');
  if (FileServices::ValidFileName(probe) == 0) return "";
  const std::string& text = typed;
  size_t dot = text.find('.');
  if (dot != std::string::npos) return ArgumentDisplayForm(text);
  std::string name = text.substr(0, 8);
  // For a name of blanks only, npos + 1 wraps to 0 and the whole name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  // Without a dot the name is right-aligned in 8 characters with an empty extension: "README"
  // becomes two blanks, "README" and four blanks.
  return std::string(8 - name.size(), ' ') + name + "    ";
}

namespace {

// The help-only bar: drawn by the help keys when there are any (which then
// know the window is open), else here.
void ShowHelpBar(Menus& menus, const HelpKeysHook& contextHelpKeys, int& helpTopic, int& init, std::string& key) {
  if (contextHelpKeys) {
    contextHelpKeys(helpTopic, init, key);
    return;
  }
  MenuTable bar;
  LoadHelpOnlyMenus(bar);
  menus.DrawMenuBar(bar.MenuText, bar.MenuFlags);
}

// OK: the edited arguments, without their leading blanks, and the switches.
void StoreArguments(const ListArgsTable& table, ListArgsTable& listArgs) {
  for (int k = 1; k <= 5; ++k) {
    // Row 5 has a switch but no text to store.
    if (k <= 4) {
      std::string text = ListArgText(table, k);
      size_t b = text.find_first_not_of(' ');
      // Trailing blanks may stay, as the directory reader trims them; a blank argument is stored
      // as "".
      ListArgText(listArgs, k) = b == std::string::npos ? "" : text.substr(b);
    }
    ListArgSwitch(listArgs, k) = ListArgSwitch(table, k);
  }
}

}  // namespace

void ListArgsWindow(ListWindow& windows, Menus& menus, ListArgsTable& listArgs, const HelpKeysHook& contextHelpKeys) {
  Console& con = windows.Con();
  Colours& colours = windows.Scheme();
  int helpTopic = kListArgsHelpTopic;
  int init = -1;
  std::string key;
  ShowHelpBar(menus, contextHelpKeys, helpTopic, init, key);
  SaveBuffer under;
  // The same rectangle is restored at the end, whether the window was confirmed or cancelled.
  con.SaveRect(3, 1, 24, 80, under);
  windows.StatusLine(std::string("  \x18\x19") +
                     " <Home> or <End> to move, <Enter> to Edit line, <Space> to Toggle On/Off.");
  colours.Palette[2] = colours.Palette[3] = 112;

  // Edits go to this copy, so cancelling needs no undo.
  ListArgsTable table = listArgs;
  ItemList lines = WindowLines(table);
  // The selection starts on the button line, so Enter pressed at once means OK.
  int sel = kButtonLine;
  int maxRow = kLowestRow;
  int mode = ListOpen;
  bool confirmed = false;
  for (;;) {
    // Noted before the call because the list box changes mode; the decoration is needed only on
    // passes that open the box.
    bool opening = mode == ListOpen || mode == ListChosen;
    con.Locate(kTop, kLeft);
    windows.ListBox(lines, sel, kWidth, maxRow, key, mode, colours.Palette, kSplit);
    if (opening) DecorateWindow(con, colours);
    if (contextHelpKeys) contextHelpKeys(helpTopic, init, key);
    if (mode != ListChosen) continue;

    int x, y, buttons;
    con.MouseState(x, y, buttons);
    const int c = MouseCell(x);
    const int code = KeyCode(key);
    const bool doubleClick = code == kDoubleClickKey;
    bool escape = code == kKeyEsc;
    // Both buttons share one line: a double click up to column 37 is OK, further right it is
    // CANCEL.
    if (sel == kButtonLine && (code == kKeyEnter || code == kKeySpace || (doubleClick && c <= 37))) {
      confirmed = true;
      break;
    }
    if (sel == kButtonLine && doubleClick) escape = true;
    // Esc works on every line, and CANCEL joins it here; the loop ends only if the question is
    // answered with OK.
    if (escape) {
      int answer = kAnswerCancel;
      windows.ConfirmCancel(10, -1, "Directory List Argument window.", answer);
      if (answer == kAnswerOk) break;
      colours.Palette[2] = colours.Palette[3] = 112;
    } else if (sel == kExcludeLine && (code == kKeyEnter || code == kKeySpace || doubleClick)) {
      ListArgSwitch(table, 5) = Toggled(ListArgSwitch(table, 5));
      lines[kExcludeLine][kSwitchColumn] = SwitchChar(ListArgSwitch(table, 5));
    } else if (sel >= 1 && sel <= 4 && (code == 32 || (doubleClick && c > 61))) {
      ListArgSwitch(table, sel) = Toggled(ListArgSwitch(table, sel));
      lines[static_cast<size_t>(sel)][kSwitchColumn] = SwitchChar(ListArgSwitch(table, sel));
    } else if (sel >= 1 && sel <= 4 && (code == kKeyEnter || doubleClick)) {
      EditArgument(windows, table, lines, sel);
    }
    // Opening the box again shows the changed lines.
    mode = ListOpen;
  }
  if (confirmed) {
    StoreArguments(table, listArgs);
    con.Tone(1000, 2);
  }
  con.ShowCursor(false);
  con.RestoreRect(3, 1, 24, 80, under);
}

}  // namespace tvx
