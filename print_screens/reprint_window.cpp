/*
 * Draws a box over the current screen and edits one field in it until the text parses as a sheet
 * range or Esc is pressed, then puts the covered screen back on either way out.
 */
#include "print_screens/reprint_window.h"

#include "ui/help_contexts.h"
#include "ui/keys.h"
#include "ui/lineedit.h"

namespace tvx {

bool ReprintSheetsWindow(PrintScreens& s, SheetRange& range) {
  Console& con = s.con;
  SaveBuffer saved;
  // Wide enough for the first line of the question inside the border.
  con.SaveRect(9, 15, 17, 68, saved);
  con.FillRect(9, 15, 16, 66, 112, ' ');
  // The shadow falls on row 17 and columns 67 and 68, outside the box, so the saved rectangle
  // reaches that far too.
  con.PaintRect(17, 16, 17, 68, 8);
  con.PaintRect(10, 67, 16, 68, 8);
  con.DrawBox(9, 15, 16, 66, 1, 112);
  con.PrintAt(" Reprint Sheets ", 9, 33, s.colours.Palette[8]);
  con.PrintAt("Which sheets of the document should print again,", 10, 17, kKeepAttr);
  con.PrintAt("fronts then backs, on the same paper path?", 11, 17, kKeepAttr);
  con.PrintAt("(3-5, or 4 alone, or 4- to the end)", 12, 17, kKeepAttr);
  con.PrintAt("Sheets:", 14, 25, kKeepAttr);
  con.DrawBox(13, 33, 15, 47, 1, kKeepAttr);
  bool chosen = false;
  std::string field;
  for (;;) {
    // Preset so that the editor runs at least once; with a single field, a step back just edits it
    // again.
    int exitCode = EditPrevious;
    while (exitCode == EditPrevious) {
      con.Locate(14, 35);
      LineEdit(con, field, 11, 0, 0, exitCode, kKeepAttr);
    }
    if (exitCode == EditEscape) break;
    if (exitCode == EditHelp) {
      std::string key = ExtendedKey(kScanF1);
      if (s.windows.ContextHelp) s.windows.ContextHelp(kHelpReprintSheets, key);
      continue;
    }
    if (exitCode == EditMouse) continue;
    if (ParseSheetRange(field, range)) {
      chosen = true;
      break;
    }
    con.Chime(6);
  }
  con.RestoreRect(9, 15, 17, 68, saved);
  return chosen;
}

}  // namespace tvx
