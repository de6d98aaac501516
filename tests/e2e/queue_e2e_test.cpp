// The Printer Queue window of the real program, following a side's job in a
// CUPS queue that is stopped: Enter, Esc and a double-click keep waiting;
// only the cancel choice and YES cancel the job at the scheduler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/testing/loopback_listener.h"
#include "settings/settings_file.h"
#include "tests/e2e/vterm_harness.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_readback.h"

namespace tvx::e2e {
namespace {

namespace fs = std::filesystem;

void Step(VtSession& s) { s.Settle(80, 2000); }
void Press(VtSession& s, VtKey key) {
  s.Key(key);
  Step(s);
}
void DoubleClick(VtSession& s, int row, int col) {
  s.Click(row, col);
  s.Click(row, col);
  Step(s);
}

struct QueueE2e : ::testing::Test {
  test::TempDir dir;
  fs::path prog = dir.Path() / "prog";
  fs::path docs = dir.Path() / "docs";
  host::LoopbackListener printer;
  const std::string queue = "TVXQUEUEE2E";

  void SetUp() override {
    if (std::getenv("CUPS_SERVER") == nullptr) GTEST_SKIP() << "needs the private scheduler (run through ctest)";
    fs::create_directories(prog);
    fs::create_directories(docs);
    fs::copy_file(TVX_PROGRAM, prog / "tarvenix");
    fs::permissions(prog / "tarvenix", fs::perms::owner_all);
    fs::copy_file(TVX_MANUAL, prog / "TARVENIX.DOC");
    Settings defaults;
    defaults.ApplyDefaults();
    SettingsRecord record = defaults.Record;
    record.ListArg1.fill(' ');
    std::copy_n("*.*", 3, record.ListArg1.begin());
    record.ListArg1On[0] = kCheckMark;
    const auto bytes = record.ToBytes();
    dir.Write("prog/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
    dir.Write("docs/LETTER.TXT", "Page 1\r\n\fPage 2\r\n\fPage 3\r\n");
    // A queue with a PDF driver, stopped by its administrator: the job waits.
    const std::string add = "lpadmin -p " + queue + " -E -v 'socket://127.0.0.1:" + std::to_string(printer.Port()) +
                            "/?snmp=false' -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null";
    ASSERT_EQ(std::system(add.c_str()), 0);
    ASSERT_EQ(std::system(("cupsdisable -r 'Toner being replaced' " + queue).c_str()), 0);
  }
  void TearDown() override {
    std::system(("cancel -a " + queue + " 2>/dev/null; cupsenable " + queue + " 2>/dev/null").c_str());
  }
  bool JobWaits() const { return !test::Output("lpstat -o " + queue).empty(); }
};

TEST_F(QueueE2e, EnterEscAndAStrayDoubleClickDoNotCancelTheJobTheConfirmedChoiceDoes) {
  VtOptions o;
  o.argv = {(prog / "tarvenix").string()};
  o.env = {{"TARVENIX_DRIVES", "C=" + docs.string() + ",D=" + prog.string()}, {"TARVENIX_LPT1", "cups:" + queue}};
  o.workdir = docs.string();
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue"));
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  Step(s);
  // Print, Print to Printer; the layout and code filter as they stand.
  s.Type("p", kVtAlt);
  ASSERT_TRUE(s.WaitForText("Print copy of Manual"));
  Step(s);
  s.Type("p");
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(5, 30, " Set Page Layout ")) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(6, 23, " Remove any Printer Control Codes? ")) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);
  // The rendered fronts are laid out: how many sheets to load.
  ASSERT_TRUE(s.WaitForText("Please load at least 2 sheets of paper into", 8000)) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText(" Printer Queue ", 8000)) << s.Screen();
  ASSERT_TRUE(s.WaitForText("pending - printer stopped: paused", 5000)) << s.Screen();
  EXPECT_TRUE(s.WaitForText("Says:    Toner being replaced", 5000)) << s.Screen();
  ASSERT_TRUE(JobWaits());

  Press(s, VtKey::Enter);
  Press(s, VtKey::Esc);
  DoubleClick(s, 14, 30);  // on "Keep waiting"
  DoubleClick(s, 10, 30);  // on the state
  s.Settle(600, 3000);     // a poll or two
  EXPECT_NE(s.Screen().find(" Printer Queue "), std::string::npos) << s.Screen();
  EXPECT_TRUE(JobWaits());

  // The choice, then NO: the job still waits; the choice again, then YES.
  Press(s, VtKey::Down);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText("Cancel LETTER.TXT - Side One?")) << s.Screen();
  Step(s);
  Press(s, VtKey::Esc);  // NO
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Cancel Job?") == std::string::npos; }, 5000)) << s.Screen();
  EXPECT_TRUE(JobWaits());
  Press(s, VtKey::Down);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText("Cancel LETTER.TXT - Side One?")) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);  // YES
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Cancel Job?") == std::string::npos; }, 5000)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find(" Printer Queue ") == std::string::npos; }, 5000)) << s.Screen();
  EXPECT_TRUE(s.WaitUntil([&] { return !JobWaits(); }, 5000))
      << test::Output("lpstat -o " + queue + "; lpstat -W completed -o " + queue) << s.Screen();
}

}  // namespace
}  // namespace tvx::e2e
