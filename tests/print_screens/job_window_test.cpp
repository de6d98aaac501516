// The Printer Queue window on the in-memory screen.
#include "print_screens/job_window.h"

#include <gtest/gtest.h>

#include "print_screens/lost_window.h"
#include "print_screens/status_window.h"
#include "tests/settings_windows/window_fixture.h"
#include "ui/help_contexts.h"

namespace tvx {
namespace {

// A job whose state moves on at each poll, then stays at the last.
struct ScriptedJob : JobWatch {
  explicit ScriptedJob(std::vector<JobProgress> script) : states(std::move(script)) {}
  const std::string& Title() const override { return title; }
  JobProgress Poll() override {
    ++polls;
    return states[std::min(states.size() - 1, static_cast<size_t>(polls - 1))];
  }
  void Cancel() override { ++cancels; }
  bool CanResend() const override { return !afterResend.empty(); }
  bool Resend() override {
    ++resends;
    states = afterResend;
    polls = 0;
    return true;
  }
  std::string title = "LETTER.TXT - Side One";
  std::vector<JobProgress> states, afterResend;
  int polls = 0, cancels = 0, resends = 0;
};

JobProgress Pending(const std::string& text = "pending", const std::string& message = "") {
  return {false, false, text, message};
}
const JobProgress kCompleted{true, false, "completed", ""};

// Pending for about `seconds` (two polls a second), then completed.
std::vector<JobProgress> PendingFor(double seconds, JobProgress pending = Pending()) {
  std::vector<JobProgress> states(static_cast<size_t>(seconds * 2), pending);
  states.push_back(kCompleted);
  return states;
}

// The window's rows: job, state, the spooler's message, the choices.
constexpr int kJobRow = 9, kStateRow = 10, kSaysRow = 11, kWaitRow = 14, kCancelRow = 15;

struct JobWindowTest : test::WindowFixture {
  PrintScreens screens_{con, colours, windows};
  Display before = con.Screen();
  bool SawAnywhere(const std::string& text) const {
    for (const Display& d : screens)
      for (int r = 1; r <= Display::Rows; ++r)
        if (d.RowChars(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(JobWindowTest, ShowsEachStateAndTheSpoolersWordsUntilTheJobIsCompletedThenGoes) {
  ScriptedJob job({Pending(),
                   Pending("processing", "Filter failed; The printer may not exist or is unavailable at this time"),
                   kCompleted});
  EXPECT_TRUE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.cancels, 0);
  const Display* pending = LastWith("State:   pending ", kStateRow, 15);
  ASSERT_NE(pending, nullptr);
  // Centred: as many frame cells on either side, give or take one.
  EXPECT_EQ(pending->RowChars(8, 34, 48), " Printer Queue ");
  EXPECT_EQ(pending->RowChars(8, 13, 33), std::string(21, '\xCD'));
  EXPECT_EQ(pending->RowChars(8, 49, 70), std::string(22, '\xCD'));
  EXPECT_EQ(pending->RowChars(kJobRow, 15, 44), "Job:     LETTER.TXT - Side One");
  EXPECT_EQ(pending->RowChars(kWaitRow, 17, 28), "Keep waiting");
  EXPECT_EQ(pending->RowChars(kCancelRow, 17, 49), "Cancel this job at the printer...");
  // The messages as the spooler gives them, over two rows.
  EXPECT_NE(FirstWith("Says:    Filter failed; The printer may not exist or ", kSaysRow, 15), nullptr);
  EXPECT_NE(FirstWith("is unavailable at this time", kSaysRow + 1, 24), nullptr);
  EXPECT_EQ(con.Screen(), before);  // the window is gone
}

TEST_F(JobWindowTest, EnterSpaceEscAndStrayDoubleClicksKeepWaiting) {
  struct Case {
    const char* what;
    std::function<void(test::ScriptBackend&)> input;
  } cases[] = {
      {"Enter", [](test::ScriptBackend& b) { b.Wait(1).Key("\r").Wait(1).Key("\r"); }},
      {"Space", [](test::ScriptBackend& b) { b.Wait(1).Key(" "); }},
      {"Esc", [](test::ScriptBackend& b) { b.Wait(1).Key("\x1b").Wait(1).Key("\x1b"); }},
      {"a double-click on the waiting choice",
       [](test::ScriptBackend& b) { b.Wait(1).Click(kWaitRow, 30).Wait(0.2).Click(kWaitRow, 30); }},
      {"a double-click on the state",
       [](test::ScriptBackend& b) { b.Wait(1).Click(kStateRow, 30).Wait(0.2).Click(kStateRow, 30); }},
      {"a double-click outside", [](test::ScriptBackend& b) { b.Wait(1).Click(3, 5).Wait(0.2).Click(3, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedJob job(PendingFor(6, Pending("pending - printer stopped: media-jam")));
    c.input(backend);
    EXPECT_TRUE(FollowJobWindow(screens_, job));
    EXPECT_EQ(job.cancels, 0);
    EXPECT_TRUE(backend.Done());
    EXPECT_EQ(con.Screen(), before);
  }
}

TEST_F(JobWindowTest, CancellingTakesTheChoiceAndAYes) {
  ScriptedJob job(PendingFor(60));
  // The choice, then NO (Esc): the job is left to print.
  backend.Wait(1).Extended(80).Wait(0.5).Key("\r").Wait(0.5).Key("\x1b");
  // The choice again (a double-click on it), then YES.
  backend.Wait(1).Click(kCancelRow, 30).Wait(0.2).Click(kCancelRow, 30).Wait(0.5).Key("\r");
  EXPECT_FALSE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.cancels, 1);
  EXPECT_TRUE(SawAnywhere("Cancel LETTER.TXT - Side One?"));
  EXPECT_TRUE(SawAnywhere("Sheets the printer has printed stay printed; the rest of"));
  EXPECT_EQ(con.Screen(), before);
}

TEST_F(JobWindowTest, AJobThatEndsWithoutPrintingCanBeSentAgainOrStopped) {
  ScriptedJob job({Pending("processing"), {false, true, "aborted", "Filter failed"}});
  job.afterResend = {Pending("processing"), kCompleted};
  backend.Wait(2).Key("\r");  // Send this side again
  EXPECT_TRUE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.resends, 1);
  EXPECT_EQ(job.cancels, 0);
  EXPECT_NE(FirstWith("Send this side again", kWaitRow, 17), nullptr);
  EXPECT_NE(FirstWith("Says:    Filter failed", kSaysRow, 15), nullptr);

  ScriptedJob stopped({{false, true, "aborted", ""}});
  stopped.afterResend = {kCompleted};
  backend.Wait(1).Key("\x1b").Wait(1).Extended(80).Wait(0.5).Key("\r");  // Esc waits; Stop printing
  EXPECT_FALSE(FollowJobWindow(screens_, stopped));
  EXPECT_EQ(stopped.resends, 0);
  EXPECT_EQ(stopped.cancels, 0);
  EXPECT_EQ(con.Screen(), before);

  // A side that is not kept (a raw one) offers only to stop.
  screens.clear();
  ScriptedJob raw({{false, true, "aborted", ""}});
  backend.Wait(1).Key("\x1b").Wait(1).Key("\r");
  EXPECT_FALSE(FollowJobWindow(screens_, raw));
  EXPECT_EQ(raw.resends, 0);
  EXPECT_NE(FirstWith("Stop printing", kWaitRow, 17), nullptr);
  EXPECT_NE(FirstWith("(this side is not kept to send it again)", kCancelRow, 17), nullptr);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// F1 in each print-time window asks help for that window's own topic.
TEST_F(JobWindowTest, EachPrintWindowAsksHelpForItsOwnTopic) {
  struct Case {
    const char* window;
    std::function<void(PrintScreens&)> open;
    int topic;
  } cases[] = {
      {"Pause", [](PrintScreens& s) { PauseWindow(s); }, kHelpPause},
      {"Printer ERROR", [](PrintScreens& s) { PrinterErrorWindow(s); }, kHelpPrinterError},
      {"Printer Queue",
       [](PrintScreens& s) {
         // Esc keeps waiting: the job completes on its own.
         ScriptedJob job(PendingFor(3));
         FollowJobWindow(s, job);
       },
       kHelpPrinterQueue},
      {"Printer ERROR, side not finished", [](PrintScreens& s) { PrinterUnfinishedWindow(s); }, kHelpPrinterUnfinished},
      // F1 while the last whole page is typed in the field.
      {"Printer ERROR, connection lost",
       [](PrintScreens& s) {
         LostPages lost;
         lost.FirstMissing = 5, lost.LastMissing = 7, lost.Estimate = 3, lost.Earliest = 1, lost.Latest = 6;
         ConnectionLostWindow(s, lost);
       },
       kHelpConnectionLost},
  };
  for (const Case& c : cases) {
    std::vector<int> asked;
    windows.ContextHelp = [&](int topic, std::string& key) {
      if (key != ExtendedKey(kScanF1)) return;
      asked.push_back(topic);
      key.clear();
    };
    backend.Wait(0.5).Extended(kScanF1).Wait(0.5).Key("\x1b");
    c.open(screens_);
    EXPECT_EQ(asked, std::vector<int>{c.topic}) << c.window;
  }
}

}  // namespace
}  // namespace tvx
