#include "print_screens/status_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/paper_texts.h"
#include "print_screens/job_window.h"
#include "print_screens/lost_window.h"
#include "ui/help_contexts.h"
#include "ui/text_helpers.h"

namespace tvx {
namespace {

const std::string kMark(1, ChoiceMark);

// The status window: frame corner, item width, row limit.
constexpr int kTop = 8, kLeft = 25, kWidth = 40, kMaxRow = 22;
constexpr int kRight = kLeft + kWidth + 3;  // the right frame
// The longest directory the Print to Two Files box names in full.
constexpr int kPathInBox = 50;

// A label, the column rule and room for the value.
std::string ValueItem(const std::string& label) { return label + " \xB3" + std::string(17, ' ') + kMark; }

// A byte count in nine characters, so the blank before "bytes" and the
// window's frame stay: with thousands separators while they fit (to
// 9,999,999), else the digits alone, else whole K, M or G.
std::string ByteCount(int64_t bytes) {
  static constexpr size_t kField = 9;
  auto field = [](const std::string& text) { return std::string(kField - std::min(kField, text.size()), ' ') + text; };
  std::string text = FormatNumber(static_cast<long long>(bytes), "########,");
  if (text.size() <= kField && text[0] != '%') return field(text);
  text = std::to_string(bytes);
  if (text.size() <= kField) return field(text);
  int64_t value = bytes;
  for (const char* unit : {"K", "M", "G", "T"}) {
    value /= 1024;
    text = FormatNumber(static_cast<long long>(value), "#######,");
    if (text.size() < kField && text[0] != '%') return field(text + unit);
  }
  return field(std::to_string(value / 1024) + "P");
}

}  // namespace

int PauseWindow(PrintScreens& s) {
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = s.colours.ChooseAttr(2, 7);
  if (s.colours.ColourScreen == 0) palette[5] = 112;
  WaitMouseRelease(s.con);
  const int answer = s.windows.ShowMessage(
      8, " Pause... ",
      {"File processing has been suspended.  Selecting", "OK will resume operation, selecting CANCEL will",
       "Terminate the file processing and return you to", "the Main Screen."},
      Repeating(MessageButtons::OkCancel), kHelpPause);
  palette[5] = s.colours.ChooseAttr(71, 15);
  return answer;
}

int PrinterErrorWindow(PrintScreens& s) {
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = s.colours.ChooseAttr(12, 15);
  if (s.colours.ColourScreen == 0) palette[5] = 112;
  s.con.Chime(6);
  WaitMouseRelease(s.con);
  const int answer = s.windows.ShowMessage(
      10, " Printer ERROR... ",
      {"A problem with your printer has been detected.  After", "correcting the problem (check paper supply, paper",
       "path, ribbon, printer deselected, etc.), selecting OK", "will resume operation.  Selecting CANCEL will",
       "terminate printing and return you to the Main Screen."},
      MessageButtons::OkCancelPlainTone, kHelpPrinterError);
  WaitMouseRelease(s.con);
  palette[5] = s.colours.ChooseAttr(71, 15);
  return answer;
}

StatusWindow::StatusWindow(PrintScreens& s, const std::string& entry, int64_t documentSize,
                           const std::string& programDirectory, std::function<bool(SettingsRecord&)> resolvePitch)
    : s_(s),
      entry_(entry),
      documentSize_(documentSize),
      programDirectory_(programDirectory),
      resolvePitch_(std::move(resolvePitch)) {
  items_ = {"",
            ValueItem("      Source file Name"),
            ValueItem("             File Size"),
            std::string(23, '\xC4') + '\xC5' + std::string(16, '\xC4'),
            ValueItem("       Bytes Processed"),
            ValueItem("          Percent Done"),
            ValueItem("          Elapsed Time"),
            ValueItem("       Working on Side"),
            ValueItem("       Working on Page"),
            ValueItem("  Sheets of Paper Used"),
            std::string(23, '\xCD') + '\xCF' + std::string(16, '\xCD'),
            "    [Enter] or Click Mouse to Pause  "};
}

void StatusWindow::SetValue(int item, int at, const std::string& text) {
  std::string& line = items_[static_cast<size_t>(item)];
  const size_t start = static_cast<size_t>(at - 1);
  // Values overwrite the item in place and never lengthen it; the last
  // character (the mark that keeps the highlight off) is never touched.
  const size_t room = line.size() > start + 1 ? line.size() - 1 - start : 0;
  line.replace(start, std::min(room, text.size()), text.substr(0, room));
}

void StatusWindow::RunColours() {
  auto& palette = s_.colours.Palette;
  palette[2] = palette[3] = s_.colours.ChooseAttr(87, 7);
  if (s_.colours.ColourScreen == 0) palette[5] = 112;
}

void StatusWindow::SetUp() {
  started_ = true;
  openNext_ = true;
  startTime_ = std::round(s_.con.Timer());
  RunColours();
  SetValue(1, 26, entry_.substr(0, 12));
  SetValue(2, 26, ByteCount(documentSize_) + " bytes");
  SetValue(4, 36, "bytes");
  SetValue(5, 35, "%");
}

bool StatusWindow::RefreshStatus(const RunFigures& figures) {
  if (s_.con.HungUp()) return false;  // nobody left to see the run: cancel it
  if (!started_) SetUp();
  if (sideSaved_) {
    // A PDF document's run goes on after a side's instruction: the box
    // goes, and the status window is drawn anew in its place.
    EndSideFile();
    openNext_ = true;
  }
  SetValue(4, 26, ByteCount(figures.BytesProcessed));
  // An empty document has nothing left to do: it shows as done.
  const double percent = figures.DocumentSize > 0 ? static_cast<double>(figures.BytesProcessed) /
                                                        static_cast<double>(figures.DocumentSize) * 100.0
                                                  : 100.0;
  SetValue(5, 28, FormatNumber(percent, "####.#"));
  const auto elapsed = static_cast<long long>(SecondsSince(s_.con.Timer(), startTime_));
  SetValue(6, 26, SecondsToClock(elapsed));
  SetValue(7, 30, FormatNumber(static_cast<long long>(SideNumber(figures.CurrentSide)), "####"));
  SetValue(8, 30, FormatNumber(static_cast<long long>(figures.PageNumber), "####"));
  SetValue(9, 30, FormatNumber(static_cast<long long>(figures.SheetsUsed()), "####"));
  if (figures.Finished) items_[11] = "  [Enter] or Click Mouse to Continue  ";

  s_.con.Locate(kTop, kLeft);
  int sel = 11, width = kWidth, maxRow = kMaxRow, split = 0;
  int mode = openNext_ ? ListOpen : ListRefresh;
  std::string key;
  s_.windows.ListBox(items_, sel, width, maxRow, key, mode, s_.colours.Palette, split);
  int x, y, buttons;
  s_.con.MouseState(x, y, buttons);
  const bool opened = openNext_;
  openNext_ = false;

  bool goOn = true;
  if (!key.empty() || buttons != 0) {
    const int answer = PauseWindow(s_);
    openNext_ = true;
    WaitMouseRelease(s_.con);
    if (answer == kAnswerCancel) {
      goOn = false;
    } else {
      RunColours();
    }
  }
  if (opened && !openNext_) {
    s_.con.PrintAt(" Status ", kTop, 42, s_.colours.Palette[8]);
    s_.con.PrintAt("\xD1", kTop, 50, kKeepAttr);
    s_.con.PrintAt("\xCC\xCD", 18, 25, kKeepAttr);
    s_.con.PrintAt("\xCD\xB9", 18, kRight - 1, kKeepAttr);
    s_.con.PaintRect(13, 26, 13, kRight - 1, 112);
  }
  if (figures.Finished && goOn) {
    // The highlight moves from the percentage to the sheet count.
    s_.con.PaintRect(13, 26, 13, kRight - 1, s_.colours.ChooseAttr(87, 7));
    s_.con.PaintRect(17, 26, 17, kRight - 1, 112);
  }
  return goOn;
}

bool StatusWindow::CheckPause() {
  if (s_.con.HungUp()) return false;
  int x, y, buttons;
  s_.con.MouseState(x, y, buttons);
  // Reading the keyboard idles a few milliseconds while the screen stays
  // the same, as it does while a side file prints; read at every piece, it
  // would hold a fast printer to a few dozen KB a second. So the keys are
  // read at the first piece, then after a tenth of a second or 64 pieces,
  // whichever comes first.
  std::string key;
  const double now = s_.con.Timer();
  if (keysReadAt_ < 0 || ++piecesSinceKeys_ >= 64 || SecondsSince(now, keysReadAt_) >= 0.1) {
    key = s_.con.InKey();
    keysReadAt_ = now;
    piecesSinceKeys_ = 0;
  }
  if (key.empty() && buttons != 2) return true;
  return PauseWindow(s_) == kAnswerOk;
}

bool StatusWindow::PrinterError() {
  if (s_.con.HungUp()) return false;
  if (PrinterErrorWindow(s_) == kAnswerCancel) return false;
  RunColours();
  // The error box replaced the status window as the current window, so the
  // next refresh draws the status window anew.
  openNext_ = true;
  return true;
}

bool StatusWindow::WaitingForPrinter(bool waiting) {
  if (s_.con.HungUp()) return false;
  if (waiting && !waitShown_) {
    s_.con.SaveRect(25, 1, 25, 80, statusLine_);
    s_.windows.StatusLine("  Waiting for the printer to say it has finished this side...");
    s_.con.Flush();  // no input is read while the run waits
    waitShown_ = true;
  } else if (!waiting && waitShown_) {
    s_.con.RestoreRect(25, 1, 25, 80, statusLine_);
    waitShown_ = false;
  }
  return true;
}

bool StatusWindow::PrinterUnfinished() {
  if (s_.con.HungUp()) return false;
  if (PrinterUnfinishedWindow(s_) == kAnswerCancel) return false;
  RunColours();
  openNext_ = true;
  return true;
}

int64_t StatusWindow::ConnectionLost(const LostPages& lost) {
  if (s_.con.HungUp()) return -1;
  const int64_t answer = ConnectionLostWindow(s_, lost);
  RunColours();
  openNext_ = true;
  return answer;
}

bool StatusWindow::BeforeRun(PrintMode mode) {
  if (s_.con.HungUp()) return false;
  if (mode != PrintToFiles) return true;
  auto& palette = s_.colours.Palette;
  palette[2] = palette[3] = 112;
  // A deep program directory shows its end, so the box stays on the screen.
  const PaperText text = PrintToTwoFilesText(CutLeft(programDirectory_, kPathInBox));
  return s_.windows.ShowMessage(8, text.Title, text.Lines, MessageButtons::OkCancel, 11, true) == kAnswerOk;
}

bool StatusWindow::BeforePdfFiles(const PaperText&) {
  if (s_.con.HungUp()) return false;
  auto& palette = s_.colours.Palette;
  palette[2] = palette[3] = 112;
  // The engine's text names the directory whole; the box shows its end.
  const PaperText text = PdfToTwoFilesText(CutLeft(programDirectory_, kPathInBox));
  return s_.windows.ShowMessage(8, text.Title, text.Lines, MessageButtons::OkCancel, 11, true) == 13;
}

void StatusWindow::EndSideFile() {
  if (!sideSaved_) return;
  s_.con.RestoreRect(3, 3, 23, 77, sideArea_);
  sideSaved_ = false;
}

bool StatusWindow::ConfirmSide(Side side, const SheetCount& count) {
  const bool one = side == Side::One;
  return ShowSideText(one ? PrintSideOneFromFileText(count) : PrintSideTwoText(), one ? 9 : 10);
}

// Rendered runs alone ask these, and they print on single sheets.
bool StatusWindow::ConfirmFronts(const PaperText& text) { return ShowSideText(text, kHelpCutSheet); }

bool StatusWindow::ConfirmBacks(const PaperText& text) { return ShowSideText(text, kHelpCutSheet); }

void StatusWindow::ShowFinishedStack(const PaperText& text) {
  if (s_.con.HungUp()) return;
  EndSideFile();
  auto& palette = s_.colours.Palette;
  palette[2] = palette[3] = 112;
  s_.windows.ShowMessage(7, text.Title, text.Lines, MessageButtons::Ok, kHelpCutSheet);
  RunColours();
  openNext_ = true;
}

bool StatusWindow::FollowJob(JobWatch& job) {
  if (s_.con.HungUp()) return false;
  return FollowJobWindow(s_, job);
}

bool StatusWindow::ShowSideText(const PaperText& text, int helpTopic) {
  if (s_.con.HungUp()) return false;
  EndSideFile();
  s_.con.SaveRect(3, 3, 23, 77, sideArea_);
  sideSaved_ = true;
  auto& palette = s_.colours.Palette;
  palette[2] = palette[3] = 112;
  const int answer = s_.windows.ShowMessage(8, text.Title, text.Lines, MessageButtons::OkCancel, helpTopic, true);
  if (answer == kAnswerCancel) {
    s_.windows.CloseCurrent();
    EndSideFile();
    return false;
  }
  return true;
}

void StatusWindow::CompletionWait() {
  double lastBeep = 0;
  for (;;) {
    int x, y, buttons;
    s_.con.MouseState(x, y, buttons);
    if (buttons != 0) break;
    if (!s_.con.InKey().empty()) break;
    const double now = s_.con.Timer();
    if (SecondsSince(now, lastBeep) > 15.0 || lastBeep == 0) {
      s_.con.Tone(1500, 1);
      lastBeep = std::round(s_.con.Timer());
    }
  }
  WaitMouseRelease(s_.con);
}

}  // namespace tvx
