/*
 * Asks the user how to go on when the printer connection breaks or the printer does not report a
 * side finished. ConnectionLostWindow has AskLastWholePage repeat its question until it gets a
 * usable page or a cancel, then shows which sheets to remove, if any. PrinterUnfinishedWindow asks
 * one fixed question. Both change the shared palette and set entry 5 again before returning, but
 * leave entries 2 and 3 as the last box had them.
 */
#include "print_screens/lost_window.h"

#include <string>
#include <vector>

#include "ui/help_contexts.h"
#include "ui/keys.h"
#include "ui/lineedit.h"

namespace tvx {
namespace {

// The box of the last-page question.
constexpr int kTop = 8, kLeft = 13, kBottom = 17, kRight = 66;
constexpr size_t kLine = 50;

// Splits a sentence into lines of at most kLine characters at blanks.
std::vector<std::string> Wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The 1 is the blank before the word: a line of 44 takes a word of 5 (50 in all), a line of 45
    // does not. A word longer than kLine is not cut.
    if (!line.empty() && line.size() + 1 + word.size() > kLine) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ErrorColours(PrintScreens& s) {
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = s.colours.ChooseAttr(12, 15);
  if (s.colours.ColourScreen == 0) palette[5] = 112;
}

// The page typed in the field: -1 for nothing or not a number.
int64_t PageTyped(const std::string& field) {
  int64_t page = 0;
  bool any = false;
  for (char c : field) {
    // Blanks are skipped, so padding around the number does not matter.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    page = page * 10 + (c - '0');
    any = true;
  }
  return any ? page : -1;
}

int64_t AskLastWholePage(PrintScreens& s, const LostPages& lost) {
  Console& con = s.con;
  SaveBuffer saved;
  // One row and two columns more than the box, for the shadow painted below; the restore must name
  // the same rectangle.
  con.SaveRect(kTop, kLeft, kBottom + 1, kRight + 2, saved);
  con.FillRect(kTop, kLeft, kBottom, kRight, s.colours.Palette[2], ' ');
  con.PaintRect(kBottom + 1, kLeft + 1, kBottom + 1, kRight + 2, 8);
  con.PaintRect(kTop + 1, kRight + 1, kBottom, kRight + 2, 8);
  con.DrawBox(kTop, kLeft, kBottom, kRight, 2, s.colours.Palette[2]);
  con.PrintAt(" Printer ERROR... ", kTop, kLeft + 18, s.colours.Palette[8]);
  const std::vector<std::string> text = {"The connection to the printer was lost.", MissingPagesText(lost),
                                         "Type the last page that came out whole: printing",
                                         "goes on from the page after it, on a fresh sheet."};
  // The four lines fill rows 9 to 12, right above the field's frame at row 13; a fifth would run
  // into it.
  for (size_t i = 0; i < text.size(); ++i) con.PrintAt(text[i], kTop + 1 + static_cast<int>(i), kLeft + 3, kKeepAttr);
  con.PrintAt("Last whole page:", kTop + 6, kLeft + 10, kKeepAttr);
  con.DrawBox(kTop + 5, kLeft + 27, kTop + 7, kLeft + 36, 1, kKeepAttr);
  con.PrintAt("<Enter> to go on, <Esc> to cancel printing.", kBottom - 1, kLeft + 3, kKeepAttr);
  con.Chime(6);
  int64_t answer = -1;
  for (;;) {
    std::string field = std::to_string(lost.Estimate);
    // Starts as EditPrevious to enter the loop. There is only one field, so moving back edits it
    // again, with the typed text kept.
    int exitCode = EditPrevious;
    while (exitCode == EditPrevious || exitCode == EditHelp) {
      if (exitCode == EditHelp && s.windows.ContextHelp) {
        // F1 (or Alt+H) in the field: the window's help, then on editing.
        std::string key = ExtendedKey(kScanF1);
        s.windows.ContextHelp(kHelpConnectionLost, key);
      }
      con.Locate(kTop + 6, kLeft + 29);
      LineEdit(con, field, 6, -1, 0, exitCode, kKeepAttr);
    }
    // Tested before the number, so a cancel or a lost terminal leaves answer at -1 and the
    // question is not repeated.
    if (exitCode == EditEscape || con.HungUp()) break;
    // With Earliest 5 and LastMissing 9, pages 5 to 9 pass while 4 and 10 are refused; the test
    // for 0 turns away PageTyped's -1 whatever Earliest is.
    const int64_t page = PageTyped(field);
    // A page the run cannot go on after (one it no longer holds, or one
    // not yet begun) is refused; the estimate comes back.
    if (page >= 0 && page >= lost.Earliest && page <= lost.LastMissing) {
      answer = page;
      break;
    }
    con.Chime(6);
  }
  con.RestoreRect(kTop, kLeft, kBottom + 1, kRight + 2, saved);
  return answer;
}

}  // namespace

int64_t ConnectionLostWindow(PrintScreens& s, const LostPages& lost) {
  ErrorColours(s);
  WaitMouseRelease(s.con);
  const int64_t answer = AskLastWholePage(s, lost);
  // Page 0 counts as an answer too; only a cancel skips the box.
  if (answer >= 0) {
    const std::string takeOut = TakeOutSheetsText(lost, answer);
    if (!takeOut.empty()) {
      auto& palette = s.colours.Palette;
      palette[2] = palette[3] = 112;
      s.windows.ShowMessage(8, " Take Out Sheets ", Wrap(takeOut), MessageButtons::Ok, kHelpConnectionLost);
    }
  }
  s.colours.Palette[5] = s.colours.ChooseAttr(71, 15);
  return answer;
}

int PrinterUnfinishedWindow(PrintScreens& s) {
  ErrorColours(s);
  s.con.Chime(6);
  WaitMouseRelease(s.con);
  const int answer = s.windows.ShowMessage(
      10, " Printer ERROR... ",
      {"The printer has been sent all of this side but has", "not said that it has finished it.  Check that it is",
       "on line and printing.  Selecting OK will wait for it", "again.  Selecting CANCEL will terminate printing",
       "and return you to the Main Screen."},
      MessageButtons::OkCancelPlainTone, kHelpPrinterUnfinished);
  // Waits for the button again, so that the click that answered is over before the caller goes on.
  WaitMouseRelease(s.con);
  s.colours.Palette[5] = s.colours.ChooseAttr(71, 15);
  return answer;
}

}  // namespace tvx
