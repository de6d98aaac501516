#include "app/batch_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "ui/cp437.h"

namespace tvx {

namespace {

// The answer to a prompt that cancels: a line starting with C or Q.
bool Cancels(const std::string& answer) {
  return !answer.empty() && (answer[0] == 'c' || answer[0] == 'C' || answer[0] == 'q' || answer[0] == 'Q');
}

}  // namespace

TerminalHost::TerminalHost(term::InputLines& in, std::ostream& out, std::ostream& err, bool progress)
    : in_(in), out_(out), err_(err), progress_(progress), start_(std::chrono::steady_clock::now()) {}

int TerminalHost::ElapsedSeconds() const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count());
}

bool TerminalHost::RefreshStatus(const RunFigures& f) {
  last_ = f;
  if (!progress_) return true;
  const int tenths = static_cast<int>(f.PercentDone() * 10);
  // At most a thousand redraws, however long the document.
  if (tenths == lastTenths_ && !f.Finished) return true;
  lastTenths_ = tenths;
  constexpr int kBar = 30;
  const int filled = tenths * kBar / 1000;
  err_ << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kBar - filled), '.')
       << "] " << PercentText(f) << "%  page " << f.PageNumber << "  side " << SideNumber(f.CurrentSide) << "   ";
  barShown_ = true;
  if (f.Finished) {
    err_ << "\n";
    barShown_ = false;
  }
  err_.flush();
  return true;
}

void TerminalHost::EndBar() {
  if (!barShown_) return;
  err_ << "\n";
  barShown_ = false;
}

bool TerminalHost::PrinterError() {
  EndBar();
  err_ << "A problem with your printer has been detected (check paper supply, paper path,\n"
          "ribbon, printer deselected, etc.). Press Enter to retry, or type C and Enter to cancel: ";
  err_.flush();
  std::string answer;
  return in_.ReadLine(answer) && !Cancels(answer);
}

bool TerminalHost::PrinterUnfinished() {
  EndBar();
  err_ << "The printer has been sent all of this side but has not said that it has finished it. Check that it\n"
          "is on line and printing. Press Enter to wait for it again, or type C and Enter to cancel: ";
  err_.flush();
  std::string answer;
  return in_.ReadLine(answer) && !Cancels(answer);
}

int64_t TerminalHost::ConnectionLost(const LostPages& lost) {
  EndBar();
  err_ << "The connection to the printer was lost. " << MissingPagesText(lost) << "\n";
  int64_t lastWhole = lost.Estimate;
  if (!in_.Terminal()) {
    err_ << "Printing goes on after page " << lastWhole << ", the last page certainly printed.\n";
  } else {
    for (;;) {
      err_ << "Type the last page that came out whole and Enter [" << lost.Estimate << "], or C and Enter to cancel: ";
      err_.flush();
      std::string answer;
      if (!in_.ReadLine(answer) || Cancels(answer)) return -1;
      if (answer.empty()) break;
      char* end = nullptr;
      const long long page = std::strtoll(answer.c_str(), &end, 10);
      if (end != answer.c_str() && *end == '\0' && page >= lost.Earliest && page <= lost.LastMissing) {
        lastWhole = page;
        break;
      }
      err_ << "Type a page from " << lost.Earliest << " to " << lost.LastMissing << ".\n";
    }
  }
  if (const std::string takeOut = TakeOutSheetsText(lost, lastWhole); !takeOut.empty()) err_ << takeOut << "\n";
  err_.flush();
  return lastWhole;
}

bool TerminalHost::Instruct(const PaperText& text, const std::string& prompt) {
  if (barShown_) {
    err_ << "\n";
    barShown_ = false;
  }
  std::string title = text.Title;
  while (!title.empty() && title.front() == ' ') title.erase(0, 1);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  out_ << "\n" << title << "\n\n";
  // The figures draw with CP437 lines.
  for (const std::string& line : text.Lines) out_ << (line == "-" ? "" : Cp437ToUtf8(line)) << "\n";
  if (prompt.empty()) {
    out_.flush();
    return true;
  }
  out_ << "\n" << prompt << " ";
  out_.flush();
  lastAnswer_.clear();
  if (!in_.ReadLine(lastAnswer_)) {
    out_ << "\n";
    return false;
  }
  return !Cancels(lastAnswer_);
}

bool TerminalHost::ConfirmSide(Side side, const SheetCount& count) {
  // The count comes from the file's header: only its digits reach the
  // terminal, never bytes that a crafted header could make into controls.
  SheetCount shown = count;
  for (char& c : shown.Text)
    if (c < '0' || c > '9') c = '?';
  const PaperText text = side == Side::One ? PrintSideOneFromFileText(shown) : PrintSideTwoText();
  return Instruct(text, "Press Enter to print Side " + std::string(side == Side::One ? "One" : "Two") +
                            ", or type C and Enter to cancel:");
}

bool TerminalHost::ConfirmFronts(const PaperText& text) {
  return Instruct(text, "Press Enter to print Side One, or type C and Enter to cancel:");
}

bool TerminalHost::ConfirmBacks(const PaperText& text) {
  return Instruct(text, "Press Enter to print Side Two, or type C and Enter to cancel:");
}

void TerminalHost::ShowFinishedStack(const PaperText& text) { Instruct(text, ""); }

bool TerminalHost::FollowJob(JobWatch& job) {
  if (barShown_) {
    err_ << "\n";
    barShown_ = false;
  }
  // Each new state once, as the spooler reports it; the texts come from the
  // spooler, so only printable characters reach the terminal.
  std::string shown;
  // Ctrl+C while the job waits in the queue cancels it there, as the
  // window's CANCEL does, rather than leaving it to print unattended.
  term::InterruptWatch interrupts;
  out_ << job.Title() << ": waiting for the printer; type C and Enter, or press Ctrl+C, to cancel the job\n";
  for (;;) {
    const JobProgress progress = job.Poll();
    std::string text = progress.Text;
    for (char& c : text)
      if (c < 32 || c > 126) c = '?';
    if (text != shown) {
      out_ << job.Title() << ": " << text << "\n";
      out_.flush();
      shown = text;
    }
    if (progress.Completed) return true;
    if (progress.Ended) return false;
    std::string line;
    const term::InputLines::Event event = in_.Wait(pollMilliseconds_, line);
    if (event == term::InputLines::Event::Line && !Cancels(line)) {
      // A script's answer to the next prompt; typed at a terminal while the
      // job prints, it must not answer the turning instruction unread.
      if (!in_.Terminal()) in_.PutBack(std::move(line));
    } else if (event != term::InputLines::Event::None) {
      interrupted_ = event == term::InputLines::Event::Interrupt;
      job.Cancel();
      out_ << job.Title() << ": cancelled\n";
      out_.flush();
      return false;
    }
  }
}

bool TerminalTestSheetHost::Ask(const PaperText& question, bool& yes) {
  for (;;) {
    if (!terminal_.Instruct(question, "Type Y or N and Enter (C cancels):")) return false;
    // Instruct took the line; it is asked again until it is Y or N.
    const std::string& answer = terminal_.LastAnswer();
    if (!answer.empty() && (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'n' || answer[0] == 'N')) {
      yes = answer[0] == 'y' || answer[0] == 'Y';
      return true;
    }
    out_ << "Please answer Y or N.\n";
  }
}

std::string WithThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return value < 0 ? "-" + digits : digits;
}

std::string PercentText(const RunFigures& f) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", f.PercentDone());
  return text;
}

std::string ClockText(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace tvx
