/*
 * Edits a copy of the port's paper path in a list that is rebuilt from the copy on every pass, so
 * the ticks follow each choice. OK writes the copy to the caller's path; cancelling leaves that
 * path as it was.
 */
#include "settings_windows/paper_path_window.h"

#include "settings_windows/paper_path_rules.h"
#include "ui/help_contexts.h"

namespace tvx {

using namespace settings_window;

int PaperPathWindow(SettingsWindowServices& s, int port, PaperPath& path,
                    const std::function<bool(PaperPath&)>& testSheet) {
  Console& con = s.con;
  auto& palette = s.colours.Palette;
  SaveBuffer screen;
  con.SaveRect(3, 1, 24, 80, screen);
  PaperPath work = path;
  int sel = kPaperPathOkRow;
  int result = 27;
  const std::string title = " Paper Path of LPT" + std::to_string(port) + " ";
  for (;;) {
    palette[2] = palette[3] = 112;
    ItemList rows = BuildPaperPathRows(work);
    const std::string key = RunList(s, rows, sel, 7, 20, 52, 24, Split(s, 52), kHelpPaperPath, [&] {
      con.PrintAt(title, 7, 46 - static_cast<int>(title.size()) / 2, palette[8]);
      con.PrintAt("\xD1", 7, 72, kKeepAttr);
      con.PrintAt("\xCC" + std::string(27, '\xCD') + "\xCB" + std::string(23, '\xCD') + "\xCF" +
                      std::string(2, '\xCD') + "\xB9",
                  7 + kPaperPathOkRow - 1, 20, kKeepAttr);
      con.PrintAt("\xCA", 7 + kPaperPathOkRow + 1, 48, kKeepAttr);
    });
    // Tested before the OK row because CANCEL shares that row: a click to the right of column 48
    // must not store the path.
    if (!Chosen(key) || (sel == kPaperPathOkRow && ClickRightOf(s, key, 48))) break;  // CANCEL keeps the path
    if (sel == kPaperPathOkRow) {
      path = work;
      result = 13;
      break;
    }
    if (sel == kPaperPathTestRow) {
      // The test works on its own copy, so one that fails cannot leave half-set answers in work.
      // The list is closed first, and the next pass opens it again.
      PaperPath found = work;
      s.windows.CloseCurrent();
      if (testSheet && testSheet(found)) work = found;
      continue;
    }
    ChoosePaperPathRow(sel, work);
  }
  WaitMouseRelease(con);
  s.windows.CloseCurrent();
  con.RestoreRect(3, 1, 24, 80, screen);
  return result;
}

}  // namespace tvx
