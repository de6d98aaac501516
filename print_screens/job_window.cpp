#include "print_screens/job_window.h"

#include <algorithm>

#include "ui/help_contexts.h"

namespace tvx {
namespace {

constexpr int kTop = 9, kLeft = 16, kWidth = 48;
const std::string kTitle = " Printer Queue ";
// The spooler is asked about the job this often.
constexpr double kPollSeconds = 0.5;

std::string Row(const std::string& label, const std::string& value) {
  std::string text = " " + label + value;
  if (text.size() > static_cast<size_t>(kWidth) - 1) text = text.substr(0, static_cast<size_t>(kWidth) - 4) + "...";
  return text + std::string(static_cast<size_t>(kWidth) - 1 - text.size(), ' ') + ChoiceMark;
}

}  // namespace

bool FollowJobWindow(PrintScreens& s, JobWatch& job) {
  auto& palette = s.colours.Palette;
  palette[2] = palette[3] = s.colours.ChooseAttr(87, 7);
  JobProgress progress = job.Poll();
  double polledAt = s.con.Timer();
  ItemList items = {"", Row("Job:   ", job.Title()), Row("State: ", progress.Text), "-", "                    CANCEL"};
  int mode = ListOpen;
  bool opened = false, cancelled = false;
  while (!progress.Completed && !progress.Ended) {
    items[2] = Row("State: ", progress.Text);
    s.con.Locate(kTop, kLeft);
    int sel = 4, width = kWidth, maxRow = 0, split = 0;
    std::string key;
    s.windows.ListBox(items, sel, width, maxRow, key, mode, palette, split);
    // Centred in the frame as message boxes centre theirs.
    if (!opened) s.con.PrintAt(kTitle, kTop, kLeft + (kWidth - static_cast<int>(kTitle.size()) + 4) / 2, palette[8]);
    opened = true;
    if (s.windows.ContextHelp) s.windows.ContextHelp(kHelpPrinterQueue, key);
    if (s.con.HungUp() || key == "\r" || key == "\x1b" || key == " " || mode == ListChosen) {
      cancelled = true;
      break;
    }
    mode = ListRefresh;
    if (SecondsSince(s.con.Timer(), polledAt) >= kPollSeconds) {
      progress = job.Poll();
      polledAt = s.con.Timer();
    }
  }
  if (opened) {
    int sel = 4, width = kWidth, maxRow = 0, split = 0, close = ListClose;
    std::string key;
    s.windows.ListBox(items, sel, width, maxRow, key, close, palette, split);
  }
  WaitMouseRelease(s.con);
  if (cancelled) job.Cancel();
  return !cancelled && progress.Completed;
}

}  // namespace tvx
