#include <gtest/gtest.h>

#include "engine/duplex_run.h"
#include "tests/engine/engine_test_util.h"

namespace tvx {
namespace {

using test::B;
using test::DefaultSettings;
using test::Rep;

struct RecordingHost : PrintHost {
  bool RefreshStatus(const RunFigures& f) override {
    refreshes.push_back(f);
    return cancelAtRefresh != static_cast<int>(refreshes.size());
  }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
  std::vector<RunFigures> refreshes;
  int cancelAtRefresh = 0;
};

struct Output {
  std::string side1, side2;
  RunResult result;
};

Output RunOn(const SettingsRecord& s, const std::string& doc, bool analyze = false) {
  StringSource source(doc);
  StringSink one, two;
  RecordingHost host;
  Output out;
  out.result = RunDocument(PrepareRun(s), source, static_cast<int64_t>(doc.size()), one, two, host, analyze);
  out.side1 = one.bytes;
  out.side2 = two.bytes;
  return out;
}

SettingsRecord Worked() {
  SettingsRecord s = DefaultSettings();
  s.ReformatDocument = -1;
  s.RemoveCodes = -1;
  return s;
}

const std::string kSetUp = B({18, 27, 51, 36, 10, 10, 10});
const std::string kClosing = B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});
const std::string kIbmPitch = B({18});

TEST(DuplexRun, WorkedStream) {
  const Output o = RunOn(Worked(), "AB\r\nCD\r\n");
  EXPECT_EQ(o.side1, kSetUp + Rep(10, ' ') + "AB\n\r" + Rep(10, ' ') + "CD\n\r" + Rep(58, '\n') + "\r" +
                         B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + kClosing);
  EXPECT_EQ(o.result.Outcome, RunOutcome::Finished);
  EXPECT_EQ(o.result.SheetCount(), 1);
}

TEST(DuplexRun, CodePassingModesStartEveryLineWithThePitch) {
  for (int translate : {0, -1}) {
    SettingsRecord s = Worked();
    s.RemoveCodes = static_cast<int16_t>(translate);
    s.TranslateCodes = static_cast<int16_t>(translate);
    const Output o = RunOn(s, "AB\r\nCD\r\n");
    EXPECT_EQ(o.side1, kSetUp + kIbmPitch + Rep(10, ' ') + "AB\n\r" + kIbmPitch + Rep(10, ' ') + "CD\n\r" +
                           Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
  }
}

TEST(DuplexRun, LastLineWithoutLineEndIsPrinted) {
  EXPECT_EQ(RunOn(Worked(), "AB\r\nCD").side1, RunOn(Worked(), "AB\r\nCD\r\n").side1);
  // Codes that only switch attributes back on after the last line are no line.
  SettingsRecord s = Worked();
  s.RemoveCodes = 0;
  const Output o = RunOn(s, "\x1b-\x01" "AB\n");
  EXPECT_EQ(o.side1, kSetUp + B({27, 45, 0}) + kIbmPitch + Rep(10, ' ') + B({27, 45, 1}) + "AB\n\r" +
                         Rep(59, '\n') + "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + B({27, 45, 1}) + kClosing);
}

}  // namespace
}  // namespace tvx
