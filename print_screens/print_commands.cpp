#include "print_screens/print_commands.h"

#include <algorithm>

#include "engine/document_entry.h"
#include "engine/paper_texts.h"
#include "engine/pdf_job.h"
#include "engine/side_printer.h"
#include "host/file_services.h"
#include "print_screens/port_choices.h"
#include "print_screens/reprint_window.h"
#include "print_screens/status_window.h"
#include "print_screens/test_sheet_screens.h"
#include "program/screen_state.h"
#include "settings/settings_file.h"
#include "settings_windows/code_filter_window.h"
#include "settings_windows/page_layout_window.h"
#include "settings_windows/printer_setup_window.h"
#include "ui/help_contexts.h"
#include "ui/text_helpers.h"

namespace tvx {
namespace {

// The longest directory the Print to Two Files window shows whole.
constexpr size_t kShownDirectoryWidth = 50;

int PaperWindow(PrintScreens& screens, Colours& colours, const PaperText& text, int row, int helpTopic) {
  colours.Palette[2] = colours.Palette[3] = 112;
  return screens.windows.ShowMessage(row, text.Title, text.Lines, MessageButtons::OkCancel, helpTopic);
}

// Printer Setup's paper paths: the settings' and the test sheet on the screen.
PaperPathServices PaperPathsOnScreen(PrintCommandServices& s) {
  return {&s.settings.Paths, [&s](int port, PaperPath& path) {
            PrintScreens screens{s.con, s.colours, s.windows};
            return TestSheetScreens(screens, s.files, s.settings.Record, port, path);
          }};
}

// The Custom printer check: while the printer has no code for the chosen
// pitch, the Printer Setup Error window leads to the Printer Setup window.
// Returns 0 to go on, 27 when the run is abandoned, and 2 when the Print
// Side One window shown after the setup was cancelled (back to the code
// filter window).
int CheckPitchCodes(PrintCommandServices& s, PrintScreens& screens, SettingsWindowServices& windows, int mode) {
  while (PrepareRun(s.settings.Record).MissingPitchCode()) {
    auto& palette = s.colours.Palette;
    palette[2] = palette[3] = s.colours.ChooseAttr(12, 15);
    if (s.colours.ColourScreen == 0) palette[5] = 112;
    s.con.Chime(6);
    const PaperText text = PrinterSetupErrorText(s.settings.Record.PitchCpi);
    const int answer = screens.windows.ShowMessage(8, text.Title, text.Lines, MessageButtons::OkCancel, 13);
    palette[5] = s.colours.ChooseAttr(71, 15);
    if (answer == kAnswerCancel) return kAnswerCancel;
    if (PrinterSetupWindow(windows, PortChoices(s.files), s.saveSettings, PaperPathsOnScreen(s)) == kAnswerCancel)
      return kAnswerCancel;
    if (mode == PrintToPrinter && !PortRendersPages(s.files, s.settings.Record.PrinterPort) &&
        PaperWindow(screens, s.colours, PrintSideOneText(), 8, 9) == kAnswerCancel)
      return 2;
  }
  return 0;
}

}  // namespace

std::vector<std::string> WrapMessage(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      // Break after the last blank or "\" that fits, so that words and
      // path components stay whole; a longer one is cut at the width.
      const size_t room = text.find_last_of(" \\", end - 1);
      if (room != std::string::npos && room >= at && text[end] != ' ') end = room + 1;
    }
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

namespace {

// Explains a run the engine could not carry out.
void ShowFailure(PrintScreens& screens, Colours& colours, const JobResult& result) {
  colours.Palette[2] = colours.Palette[3] = colours.ChooseAttr(12, 15);
  if (colours.ColourScreen == 0) colours.Palette[5] = 112;
  screens.con.Chime(6);
  constexpr size_t kWidth = 54;
  std::vector<std::string> lines = {
      result.RunBegan ? "The print run was stopped:" : "The print run was stopped before anything was printed:", ""};
  for (std::string& line : WrapMessage(ShortenPaths(result.Message, static_cast<int>(kWidth)), kWidth))
    lines.push_back(std::move(line));
  while (lines.size() < 4) lines.push_back("");
  for (std::string& line : lines) line.resize(kWidth, ' ');
  screens.windows.ShowMessage(9, " Print Error ", lines, MessageButtons::Ok, kHelpPrintError);
  colours.Palette[5] = colours.ChooseAttr(71, 15);
}

// Print copy of Manual: its paper instruction, with the installed manual's
// page and sheet counts, then the manual as the document. False on CANCEL.
bool TakeManual(PrintCommandServices& s, PrintScreens& screens, JobRequest& request, std::string& entry) {
  s.windows.StatusLine(kMainScreenHint);
  request.DocumentPath = FileServices::InDirectory(s.settings.Files.Manual, "TARVENIX.DOC");
  const ManualFigures f = CountManualPages(s.files, s.settings.Record, request.DocumentPath);
  const bool rendered = PortRendersPages(s.files, s.settings.Record.PrinterPort);
  const PaperText text = rendered ? CutSheetManualText(f.Pages, f.Sheets) : ManualText(f.Pages, f.TractorSheets);
  if (PaperWindow(screens, s.colours, text, 9, 12) == kAnswerCancel) return false;
  FileInfoRecord info;
  s.files.FileInfo(request.DocumentPath, info);
  entry = "TARVENIX.DOC" + std::string(48, ' ');
  WriteEntrySize(entry, info.Size);
  request.DocumentSize = info.Size;
  return true;
}

// The settings windows, each CANCEL going back to the one before, then the
// Print Side One window and the custom pitch check; a reprint keeps the
// settings and asks only for the paper. False when the first window was
// cancelled or the pitch check gave up.
bool WalkSettingsWindows(PrintCommandServices& s, PrintScreens& screens, SettingsWindowServices& windows, int mode,
                         bool reprint) {
  int step = reprint ? 3 : 1;
  while (step < 4) {
    if (step == 1) {
      step = SetPageLayoutWindow(windows) == -1 ? 2 : 0;
      if (step == 0) return false;
    } else if (step == 2) {
      step = RemoveCodesWindow(windows) == -1 ? 3 : 1;
    } else {
      // Paper is asked for only when there is a printer to print on.
      if (mode == PrintToPrinter) {
        JobResult unusable;
        unusable.Message = PrinterProblem(s.files, s.settings.Record);
        if (!unusable.Message.empty()) {
          unusable.Outcome = RunOutcome::Failed;
          ShowFailure(screens, s.colours, unusable);
          return false;
        }
      }
      // A rendered run asks for its sheets once the fronts are laid out.
      if (mode == PrintToPrinter && !PortRendersPages(s.files, s.settings.Record.PrinterPort) &&
          PaperWindow(screens, s.colours, PrintSideOneText(), 8, 9) == kAnswerCancel) {
        if (reprint) return false;
        step = 2;
        continue;
      }
      const int check = CheckPitchCodes(s, screens, windows, mode);
      if (check == kAnswerCancel) return false;
      step = check == 2 ? 2 : 4;
    }
  }
  return true;
}

// The highlighted document. Its size is the file's own when it can be read:
// the list line abbreviates sizes beyond ten digits, and the file may have
// grown since the list was read.
void TakeDocument(PrintCommandServices& s, JobRequest& request, const std::string& entry) {
  request.DocumentPath = EntryDocumentPath(s.files, entry);
  FileInfoRecord info;
  s.files.FileInfo(request.DocumentPath, info);
  request.DocumentSize = s.files.IoFailed() ? EntryDocumentSize(entry) : info.Size;
}

// A reprint of sheets the text document does not have stops before the
// paper is asked for.
bool SheetsFit(PrintCommandServices& s, PrintScreens& screens, JobRequest& request, const std::string& entry) {
  TakeDocument(s, request, entry);
  JobResult refused;
  refused.Message = SheetRangeProblem(s.files, s.settings.Record, request);
  if (refused.Message.empty()) return true;
  refused.Outcome = RunOutcome::Failed;
  ShowFailure(screens, s.colours, refused);
  return false;
}

// A reprint may take its sheets from the side files of the last Print to
// Two Files, when there are any, instead of the highlighted document.
bool ReprintFromSideFiles(PrintCommandServices& s, PrintScreens& screens, const std::string& directory) {
  if (!s.files.FileExists(SideFileName(directory, Side::One)) && !HasPdfPair(s.files, directory)) return false;
  const int answer = screens.windows.ShowMessage(
      10, " Reprint Sheets ",
      {"The side files of the last Print to Two Files are in", s.files.ShownPath(directory, kShownDirectoryWidth) + ".",
       "Print the sheets from them (YES), or from the", "highlighted document (NO)?"},
      MessageButtons::YesNo, kHelpReprintSheets);
  return answer == kAnswerOk;
}

}  // namespace

void RunPrintCommand(PrintCommandServices& s, int mode, std::string& entry) {
  PrintScreens screens{s.con, s.colours, s.windows};
  SettingsWindowServices windows{s.con, s.colours, s.windows, s.settings.Record, s.helpKeys};
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = 112;

  JobRequest request;
  // A reprint is Print to Printer of some sheets, with the settings as the
  // run it repeats left them.
  const bool reprint = mode == ReprintSheets;
  request.SideDirectory = s.settings.Files.SideFiles;
  if (reprint) {
    if (!ReprintSheetsWindow(screens, request.Sheets)) return;
    mode = ReprintFromSideFiles(s, screens, request.SideDirectory) ? PrintFromFiles : PrintToPrinter;
  }
  request.Mode = static_cast<PrintMode>(mode);

  if (mode == PrintManual) {
    if (!TakeManual(s, screens, request, entry)) return;
  } else if (mode != PrintFromFiles) {
    // A PDF document's pages print as it made them: the note takes the
    // place of the text settings windows, and the engine asks for paper
    // once it knows the sheets.
    const std::string path = EntryDocumentPath(s.files, entry);
    if (IsPdfDocument(s.files, path)) {
      // A port that takes only text refuses the document before anything
      // is asked: a note about fitting its pages would come to nothing.
      const bool refused = mode == PrintToPrinter && !PortRendersPages(s.files, s.settings.Record.PrinterPort);
      if (!refused && PaperWindow(screens, s.colours, PdfLayoutNote(DocumentName(path)), 8, kHelpPdfDocument) == 27)
        return;
    } else if ((reprint && !SheetsFit(s, screens, request, entry)) ||
               !WalkSettingsWindows(s, screens, windows, mode, reprint)) {
      return;
    }
    TakeDocument(s, request, entry);
  }

  // The port as the settings windows left it.
  request.Path = s.settings.PathOf(s.settings.Record.PrinterPort);
  // The pitch check above has run before any file is made, so a restart
  // through Printer Setup leaves nothing half-written; the engine asks
  // again only if the record changed since.
  // The Print to Two Files window names the side files' directory.
  const std::string sideDirectory = s.files.ShownPath(request.SideDirectory, kShownDirectoryWidth);
  StatusWindow status(screens, entry, request.DocumentSize, sideDirectory, [&](SettingsRecord& record) {
    if (CheckPitchCodes(s, screens, windows, mode) != 0) return false;
    record = s.settings.Record;
    return true;
  });
  // A terminal that goes away during the run cancels it, so its closing
  // steps still run (side files closed, a printer run's deleted); the
  // program ends once the run is over.
  Console::HangUpHold hold(s.con);
  const JobResult result = RunEngineJob(s.files, status, s.settings.Record, request);
  status.EndSideFile();
  if (s.con.HungUp()) return;
  if (result.Outcome == RunOutcome::Failed) {
    ShowFailure(screens, s.colours, result);
    return;
  }
  if (result.Outcome == RunOutcome::Finished && status.Shown()) status.CompletionWait();
}

}  // namespace tvx
