/*
 * Lets the user tick a printer kind and a port and set the port's paper path, all in working
 * copies that are stored on OK. Storing runs in a fixed order: the codes of a custom printer come
 * first, as cancelling them returns to the list with kind, port and paths unstored; then kind,
 * port and paths are written; then comes the carriage width for a wide printer or the paper check
 * for a narrow one. saveSettings is called last, so that it sees all of these.
 */
#include "settings_windows/printer_setup_window.h"

#include <algorithm>

#include "printer/code_set.h"
#include "settings_windows/custom_codes_window.h"
#include "settings_windows/paper_path_rules.h"
#include "settings_windows/paper_path_window.h"
#include "settings_windows/printer_setup_rules.h"
#include "settings_windows/window_text.h"
#include "ui/help_contexts.h"
#include "ui/keys.h"
#include "ui/lineedit.h"

namespace tvx {

namespace {

using namespace settings_window;

// The window's rows 7 to N + 19, columns 20 to 75, dimmed while another
// window works over it.
void Dim(SettingsWindowServices& s, int ports) {
  // The count includes the paper path row if there is one: 4 gives rows 7 to 23, down to the
  // bottom frame.
  s.con.PaintRect(7, 20, ports + 19, 75, s.colours.ChooseAttr(48, 120));
}

void NarrowPaperWarning(SettingsWindowServices& s, int ports) {
  auto& palette = s.colours.Palette;
  const bool mono = s.colours.ColourScreen == 0;
  s.con.Chime(6);
  palette[2] = palette[3] = s.colours.ChooseAttr(14, 15);
  if (mono) palette[5] = 112;
  Dim(s, ports);
  const std::string q = "\"", mark(1, ChoiceMark);
  // Worked out before the reset below, so the message names the width being replaced: 1400
  // hundredths are 14 inches.
  const float inches = static_cast<float>(s.settings.PaperWidthHundredths) / 100.0f;
  ItemList lines = {"",
                    " You have selected a NARROW Carriage Printer." + mark,
                    " Since the " + q + "Set Page Layout" + q + " Menu called for" + mark,
                    std::string(14, ' ') + FormatMasked(inches, "##.##") + " inch wide paper," + mark,
                    "it has been reset to 8.50 X 11.00 inch paper." + mark,
                    " If this is not what you want, please change" + mark,
                    "    it using the " + q + "Set Page Layout" + q + " Menu." + mark,
                    "",
                    ""};
  s.windows.MessageBox(12, -1, lines, " WARNING! ", MessageButtons::Ok, 0);
  s.settings.PaperWidthHundredths = 850;
  s.settings.PaperHeightHundredths = 1100;
  s.settings.PaperSizeRow = 5;
  palette[5] = s.colours.ChooseAttr(71, 15);
}

}  // namespace

// Asks for the carriage width until it gets a number above 0 or Escape. Escape keeps the stored
// width and nothing is reported back, so the setup goes on to save either way.
void CarriageWidthWindow(SettingsWindowServices& s) {
  Console& con = s.con;
  SaveBuffer saved;
  con.SaveRect(9, 15, 17, 66, saved);
  con.FillRect(9, 15, 16, 64, 112, ' ');
  con.PaintRect(17, 16, 17, 66, 8);
  con.PaintRect(10, 65, 16, 66, 8);
  con.DrawBox(9, 15, 16, 64, 1, 112);
  con.PrintAt(" Carriage Width ", 9, 31, s.colours.Palette[8]);
  con.PrintAt("Please enter the maximum number of characters", 10, 17, kKeepAttr);
  con.PrintAt("your printer can print while in 10 pitch mode.", 11, 17, kKeepAttr);
  con.PrintAt("(See your printer manual for this information)", 12, 17, kKeepAttr);
  con.PrintAt("Maximum characters:", 14, 25, kKeepAttr);
  con.DrawBox(13, 45, 15, 51, 1, kKeepAttr);

  std::string old = std::to_string(s.settings.CarriageWidthChars);
  // A stored width too long for the field would make the editor hand it
  // back untouched; the user starts from an empty field instead.
  if (old.size() > 4) old.clear();
  for (;;) {
    std::string field = old;
    // Starts as EditPrevious so that the editor runs at least once. There is no earlier field to
    // go back to, so that code just edits on with the text typed so far.
    int exitCode = EditPrevious;
    while (exitCode == EditPrevious || exitCode == EditHelp) {
      if (exitCode == EditHelp && s.helpKeys) {
        // F1 (or Alt+H) in the field: the window's help, then on editing.
        int init = 0;
        std::string key = ExtendedKey(kScanF1);
        s.helpKeys(kHelpCarriageWidth, init, key);
      }
      con.Locate(14, 47);
      LineEdit(con, field, 4, -1, 0, exitCode, kKeepAttr);
    }
    if (exitCode == EditEscape) break;
    const int width = ParseCarriageWidth(field);
    if (width > 0) {
      // At most three characters were read, so the value is 999 at the highest and fits 16 bits.
      s.settings.CarriageWidthChars = static_cast<int16_t>(width);
      break;
    }
    // A wide printer with no width would leave the page layout nothing to
    // offer: 0 is refused and the old value comes back.
    con.Chime(6);
  }
  con.RestoreRect(9, 15, 17, 66, saved);
}

int PrinterSetupWindow(SettingsWindowServices& s, const std::vector<PrinterPortChoice>& printerPorts,
                       const std::function<void()>& saveSettings, const PaperPathServices& paper) {
  Console& con = s.con;
  auto& palette = s.colours.Palette;
  ShowHelpBar(s);
  SaveBuffer screen;
  con.SaveRect(3, 1, 24, 80, screen);
  s.windows.StatusLine("  \x18\x19 <Home> or <End> to move, <Enter> or <Space> to Select.");
  palette[2] = 112;
  palette[3] = 112;
  // Three ports at most are offered; with the paper path row that puts the bottom frame on row 23,
  // inside the area saved above.
  const std::vector<PrinterPortChoice> choices(printerPorts.begin(),
                                               printerPorts.begin() + std::min<size_t>(printerPorts.size(), 3));
  int kind = s.settings.PrinterKind;
  int port = ShownPrinterPort(s.settings.PrinterPort, choices);
  ItemList rows = BuildSetupRows(kind, port, choices);
  // The paper path row, under the ports, counts as one more port row for
  // the window's height.
  PaperPaths paths = paper.paths ? *paper.paths : PaperPaths{};
  // The line above the buttons stands here until the insertion moves both down by one. With two
  // ports the path takes row 12 and OK goes from 13 to 14.
  const int pathRow = static_cast<int>(choices.size()) + 10;
  // Reads port on each call, so it follows a newly ticked port; the clamp keeps a number outside
  // the table from indexing past it.
  auto pathOf = [&]() -> PaperPath& { return paths[static_cast<size_t>(std::clamp(port, 1, kPaperPathPorts) - 1)]; };
  if (paper.paths) rows.insert(rows.begin() + pathRow, PaperPathSetupRow(port, pathOf()));
  const int ports = static_cast<int>(choices.size()) + (paper.paths ? 1 : 0);
  const int okRow = ports + 11;
  int sel = okRow;
  int topic = 8;
  int result = 0;
  const int split = Split(s, 52);

  for (;;) {
    const std::string key = RunList(s, rows, sel, 7, 20, kSetupWidth, 24, split, topic, [&] {
      con.PrintAt(" Printer Setup ", 7, 39, palette[8]);
      con.PrintAt("\xD1", 7, 72, kKeepAttr);
      con.PrintAt("\xCC" + std::string(27, '\xCD') + "\xCB" + std::string(23, '\xCD') + "\xCF" +
                      std::string(2, '\xCD') + "\xB9",
                  ports + 17, 20, kKeepAttr);
      con.PrintAt("\xCA", ports + 19, 48, kKeepAttr);
    });
    const PassEnd end = EndOfPass(s, key, sel == okRow, 48, "Printer Setup window.");
    if (end == PassEnd::Stay) continue;
    if (end == PassEnd::Cancel) {
      result = kAnswerCancel;
      break;
    }
    if (paper.paths && sel == pathRow) {
      Dim(s, ports);
      // OK in that window changes paths, still a working copy; the caller's paths get it with this
      // window's own OK.
      PaperPathWindow(s, port, pathOf(),
                      [&](PaperPath& path) { return paper.testSheet && paper.testSheet(port, path); });
      rows[static_cast<size_t>(pathRow)] = PaperPathSetupRow(port, pathOf());
      continue;
    }
    if (sel != okRow) {
      ChooseSetupRow(sel, choices, rows, kind, port);
      // The path row names the ticked port, so it is rebuilt after each choice: going from LPT1 to
      // LPT2 shows the path of LPT2.
      if (paper.paths) rows[static_cast<size_t>(pathRow)] = PaperPathSetupRow(port, pathOf());
      continue;
    }
    if (IsCustomPrinter(kind)) {
      Dim(s, ports);
      if (CustomCodesWindow(s) == kAnswerCancel) continue;
    }
    s.settings.PrinterKind = static_cast<int16_t>(kind);
    s.settings.PrinterPort = static_cast<int16_t>(port);
    if (paper.paths) *paper.paths = paths;
    // On a narrow printer a paper width of 850 passes, while 851 and up, such as 1100, is reset
    // with a warning.
    if (!IsNarrowPrinter(kind)) {
      CarriageWidthWindow(s);
    } else if (s.settings.PaperWidthHundredths >= 851) {
      NarrowPaperWarning(s, ports);
    }
    if (saveSettings) saveSettings();
    con.Tone(1000, 2);
    result = kAnswerOk;
    break;
  }

  WaitMouseRelease(con);
  s.windows.CloseCurrent();
  con.RestoreRect(3, 1, 24, 80, screen);
  return result;
}

}  // namespace tvx
