#include "print_screens/job_window.h"

#include <algorithm>

#include "ui/help_contexts.h"

namespace tvx {
namespace {

constexpr int kTop = 8, kLeft = 12, kWidth = 56;
const std::string kTitle = " Printer Queue ";
// The spooler is asked about the job this often.
constexpr double kPollSeconds = 0.5;
// The rows: job, state, two of the spooler's message, a rule, two choices.
constexpr int kChoiceRow = 6, kOtherRow = 7;

std::string Row(const std::string& text) {
  std::string row = " " + text;
  for (char& c : row)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  if (row.size() > static_cast<size_t>(kWidth) - 1) row = row.substr(0, static_cast<size_t>(kWidth) - 4) + "...";
  return row + std::string(static_cast<size_t>(kWidth) - 1 - row.size(), ' ') + ChoiceMark;
}

// A choice row takes the highlight: no mark at its end.
std::string Choice(const std::string& text) {
  return "   " + text + std::string(static_cast<size_t>(kWidth) - 3 - text.size(), ' ');
}

ItemList Items(const std::string& title, const JobProgress& progress, bool canResend) {
  // The spooler's message over two rows, broken at a blank.
  constexpr size_t kText = kWidth - 12;
  std::string first = progress.Message, second;
  if (first.size() > kText) {
    size_t cut = first.rfind(' ', kText);
    if (cut == std::string::npos || cut == 0) cut = kText;
    second = first.substr(cut + (first[cut] == ' ' ? 1 : 0));
    first.resize(cut);
  }
  const bool ended = progress.Ended;
  return {"",
          Row("Job:     " + title),
          Row("State:   " + progress.Text),
          Row(progress.Message.empty() ? std::string() : "Says:    " + first),
          Row(second.empty() ? std::string() : "         " + second),
          "-",
          !ended      ? Choice("Keep waiting (this window goes when it is printed)")
          : canResend ? Choice("Send this side again")
                      : Choice("Stop printing"),
          !ended      ? Choice("Cancel this job at the printer...")
          : canResend ? Choice("Stop printing")
                      : Row("  (this side is not kept to send it again)")};
}

// The question before a job is cancelled; true for YES.
bool ConfirmCancelJob(PrintScreens& s, const std::string& title) {
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = s.colours.ChooseAttr(12, 15);
  if (s.colours.ColourScreen == 0) palette[5] = 112;
  const int answer = s.windows.ShowMessage(
      10, " Cancel Job? ",
      {"Cancel " + title.substr(0, 40) + "?", "Sheets the printer has printed stay printed; the rest of",
       "this side is not printed, and the run stops."},
      MessageButtons::YesNo, kHelpPrinterQueue);
  palette[5] = s.colours.ChooseAttr(71, 15);
  return answer == 13;
}

enum class Decision { Wait, Cancel, Resend, Stop };

void CloseWindow(PrintScreens& s, ItemList& items, int sel) {
  int width = kWidth, maxRow = 0, split = 0, close = ListClose;
  std::string key;
  s.windows.ListBox(items, sel, width, maxRow, key, close, s.colours.Palette, split);
}

// What a chosen row means; a cancel is asked about first, with the window
// closed under the question (it is opened again after).
Decision Choose(PrintScreens& s, const JobWatch& job, const JobProgress& progress, ItemList& items, int sel,
                bool& closed) {
  if (progress.Ended && !job.CanResend()) return sel == kChoiceRow ? Decision::Stop : Decision::Wait;
  if (progress.Ended) {
    if (sel == kChoiceRow) return Decision::Resend;
    return sel == kOtherRow ? Decision::Stop : Decision::Wait;
  }
  if (sel != kOtherRow) return Decision::Wait;
  CloseWindow(s, items, sel);
  closed = true;
  return ConfirmCancelJob(s, job.Title()) ? Decision::Cancel : Decision::Wait;
}

}  // namespace

bool FollowJobWindow(PrintScreens& s, JobWatch& job) {
  auto& palette = s.colours.Palette;
  auto colours = [&] { palette[2] = palette[3] = s.colours.ChooseAttr(87, 7); };
  colours();
  JobProgress progress = job.Poll();
  double polledAt = s.con.Timer();
  int mode = ListOpen, sel = kChoiceRow;
  bool opened = false, cancelled = false, stopped = false;
  while (!progress.Completed && !stopped) {
    ItemList items = Items(job.Title(), progress, job.CanResend());
    s.con.Locate(kTop, kLeft);
    int width = kWidth, maxRow = 0, split = 0;
    std::string key;
    const bool opening = mode == ListOpen;
    s.windows.ListBox(items, sel, width, maxRow, key, mode, palette, split);
    // Centred in the frame as message boxes centre theirs.
    if (opening) s.con.PrintAt(kTitle, kTop, kLeft + (kWidth - static_cast<int>(kTitle.size()) + 4) / 2, palette[8]);
    opened = true;
    if (s.windows.ContextHelp) s.windows.ContextHelp(kHelpPrinterQueue, key);
    if (s.con.HungUp()) {
      cancelled = true;
      break;
    }
    // Esc, and Enter, Space or a double-click anywhere but on a choice
    // that acts, keep waiting.
    if (mode == ListChosen && key != "\x1b") {
      bool closed = false;
      switch (Choose(s, job, progress, items, sel, closed)) {
        case Decision::Cancel:
          cancelled = true;
          opened = false;
          break;
        case Decision::Resend:
          if (job.Resend()) progress = job.Poll();
          break;
        case Decision::Stop:
          stopped = true;
          break;
        case Decision::Wait:
          break;
      }
      if (cancelled) break;
      colours();
      sel = kChoiceRow;
      mode = closed ? ListOpen : ListRefresh;
      continue;
    }
    mode = ListRefresh;
    if (!progress.Ended && SecondsSince(s.con.Timer(), polledAt) >= kPollSeconds) {
      progress = job.Poll();
      polledAt = s.con.Timer();
    }
  }
  if (opened) {
    ItemList items = Items(job.Title(), progress, job.CanResend());
    CloseWindow(s, items, sel);
  }
  WaitMouseRelease(s.con);
  if (cancelled) job.Cancel();
  return !cancelled && progress.Completed;
}

}  // namespace tvx
