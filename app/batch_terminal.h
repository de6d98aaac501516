#pragma once
// tarvenix-batch's side of a print job: progress on stderr, the paper
// instructions and the printer-error question on the terminal.
#include <chrono>
#include <iosfwd>
#include <string>

#include "engine/paper_texts.h"
#include "engine/print_job.h"
#include "engine/test_sheet.h"
#include "host/term/input_lines.h"

namespace tvx {

class TerminalHost : public EngineJobHost {
 public:
  // progress: draw a one-line progress bar on err.
  TerminalHost(term::InputLines& in, std::ostream& out, std::ostream& err, bool progress);

  bool RefreshStatus(const RunFigures& figures) override;
  bool CheckPause() override { return true; }
  bool PrinterError() override;
  bool PrinterUnfinished() override;
  // Says which pages may be missing and asks for the last whole one at a
  // terminal; without one it goes on after the last page certainly printed.
  int64_t ConnectionLost(const LostPages& lost) override;
  bool BeforeRun(PrintMode) override { return true; }
  bool ConfirmSide(Side side, const SheetCount& count) override;
  bool ConfirmFronts(const PaperText& text) override;
  bool ConfirmBacks(const PaperText& text) override;
  void ShowFinishedStack(const PaperText& text) override;
  // Shows each state of a spooler job until it is completed or ends. C and
  // Enter, the end of a terminal's input or Ctrl+C cancels the job in the
  // queue (Interrupted() then says whether it was Ctrl+C).
  bool FollowJob(JobWatch& job) override;
  bool Interrupted() const { return interrupted_; }

  // Shows a paper instruction and waits for Enter; false when the user
  // cancels (a line starting with C or Q, or the end of input). An empty
  // prompt shows the text and waits for nothing.
  bool Instruct(const PaperText& text, const std::string& prompt);
  // The line that answered the last Instruct.
  const std::string& LastAnswer() const { return lastAnswer_; }
  // Ends the progress bar's line before a message.
  void EndBar();
  int ElapsedSeconds() const;
  const RunFigures& LastFigures() const { return last_; }

 private:
  term::InputLines& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  bool barShown_ = false;
  int lastTenths_ = -1;
  int pollMilliseconds_ = 250;
  RunFigures last_;
  bool interrupted_ = false;
  std::string lastAnswer_;
  std::chrono::steady_clock::time_point start_;
};

// The test sheet's questions on the terminal: y or n and Enter; its jobs
// followed as a print's are.
class TerminalTestSheetHost : public TestSheetHost {
 public:
  TerminalTestSheetHost(TerminalHost& terminal, std::ostream& out) : terminal_(terminal), out_(out) {}
  bool Ask(const PaperText& question, bool& yes) override;
  bool Instruct(const PaperText& text) override {
    return terminal_.Instruct(text, "Press Enter to go on, or type C and Enter to cancel:");
  }
  bool FollowJob(JobWatch& job) override { return terminal_.FollowJob(job); }

 private:
  TerminalHost& terminal_;
  std::ostream& out_;
};

// "1,234,567"
std::string WithThousands(int64_t value);
// Percent done with one decimal.
std::string PercentText(const RunFigures& figures);
// "00:01:05"
std::string ClockText(int seconds);

}  // namespace tvx
