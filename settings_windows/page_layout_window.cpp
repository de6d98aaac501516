/*
 * Lets the user edit the page layout in a list of 17 rows, working on a copy of the settings that
 * is written back from the OK row alone. Each pass of the loop runs the list, acts on the chosen
 * row (a toggle, or a value list opened over it), then recomputes the layout and rebuilds the row
 * texts. The recomputation must come first, since it may reset margins in the working copy that
 * the rows then show. Cancelling drops the copy.
 */
#include "settings_windows/page_layout_window.h"

#include "printer/code_set.h"
#include "settings_windows/page_layout_rules.h"

namespace tvx {

namespace {

using namespace settings_window;

constexpr int kTop = 5, kLeft = 5;

void Decorate(SettingsWindowServices& s) {
  Console& con = s.con;
  con.PrintAt(" Set Page Layout ", 5, 30, s.colours.Palette[8]);
  con.PrintAt(" Function ", 5, 15, 112);
  con.PrintAt(" Value ", 5, 52, 112);
  // The frame is four columns wider than the list's rows: 63 gives columns 5 to 71. Row 16 of the
  // list falls on screen row 21, and its joint at 5 + 33 = column 38 has to meet the one printed
  // on the bottom frame, row 23.
  con.PrintAt("\xCC" + std::string(32, '\xCD') + "\xCB\xCF" + std::string(31, '\xCD') + "\xB9", 21, 5, kKeepAttr);
  con.PrintAt("\xCA", 23, 38, kKeepAttr);
}

// The note on 8.50-inch paper with a wide carriage; the caller restores
// the saved area once the value list is closed.
void ShowWideCarriageNote(SettingsWindowServices& s, SaveBuffer& saved) {
  Console& con = s.con;
  // The saved area is one row and two columns larger than the box, to take in the shadow painted
  // below and to the right.
  con.SaveRect(12, 4, 19, 58, saved);
  const int attr = s.colours.ChooseAttr(14, 7);
  con.FillRect(12, 4, 18, 56, attr, ' ');
  con.DrawBox(12, 4, 18, 56, 1, attr);
  con.PaintRect(13, 57, 18, 58, 8);
  con.PaintRect(19, 6, 19, 58, 8);
  con.Tone(1000, 1);
  con.PrintAt(" Please Note... ", 12, 22, s.colours.ChooseAttr(23, 15));
  const char* lines[] = {
      "Since you have selected a Wide Carriage printer,", "and 8.50 inch wide paper, Tarvenix! will assume",
      "that 8.50 inches is available for printing.  To", "limit it to 8.00 inches, select a Narrow Carriage",
      "printer using the Printer Setup function."};
  for (int i = 0; i < 5; ++i) con.PrintAt(lines[i], 13 + i, 6, kKeepAttr);
}

// Shows the value list of a row and carries out the choice.
void ChooseValue(SettingsWindowServices& s, int row, ValueList& list, PageLayoutWork& work, const PrintWidthRule& rule,
                 int& listTopic) {
  const bool note = row >= 3 && row <= 6 && WideCarriageNoteApplies(work, s.settings.PrinterKind, rule);
  SaveBuffer noteArea;
  if (note) ShowWideCarriageNote(s, noteArea);

  int sel = list.current;
  const int split = Split(s, list.split);
  const std::string key =
      RunList(s, list.entries, sel, list.top, list.left, list.width, list.maxRow, split, listTopic, [&] {
        // Centres the title on a frame of width + 4 columns: width 20, a title of 10 and left 30
        // give column 37, with seven columns free on either side.
        const int col = (list.width - static_cast<int>(list.title.size())) / 2 + list.left + 2;
        s.con.PrintAt(list.title, list.top, col, s.colours.Palette[8]);
      });
  WaitMouseRelease(s.con);
  s.windows.CloseCurrent();
  if (note) s.con.RestoreRect(12, 4, 19, 58, noteArea);

  // Entry 0 is unused, so five entries allow 1 to 4. A cancelled list or an entry that cannot be
  // selected leaves work as it was.
  if (Chosen(key) && sel >= 1 && sel < static_cast<int>(list.entries.size()) && Selectable(list.entries[sel]))
    ApplyLayoutChoice(row, list.entries[sel], sel, work, rule);
}

}  // namespace

int SetPageLayoutWindow(SettingsWindowServices& s) {
  Console& con = s.con;
  auto& palette = s.colours.Palette;
  ShowHelpBar(s);
  SaveBuffer screen;
  con.SaveRect(3, 1, 24, 80, screen);
  s.windows.StatusLine("  \x18\x19 <Home> or <End> to move, <Enter> or <Space> to Select or Toggle On/Off.");

  int result = 0;
  const PrintWidthRule rule = [&s](float w) { return MaxPrintWidth(w, s.settings); };
  PageLayoutWork work = LoadPageLayout(s.settings);
  palette[2] = 112;
  palette[3] = 112;
  // Margins that no longer fit are reset before the first display, but the settings keep the old
  // ones until OK.
  LayoutFigures fig = RecomputeLayout(work, rule);
  ItemList rows = BuildLayoutRows(work, fig);
  int sel = kLayoutOkRow;
  int mainTopic = 4, listTopic = 5;
  bool listOnScreen = false;  // the main list is the current window
  int mode = ListOpen;

  for (;;) {
    const std::string key = RunList(
        s, rows, sel, kTop, kLeft, kLayoutWidth, 24, 49, mainTopic, [&] { Decorate(s); }, mode);
    listOnScreen = true;
    mode = ListOpen;

    const PassEnd end = EndOfPass(s, key, sel == kLayoutOkRow, kLeft + 35, "Set Page Layout window.");
    if (end != PassEnd::Choice) listOnScreen = false;  // the box closed the list
    if (end == PassEnd::Stay) continue;
    if (end == PassEnd::Cancel) {
      result = kAnswerOk;
      break;
    }
    if (sel == kLayoutOkRow) {
      StorePageLayout(work, s.settings);
      con.Tone(1000, 2);
      result = -1;
      break;
    }
    // A locked row can still be reached by a double-click; it is not acted on.
    if (!Selectable(rows[sel])) continue;

    if (sel == 1) {
      ToggleReformat(work);
      mode = ListRefresh;
    } else if (sel == 15) {
      TogglePageNumbers(work);
    } else if (auto list = LayoutValueList(sel, work, rule)) {
      ChooseValue(s, sel, *list, work, rule, listTopic);
      listOnScreen = false;
    } else {
      // No value fits (margins that fill the line, no printable width).
      con.Chime(6);
    }
    fig = RecomputeLayout(work, rule);
    rows = BuildLayoutRows(work, fig);
  }

  WaitMouseRelease(con);
  // After OK the list is still open and needs this extra call in ListClose mode; after a cancel it
  // is already gone. The saved screen goes back once that is done.
  if (listOnScreen) {
    int maxRow = 24, closeMode = ListClose, width = kLayoutWidth, split = 49;
    std::string key;
    s.windows.ListBox(rows, sel, width, maxRow, key, closeMode, palette, split);
  }
  con.RestoreRect(3, 1, 24, 80, screen);
  palette[2] = s.colours.ChooseAttr(49, 112);
  palette[3] = s.colours.ChooseAttr(48, 112);
  return result;
}

}  // namespace tvx
