/*
 * Lets the user edit codes in the text of the rows and copies them to the record only when the OK
 * row is chosen. Each pass of the main loop runs the row list; picking a code row opens the byte
 * list up to three times through EditCodeRow, then the row list runs again. Cancelling drops the
 * edited rows, and both ways out restore the whole screen.
 */
#include "settings_windows/custom_codes_window.h"

#include "settings_windows/custom_codes_rules.h"

namespace tvx {

namespace {

using namespace settings_window;

void Decorate(SettingsWindowServices& s) {
  Console& con = s.con;
  con.PrintAt(" Function ", 2, 8, 112);
  con.PrintAt(" Codes ", 2, 48, 112);
  con.PrintAt(" Custom Control Codes ", 2, 22, s.colours.Palette[8]);
  con.PrintAt(
      "\xCC" + std::string(20, '\xCD') + "\xCF" + std::string(7, '\xCD') + "\xCB" + std::string(27, '\xCD') + "\xB9",
      22, 3, kKeepAttr);
  con.PrintAt("\xCA", 24, 32, kKeepAttr);
}

// Picks the three bytes of a code row in turn; Esc in the byte list ends
// the row's pass, keeping the bytes chosen so far.
void EditCodeRow(SettingsWindowServices& s, ItemList& rows, int row, ItemList& bytes, int& byteTopic) {
  Console& con = s.con;
  const int screenRow = 2 + row;
  const int split = Split(s, 8);
  for (int k = 1; k <= 3; ++k) {
    // The whole code area is painted first to clear the previous byte's highlight; then the 11
    // columns of byte k are lit, 25 to 35 for the first and 37 to 47 for the second.
    con.PaintRect(screenRow, 23, screenRow, 59, s.colours.ChooseAttr(116, 112));
    const int from = 25 + 12 * (k - 1);
    con.PaintRect(screenRow, from, screenRow, from + 10, s.colours.ChooseAttr(71, 15));

    // The byte list holds value v at entry v + 1, so a code of 27 opens the list on entry 28.
    int sel = CodeRowByte(rows[row], k) + 1;
    const std::string key = RunList(s, bytes, sel, 4, 64, 10, 23, split, byteTopic,
                                    [&] { con.PrintAt("  Hex \xB3 Dec ", 4, 65, s.colours.Palette[8]); });
    const int value = ByteEntryValue(bytes[sel]);
    s.windows.CloseCurrent();
    WaitMouseRelease(con);
    SetCodeRowByte(rows[row], k, value);
    if (!Chosen(key)) return;
    // Shows the new digits before the list for the next byte opens.
    con.PrintAt(rows[row], screenRow, 5, kKeepAttr);
  }
}

}  // namespace

int CustomCodesWindow(SettingsWindowServices& s) {
  Console& con = s.con;
  auto& palette = s.colours.Palette;
  ShowHelpBar(s);
  SaveBuffer screen;
  con.SaveRect(1, 1, 25, 80, screen);
  int result = 0;
  palette[2] = 112;
  palette[3] = 112;
  ItemList rows = BuildCodeRows(s.settings);
  ItemList bytes = ByteChoiceEntries();
  int sel = kCodeOkRow;
  int codeTopic = 6, byteTopic = 7;
  const int split = Split(s, 21);

  for (;;) {
    const std::string key = RunList(s, rows, sel, 2, 3, kCodeWidth, 25, split, codeTopic, [&] { Decorate(s); });
    const PassEnd end = EndOfPass(s, key, sel == kCodeOkRow, 32, "Custom Control Codes window.");
    if (end == PassEnd::Stay) continue;
    if (end == PassEnd::Cancel) {
      result = kAnswerCancel;
      break;
    }
    if (sel == kCodeOkRow) {
      result = 0;
      StoreCodeRows(rows, s.settings);
      break;
    }
    // Separator rows have no field, so picking one just runs the list again.
    if (CodeRowField(sel)) EditCodeRow(s, rows, sel, bytes, byteTopic);
  }

  WaitMouseRelease(con);
  s.windows.CloseCurrent();
  con.RestoreRect(1, 1, 25, 80, screen);
  return result;
}

}  // namespace tvx
