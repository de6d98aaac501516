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
  std::string title = "LETTER.TXT - Side One";
  std::vector<JobProgress> states;
  int polls = 0, cancels = 0;
};

struct JobWindowTest : test::WindowFixture {
  PrintScreens screens_{con, colours, windows};
  Display before = con.Screen();
};

TEST_F(JobWindowTest, ShowsEachStateUntilTheJobIsCompletedThenGoes) {
  ScriptedJob job({{false, false, "pending"}, {false, false, "processing"}, {true, false, "completed"}});
  EXPECT_TRUE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.cancels, 0);
  const Display* pending = LastWith("State: pending ", 11, 19);
  ASSERT_NE(pending, nullptr);
  // Centred: as many frame cells on either side (18 and 19 of the 52 columns).
  EXPECT_EQ(pending->RowChars(9, 34, 48), " Printer Queue ");
  EXPECT_EQ(pending->RowChars(9, 17, 33), std::string(17, '\xCD'));
  EXPECT_EQ(pending->RowChars(9, 49, 66), std::string(18, '\xCD'));
  EXPECT_EQ(pending->RowChars(10, 19, 46), "Job:   LETTER.TXT - Side One");
  EXPECT_EQ(pending->RowChars(13, 38, 43), "CANCEL");
  EXPECT_NE(FirstWith("State: processing", 11, 19), nullptr);
  EXPECT_EQ(con.Screen(), before);  // the window is gone
}

TEST_F(JobWindowTest, AStoppedPrinterShowsItsReasonAndCancelCancelsTheJob) {
  ScriptedJob job({{false, false, "pending - printer stopped: media-jam"}});
  backend.Wait(2).Key("\r");
  EXPECT_FALSE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.cancels, 1);
  EXPECT_NE(FirstWith("State: pending - printer stopped: media-jam", 11, 19), nullptr);
  EXPECT_GE(job.polls, 4);  // asked again about twice a second while it waited
  EXPECT_LE(job.polls, 6);
  EXPECT_EQ(con.Screen(), before);
}

TEST_F(JobWindowTest, AJobThatEndsWithoutPrintingIsNotCompleted) {
  ScriptedJob job({{false, false, "processing"}, {false, true, "aborted"}});
  EXPECT_FALSE(FollowJobWindow(screens_, job));
  EXPECT_EQ(job.cancels, 0);
  EXPECT_EQ(con.Screen(), before);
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
         ScriptedJob job({{false, false, "pending"}});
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
