// A side sent to a printer whose connection is lost, or that holds the side
// without saying it has finished: what is asked, and what is sent again.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/run_io.h"

namespace tvx {
namespace {

// A port that loses its connection once the opening has taken `loseAt`
// bytes, reporting `certain` of them as received; closes as scripted.
struct ScriptLink : PrinterLink {
  enum class CloseResult { Finished, Unfinished, Lost };
  void Write(std::string_view data, int& status) override {
    if (openings.empty() || reopen) openings.emplace_back();
    reopen = false;
    std::string& now = openings.back();
    if (loseAt >= 0 && now.size() + data.size() > static_cast<size_t>(loseAt)) {
      const size_t took = static_cast<size_t>(loseAt) - now.size();
      now.append(data.substr(0, took));
      status = static_cast<int>(took);
      loseAt = -1;
      lost = true;
      reopen = true;
      return;
    }
    now.append(data);
    status = -1;
  }
  bool Lost(int64_t& c) override {
    c = certain;
    return std::exchange(lost, false);
  }
  int64_t Certain() override { return certainWhileSending; }
  bool Close() override {
    const CloseResult r = closes.empty() ? CloseResult::Finished : closes.front();
    if (!closes.empty()) closes.pop_front();
    lost = r == CloseResult::Lost;
    reopen = r != CloseResult::Unfinished;
    return r == CloseResult::Finished;
  }
  void Abandon() override { ++abandoned; }

  int64_t loseAt = -1, certain = 0, certainWhileSending = 0;
  bool lost = false, reopen = false;
  std::deque<CloseResult> closes;
  std::vector<std::string> openings;
  int abandoned = 0;
};

struct LossHost : EngineRunHost {
  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return true; }
  bool WaitingForPrinter(bool waiting) override {
    waits.push_back(waiting);
    return true;
  }
  bool PrinterUnfinished() override {
    ++unfinished;
    return waitAgain;
  }
  int64_t ConnectionLost(const LostPages& l) override {
    asked.push_back(l);
    return answer == kEstimate ? l.Estimate : answer;
  }
  static constexpr int64_t kEstimate = -2;
  int64_t answer = kEstimate;
  bool waitAgain = true;
  int unfinished = 0;
  std::vector<bool> waits;
  std::vector<LostPages> asked;
};

// Five pages of 100 bytes; page k (from 0) starts at 100 k and is put back
// in its modes by "<Rk>".
constexpr size_t kPage = 100;
std::string PageBytes(int k) {
  std::string page = "page " + std::to_string(k) + " ";
  page += std::string(kPage - 1 - page.size(), static_cast<char>('a' + k));
  return page + "\f";
}
std::string Restore(int k) { return "<R" + std::to_string(k) + ">"; }

std::string SendSide(PrinterSink& sink) {
  std::string all;
  for (int k = 0; k < 5; ++k) {
    if (k > 0) sink.PageStart(Restore(k));
    EXPECT_EQ(sink.Send(PageBytes(k)), SendStatus::Sent);
    all += PageBytes(k);
  }
  return all;
}

// Side One: document pages 1, 3, 5, 7, 9. The resend starts after the page
// the host names as the last whole one, on a fresh sheet once the printer
// took anything; a loss exactly at a page start resends that page, not
// the one before it.
TEST(PrinterSinkLoss, ResumesAfterTheLastWholePageOnAFreshSheet) {
  struct Case {
    const char* what;
    int64_t loseAt, certain, certainWhileSending, answer;
    LostPages expected;  // FirstMissing, LastMissing, Estimate, Earliest
    int resumePage;      // side page index sent again first
    bool formFeed;
  } cases[] = {
      {"certain up to a page start", 250, 200, 0, LossHost::kEstimate, {5, 5, 3, 0}, 2, true},
      {"certain up to a page start, nothing of it sent", 200, 200, 0, LossHost::kEstimate, {5, 5, 3, 0}, 2, true},
      {"lost early in the side", 50, 0, 0, LossHost::kEstimate, {1, 1, 0, 0}, 0, true},
      {"lost before the printer took a byte", 0, 0, 0, LossHost::kEstimate, {1, 1, 0, 0}, 0, false},
      {"the user saw a later page come out", 350, 100, 0, 5, {3, 7, 1, 0}, 3, true},
      {"the user saw an earlier page come out last", 350, 300, 0, 3, {7, 7, 5, 0}, 2, true},
      {"an even page is read as the one before it", 350, 300, 0, 4, {7, 7, 5, 0}, 2, true},
      {"nothing came out whole", 350, 300, 0, 0, {7, 7, 5, 0}, 0, true},
      {"earlier than the bytes kept", 450, 350, 150, 0, {7, 9, 5, 1}, 1, true},
      {"later than begun", 250, 100, 0, 99, {3, 5, 1, 0}, 2, true},
  };
  for (const Case& c : cases) {
    ScriptLink link;
    link.loseAt = c.loseAt;
    link.certain = c.certain;
    link.certainWhileSending = c.certainWhileSending;
    LossHost host;
    host.answer = c.answer;
    PrinterSink sink(link, host, "\f");
    sink.NumberPages(1, 2);
    const std::string all = SendSide(sink);
    ASSERT_EQ(host.asked.size(), 1u) << c.what;
    const LostPages& l = host.asked[0];
    EXPECT_EQ(l.FirstMissing, c.expected.FirstMissing) << c.what;
    EXPECT_EQ(l.LastMissing, c.expected.LastMissing) << c.what;
    EXPECT_EQ(l.Estimate, c.expected.Estimate) << c.what;
    EXPECT_EQ(l.Earliest, c.expected.Earliest) << c.what;
    ASSERT_EQ(link.openings.size(), 2u) << c.what;
    EXPECT_EQ(link.openings[0], all.substr(0, static_cast<size_t>(c.loseAt))) << c.what;
    const std::string prefix =
        c.formFeed ? "\f" + (c.resumePage > 0 ? Restore(c.resumePage) : std::string()) : std::string();
    EXPECT_EQ(link.openings[1], prefix + all.substr(kPage * static_cast<size_t>(c.resumePage))) << c.what;
  }
}

// The side is done only when the printer says so: each wait is shown and
// taken away; a printer that has not finished is asked about (wait again
// or cancel); a loss at the end is resumed as any other.
TEST(PrinterSinkLoss, FinishWaitsForThePrinterToHaveTheSide) {
  using R = ScriptLink::CloseResult;
  struct Case {
    const char* what;
    std::deque<R> closes;
    bool waitAgain;
    SendStatus result;
    int unfinished, lossesAsked, abandoned;
  } cases[] = {
      {"finished at once", {R::Finished}, true, SendStatus::Sent, 0, 0, 0},
      {"finished after two waits", {R::Unfinished, R::Unfinished, R::Finished}, true, SendStatus::Sent, 2, 0, 0},
      {"cancelled while it holds the side", {R::Unfinished}, false, SendStatus::Cancelled, 1, 0, 1},
      {"reset while it held the side", {R::Unfinished, R::Lost, R::Finished}, true, SendStatus::Sent, 1, 1, 0},
  };
  for (const Case& c : cases) {
    ScriptLink link;
    link.closes = c.closes;
    link.certain = 250;
    LossHost host;
    host.waitAgain = c.waitAgain;
    PrinterSink sink(link, host, "\f");
    sink.NumberPages(2, 2);
    const std::string all = SendSide(sink);
    EXPECT_EQ(sink.Finish(), c.result) << c.what;
    EXPECT_EQ(host.unfinished, c.unfinished) << c.what;
    EXPECT_EQ(host.asked.size(), static_cast<size_t>(c.lossesAsked)) << c.what;
    EXPECT_EQ(link.abandoned, c.abandoned) << c.what;
    // Every wait shown is taken away again.
    for (size_t i = 0; i + 1 < host.waits.size(); i += 2) {
      EXPECT_TRUE(host.waits[i]) << c.what;
      EXPECT_FALSE(host.waits[i + 1]) << c.what;
    }
    if (c.lossesAsked > 0) {
      // Side Two: pages 2, 4, 6 ...; 250 certain is within page 6.
      EXPECT_EQ(host.asked[0].FirstMissing, 6) << c.what;
      EXPECT_EQ(host.asked[0].LastMissing, 10) << c.what;
      ASSERT_EQ(link.openings.size(), 2u) << c.what;
      EXPECT_EQ(link.openings[1], "\f" + Restore(2) + all.substr(2 * kPage)) << c.what;
    }
  }
}

TEST(PrinterSinkLoss, SheetsToTakeOutAreThoseAfterTheLastWholePage) {
  const LostPages sideOne{57, 65, 55, 41, 63, 1, 2};
  const LostPages sideTwo{58, 58, 56, 0, 56, 2, 2};
  struct Case {
    LostPages lost;
    int64_t lastWhole;
    const char* text;
  } cases[] = {
      {sideOne, 55,
       "Take the sheets with pages 57 to 65 (sheets 29 to 33), and any blank sheet after them, out of the printed "
       "stack: those pages print again."},
      {sideOne, 63,
       "Take the sheet with page 65 (sheet 33), and any blank sheet after it, out of the printed stack: that page "
       "prints again."},
      // The last page begun is sent again however it came out.
      {sideOne, 65,
       "Take the sheet with page 65 (sheet 33), and any blank sheet after it, out of the printed stack: that page "
       "prints again."},
      {sideOne, 20,  // before the pages kept: after page 41
       "Take the sheets with pages 43 to 65 (sheets 22 to 33), and any blank sheet after them, out of the printed "
       "stack: those pages print again."},
      {sideTwo, 56,
       "Take the sheet with page 58 (sheet 29), and any blank sheet after it, out of the printed stack: that page "
       "prints again."},
      {sideTwo, 0,
       "Take the sheets with pages 2 to 58 (sheets 1 to 29), and any blank sheet after them, out of the printed "
       "stack: those pages print again."},
  };
  for (const Case& c : cases) EXPECT_EQ(TakeOutSheetsText(c.lost, c.lastWhole), c.text) << c.lastWhole;
  EXPECT_EQ(MissingPagesText(sideOne), "Pages 57 to 65 may not have printed.");
  EXPECT_EQ(MissingPagesText(sideTwo), "Page 58 may not have printed.");
}

}  // namespace
}  // namespace tvx
