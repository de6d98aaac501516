/*
 * Runs the option list in a loop on a local copy of two record flags. A picked option changes the
 * copy and rebuilds the rows; only the OK row writes the copy to the record, so cancelling leaves
 * the record as it was. Both ways out close the window and put back the saved screen area.
 */
#include "settings_windows/code_filter_window.h"

#include "settings_windows/code_filter_rules.h"

namespace tvx {

using namespace settings_window;

int RemoveCodesWindow(SettingsWindowServices& s) {
  Console& con = s.con;
  auto& palette = s.colours.Palette;
  ShowHelpBar(s);
  SaveBuffer screen;
  con.SaveRect(3, 1, 24, 80, screen);
  s.windows.StatusLine("  \x18\x19 <Home> or <End> to move, <Enter> or <Space> to Select.");

  CodeFilterChoice choice{FlagOn(s.settings.RemoveCodes), FlagOn(s.settings.TranslateCodes)};
  int result = 0;
  palette[2] = 112;
  palette[3] = 112;
  ItemList rows = BuildFilterRows(choice);
  int sel = kFilterOkRow;
  int topic = 2;
  const int split = Split(s, 51);

  for (;;) {
    const std::string key = RunList(s, rows, sel, 6, 7, kFilterWidth, 24, split, topic, [&] {
      con.PrintAt(" Remove any Printer Control Codes? ", 6, 23, palette[8]);
      // List row 14 stands on screen row 20 (6 + 14). This line joins it to the frame, and the
      // piece at column 40 carries its divider into the bottom border.
      con.PrintAt("\xCC" + std::string(32, '\xCD') + "\xCB" + std::string(16, '\xCD') + "\xCF" +
                      std::string(14, '\xCD') + "\xB9",
                  20, 7, kKeepAttr);
      con.PrintAt("\xCA", 22, 40, kKeepAttr);
    });
    const PassEnd end = EndOfPass(s, key, sel == kFilterOkRow, 40, "Remove Printer Control Codes? window.");
    if (end == PassEnd::Stay) continue;
    if (end == PassEnd::Cancel) {
      result = kAnswerOk;
      break;
    }
    if (sel == kFilterOkRow) {
      // A field read as 1 stays 1 while its option is still on; it becomes -1 only after a change
      // from off.
      StoreFlag(s.settings.RemoveCodes, choice.R);
      StoreFlag(s.settings.TranslateCodes, choice.T);
      con.Tone(1000, 2);
      result = -1;
      break;
    }
    ChooseFilterRow(sel, choice);
    rows = BuildFilterRows(choice);
  }

  WaitMouseRelease(con);
  s.windows.CloseCurrent();
  con.RestoreRect(3, 1, 24, 80, screen);
  return result;
}

}  // namespace tvx
