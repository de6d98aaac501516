#include "engine/print_job.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/document_entry.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "host/testing/loopback_listener.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"

namespace tvx {
namespace {

using test::DefaultSettings;
using test::ReadAll;
using test::TempDir;

struct ScriptedHost : JobHost {
  // cancelAtRefresh > 0: the pause at that refresh is answered with CANCEL.
  bool RefreshStatus(const RunFigures&) override { return ++refreshes != cancelAtRefresh; }
  int refreshes = 0;
  int cancelAtRefresh = 0;
  // cancelAtPause > 0: the pause at that check between side-file pieces is
  // answered with CANCEL.
  bool CheckPause() override { return ++pauses != cancelAtPause; }
  int pauses = 0;
  int cancelAtPause = 0;
  bool PrinterError() override {
    ++printerErrors;
    return false;
  }
  bool BeforeRun(PrintMode) override { return proceed; }
  bool ResolvePitchCode(SettingsRecord& settings) override {
    ++setupWindows;
    if (!fixPitch) return false;
    settings.Code12Pitch = {27, 77, 0};
    settings.PaperHeightHundredths = 1400;  // does not reach the run
    return true;
  }
  bool fixPitch = true;
  int setupWindows = 0;
  bool ConfirmSide(int side, const SheetCount& count) override {
    confirmed.push_back(side);
    counts.push_back(count.Text);
    return side != cancelSide;
  }
  bool proceed = true;
  int cancelSide = 0;
  int printerErrors = 0;
  std::vector<int> confirmed;
  std::vector<std::string> counts;
};

// Drive C: over a temporary directory, LPT1 appending to a file in it.
class PrintJobTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string printerFile = dir.Str() + "/lpt1.out";
  std::unique_ptr<FileServices> files;
  ScriptedHost host;
  SettingsRecord settings = DefaultSettings();

  void SetUp() override { Connect("file:" + printerFile); }
  void Connect(const std::string& destination) {
    files.reset();
    files = std::make_unique<FileServices>(
        std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
        std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 0.2));
  }
  JobResult Run(PrintMode mode, const std::string& document = "", const std::string& sideDir = "C:\\OUT") {
    JobRequest r;
    r.Mode = mode;
    r.DocumentPath = "C:\\DOC.TXT";
    r.DocumentSize = static_cast<int64_t>(document.size());
    r.SideDirectory = sideDir;
    if (mode != PrintFromFiles) dir.Write("DOC.TXT", document);
    return RunEngineJob(*files, host, settings, r);
  }
  // The two streams as the engine builds them in memory.
  std::pair<std::string, std::string> Streams(const std::string& document) {
    StringSource source(document);
    StringSink one, two;
    RunDocument(PrepareRun(settings), source, static_cast<int64_t>(document.size()), one, two, host, false);
    return {one.bytes, two.bytes};
  }
  bool Exists(const std::string& relative) { return std::filesystem::exists(dir.Path() / relative); }
};

std::string Pages(int count) {
  std::string doc;
  for (int p = 1; p <= count; ++p) doc += "page " + std::to_string(p) + "\f";
  return doc;
}

TEST_F(PrintJobTest, PrintToTwoFilesWritesTheSheetCountAndBothStreams) {
  dir.MakeDir("OUT");
  const std::string doc = "page 1\n\fpage 2\n\fpage 3\n\fpage 4\n\fpage 5\n";
  const JobResult r = Run(PrintToFiles, doc);
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(r.Sheets, 3);
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"), "    3" + one);
  EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE2.PRN"), two);
  EXPECT_NE(one.find("page 5"), std::string::npos);
  EXPECT_EQ(two.find("page 5"), std::string::npos);
  EXPECT_NE(two.find("page 4"), std::string::npos);

  // ... and they print later from the files, Side One after its header.
  const JobResult again = Run(PrintFromFiles);
  ASSERT_EQ(again.Outcome, RunOutcome::Finished) << again.Message;
  EXPECT_EQ(host.confirmed, (std::vector<int>{1, 2}));
  EXPECT_EQ(host.counts[0], "3");
  EXPECT_EQ(ReadAll(printerFile), one + two);
}

TEST_F(PrintJobTest, PrintToPrinterSendsSideOneThenSideTwoAndRemovesTheSideFiles) {
  dir.Write("OUT/SIDE1.PRN", "old");
  dir.Write("OUT/SIDE2.PRN", "old");
  const std::string doc = Pages(3);
  const JobResult r = Run(PrintToPrinter, doc);
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(ReadAll(printerFile), one + two);
  EXPECT_EQ(host.confirmed, (std::vector<int>{2}));
  EXPECT_FALSE(Exists("OUT/SIDE1.PRN"));
  EXPECT_FALSE(Exists("OUT/SIDE2.PRN"));
}

TEST_F(PrintJobTest, CancelBeforeSideTwoPrintsSideOneOnly) {
  dir.MakeDir("OUT");
  host.cancelSide = 2;
  const std::string doc = Pages(2);
  EXPECT_EQ(Run(PrintToPrinter, doc).Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(ReadAll(printerFile), Streams(doc).first);
  EXPECT_FALSE(Exists("OUT/SIDE2.PRN"));
}

TEST_F(PrintJobTest, SideFilesThatCannotBeMadeStopTheRunBeforeAnythingIsPrinted) {
  for (PrintMode mode : {PrintToPrinter, PrintToFiles}) {
    const JobResult r = Run(mode, Pages(2), "C:\\MISSING");
    EXPECT_EQ(r.Outcome, RunOutcome::Failed);
    EXPECT_NE(r.Message.find("SIDE"), std::string::npos) << r.Message;
    EXPECT_FALSE(Exists("lpt1.out"));
  }
}

TEST_F(PrintJobTest, AnalyzeCreatesNoFile) {
  dir.MakeDir("OUT");
  const JobResult r = Run(AnalyzeOnly, Pages(4));
  EXPECT_EQ(r.Outcome, RunOutcome::Finished);
  EXPECT_EQ(r.Figures.PageNumber, 5);  // the final form feed begins page 5
  EXPECT_EQ(r.Sheets, 3);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));
  EXPECT_FALSE(Exists("lpt1.out"));
}

TEST_F(PrintJobTest, ARunThatMakesNoNewPairLeavesTheEarlierPairAsItWas) {
  const std::string earlier1 = "    2earlier side one", earlier2 = "earlier side two";
  struct Case {
    const char* what;
    bool proceed;   // OK in the Print to Two Files window
    bool document;  // the document exists
    bool fixPitch;  // Printer Setup gives the Custom printer its code
    RunOutcome outcome;
  } cases[] = {
      {"CANCEL in the Print to Two Files window", false, true, true, RunOutcome::Cancelled},
      {"a document that cannot be read", true, false, true, RunOutcome::Failed},
      {"CANCEL in the printer setup check", true, true, false, RunOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    dir.Write("OUT/SIDE1.PRN", earlier1);
    dir.Write("OUT/SIDE2.PRN", earlier2);
    host.proceed = c.proceed;
    host.fixPitch = c.fixPitch;
    settings = DefaultSettings();
    if (!c.fixPitch) {
      settings.PrinterKind = 1;
      settings.PitchCpi = 12;
    }
    JobRequest r;
    r.Mode = PrintToFiles;
    r.DocumentPath = c.document ? "C:\\DOC.TXT" : "C:\\GONE.TXT";
    r.DocumentSize = 10;
    r.SideDirectory = "C:\\OUT";
    dir.Write("DOC.TXT", Pages(3));
    EXPECT_EQ(RunEngineJob(*files, host, settings, r).Outcome, c.outcome) << c.what;
    EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"), earlier1) << c.what;
    EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE2.PRN"), earlier2) << c.what;
    EXPECT_FALSE(Exists("OUT/SIDE1.NEW")) << c.what;
    EXPECT_FALSE(Exists("OUT/SIDE2.NEW")) << c.what;
  }
}

TEST_F(PrintJobTest, ACancelledRunKeepsItsPartialPairMarkedWithThePagesItHolds) {
  dir.Write("OUT/SIDE1.PRN", "    9earlier");
  dir.Write("OUT/SIDE2.PRN", "earlier");
  std::string doc;
  for (int p = 1; p <= 40; ++p) doc += "page " + std::to_string(p) + "\r\n" + std::string(2000, 'x') + "\r\n\f";
  host.cancelAtRefresh = 56;  // a block of 512 bytes each: during page 15
  const JobResult r = Run(PrintToFiles, doc);
  EXPECT_EQ(r.Outcome, RunOutcome::Cancelled);
  ASSERT_EQ(r.Figures.PageNumber, 15);
  const std::string one = ReadAll(dir.Path() / "OUT/SIDE1.PRN");
  EXPECT_EQ(one.substr(0, 5), "P  15");
  EXPECT_NE(one.find("page 13"), std::string::npos);
  EXPECT_EQ(one.find("page 17"), std::string::npos);
  EXPECT_NE(ReadAll(dir.Path() / "OUT/SIDE2.PRN").find("page 14"), std::string::npos);
  EXPECT_FALSE(Exists("OUT/SIDE1.NEW"));

  // Printed later, the instruction says what the pair holds.
  host.cancelAtRefresh = 0;
  ASSERT_EQ(Run(PrintFromFiles).Outcome, RunOutcome::Finished);
  EXPECT_EQ(host.counts[0], "8");
  EXPECT_EQ(ReadAll(printerFile), one.substr(5) + ReadAll(dir.Path() / "OUT/SIDE2.PRN"));
}

TEST(SideFileHeader, CountsAndPartialPairsReadBack) {
  struct Case {
    std::string header;
    std::string text;
    int value;
    bool partial;
    int pages;
  } cases[] = {
      {"    3", "3", 3, false, 0},     {"99999", "99999", 99999, false, 0}, {"    0", "0", 0, false, 0},
      {"     ", "", 0, false, 0},      {"  12x", "12x", 12, false, 0},      {"P  15", "8", 8, true, 15},
      {"P   1", "1", 1, true, 1},      {"P9999", "5000", 5000, true, 9999}, {"P 1x2", "P 1x2", 0, false, 0},
      {"P    ", "P    ", 0, false, 0},
  };
  for (const Case& c : cases) {
    const SheetCount got = ReadSheetCount(c.header);
    EXPECT_EQ(got.Text, c.text) << c.header;
    EXPECT_EQ(got.Value, c.value) << c.header;
    EXPECT_EQ(got.Partial, c.partial) << c.header;
    EXPECT_EQ(got.Pages, c.pages) << c.header;
  }
  EXPECT_EQ(PartialPairField(15), "P  15");
  EXPECT_EQ(PartialPairField(123456), "P9999");
  EXPECT_EQ(ReadSheetCount(PartialPairField(7)).Pages, 7);
}

TEST_F(PrintJobTest, SideFilesAreNeverWrittenThroughSymbolicLinks) {
  dir.Write("victim1", "keep me");
  dir.Write("victim2", "keep me too");
  dir.MakeDir("OUT");
  std::filesystem::create_symlink(dir.Path() / "victim1", dir.Path() / "OUT/SIDE1.PRN");
  std::filesystem::create_symlink(dir.Path() / "victim2", dir.Path() / "OUT/SIDE2.NEW");
  const std::string doc = Pages(3);
  ASSERT_EQ(Run(PrintToFiles, doc).Outcome, RunOutcome::Finished);
  EXPECT_EQ(ReadAll(dir.Path() / "victim1"), "keep me");
  EXPECT_EQ(ReadAll(dir.Path() / "victim2"), "keep me too");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "OUT/SIDE1.PRN"));
  EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"), "    2" + Streams(doc).first);
}

TEST_F(PrintJobTest, ADocumentThatShrinksWhileItPrintsStopsTheRunWithAMessage) {
  dir.Write("OUT/SIDE1.PRN", "    1earlier");
  dir.Write("OUT/SIDE2.PRN", "earlier");
  for (PrintMode mode : {PrintToFiles, PrintToPrinter, AnalyzeOnly}) {
    JobRequest r;
    r.Mode = mode;
    r.DocumentPath = "C:\\DOC.TXT";
    r.DocumentSize = 5000;  // the size when the run began
    r.SideDirectory = "C:\\OUT";
    dir.Write("DOC.TXT", Pages(3));
    const JobResult result = RunEngineJob(*files, host, settings, r);
    EXPECT_EQ(result.Outcome, RunOutcome::Failed) << mode;
    EXPECT_EQ(result.Message, "C:\\DOC.TXT changed while it was being printed") << mode;
    EXPECT_TRUE(result.RunBegan);
    EXPECT_FALSE(Exists("OUT/SIDE1.NEW"));
    EXPECT_FALSE(Exists("OUT/SIDE2.NEW"));
    if (mode == PrintToFiles) {
      EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"), "    1earlier");
    }
  }
  EXPECT_EQ(host.confirmed, std::vector<int>{});  // Side Two was not printed
}

// A document whose reads fail (memory at address 0 cannot be read) fails the
// run with the file's name, rather than ending it as if the file had ended.
TEST_F(PrintJobTest, ADocumentThatCannotBeReadFailsTheRunNamingIt) {
  std::filesystem::create_symlink("/proc/self/mem", dir.Path() / "DOC.TXT");
  dir.MakeDir("OUT");
  for (PrintMode mode : {PrintToFiles, PrintToPrinter, AnalyzeOnly}) {
    JobRequest r;
    r.Mode = mode;
    r.DocumentPath = "C:\\DOC.TXT";
    r.DocumentSize = 5000;
    r.SideDirectory = "C:\\OUT";
    const JobResult result = RunEngineJob(*files, host, settings, r);
    EXPECT_EQ(result.Outcome, RunOutcome::Failed) << mode;
    EXPECT_EQ(result.Message.rfind("Cannot read C:\\DOC.TXT: ", 0), 0u) << mode << ": [" << result.Message << "]";
    EXPECT_FALSE(Exists("OUT/SIDE1.PRN"));
  }
  EXPECT_EQ(host.confirmed, std::vector<int>{});

  // So does a side file that cannot be read while it prints.
  dir.Write("OUT/SIDE1.PRN", "    1side one");
  std::filesystem::create_symlink("/proc/self/mem", dir.Path() / "OUT/SIDE2.PRN");
  const JobResult later = Run(PrintFromFiles);
  EXPECT_EQ(later.Outcome, RunOutcome::Failed);
  EXPECT_EQ(later.Message.rfind("Cannot read C:\\OUT\\SIDE2.PRN: ", 0), 0u) << later.Message;
}

TEST_F(PrintJobTest, PrintFromMissingFilesIsReported) {
  const JobResult r = Run(PrintFromFiles);
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_NE(r.Message.find("SIDE1.PRN"), std::string::npos);
  EXPECT_TRUE(host.confirmed.empty());
}

TEST_F(PrintJobTest, ACancelledSideLeavesThePrinterAtTheTopOfAFormWithItsModesOff) {
  // Compressed print, 8 lines per inch; pages long enough that the printer
  // has taken part of Side One when the pause is cancelled.
  dir.MakeDir("OUT");
  settings.PitchCpi = 17;
  settings.LinesPerInch = 8;
  std::string doc;
  for (int p = 1; p <= 40; ++p) doc += "page " + std::to_string(p) + "\r\n" + std::string(6000, 'x') + "\r\n\f";
  host.cancelAtRefresh = 300;
  EXPECT_EQ(Run(PrintToPrinter, doc).Outcome, RunOutcome::Cancelled);
  const PrinterCodeSet codes = PrepareRun(settings).Codes;
  const std::string tail =
      codes.Pitch10 + codes.Spacing6Lpi + codes.UnderlineOff + codes.BoldOff + "\r" + codes.FormFeed + "\r";
  // 10 pitch (compressed off), 6 lines per inch, underline off, bold off,
  // then the form feed.
  EXPECT_EQ(tail, std::string("\x12\x1b"
                              "3$\x1b-\x00\x1b"
                              "F\r\f\r",
                              12));
  const std::string printed = ReadAll(printerFile);
  ASSERT_GT(printed.size(), tail.size());
  const std::string sent = printed.substr(0, printed.size() - tail.size());
  EXPECT_EQ(printed.substr(sent.size()), tail);
  const std::string one = Streams(doc).first;
  EXPECT_GT(sent.size(), 0u);
  EXPECT_LT(sent.size(), one.size());
  EXPECT_EQ(one.substr(0, sent.size()), sent);  // an exact prefix of Side One, then the tail
  EXPECT_FALSE(Exists("OUT/SIDE2.PRN"));
}

TEST_F(PrintJobTest, ASideFileCancelledPartWayEndsWithTheClosingStringAndAFormFeed) {
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "line " + std::to_string(i) + "\n\r";
  dir.Write("OUT/SIDE1.PRN", "    1" + body);
  dir.Write("OUT/SIDE2.PRN", "two");
  host.cancelAtPause = 3;
  EXPECT_EQ(Run(PrintFromFiles).Outcome, RunOutcome::Cancelled);
  const std::string tail(
      "\x12\x1b"
      "3$\x1b-\x00\x1b"
      "F\r\f\r",
      12);
  const std::string printed = ReadAll(printerFile);
  ASSERT_GT(printed.size(), tail.size());
  const std::string sent = printed.substr(0, printed.size() - tail.size());
  EXPECT_EQ(printed.substr(sent.size()), tail);
  EXPECT_GT(sent.size(), 0u);
  EXPECT_EQ(body.substr(0, sent.size()), sent);
  EXPECT_EQ(host.confirmed, (std::vector<int>{1}));
}

TEST_F(PrintJobTest, PrinterThatRefusesDataAsksAndCancelRemovesTheSideFiles) {
  Connect("file:/dev/full");
  dir.MakeDir("OUT");
  EXPECT_EQ(Run(PrintToPrinter, Pages(2)).Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(host.printerErrors, 1);
  EXPECT_FALSE(Exists("OUT/SIDE2.PRN"));
}

TEST_F(PrintJobTest, ManualUsesTheFixedLayout) {
  dir.MakeDir("OUT");
  settings.PitchCpi = 17;
  settings.ReformatDocument = -1;
  const JobResult r = Run(PrintManual, "A\n");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(ReadAll(printerFile), std::string(12, ' ') + "A\n\r" + std::string(65, '\n') + "\r\r\r" + "\r");
}

TEST_F(PrintJobTest, EachSideIsOneJobOnAnAppSocketPrinter) {
  host::LoopbackListener printer;
  Connect("socket://127.0.0.1:" + std::to_string(printer.Port()));
  dir.MakeDir("OUT");
  settings.RemoveCodes = 0;  // as-is: the document's own codes go through
  const std::string doc =
      "\x1b"
      "E" +
      Pages(3) + std::string("\x00\x01\x7f\xff", 4);
  ASSERT_EQ(Run(PrintToPrinter, doc).Outcome, RunOutcome::Finished);
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(printer.WaitForConnections(2, 10), (std::vector<std::string>{one, two}));
}

TEST_F(PrintJobTest, CustomPrinterWithoutPitchCodeIsSetUpBeforeTheDocumentIsRead) {
  dir.MakeDir("OUT");
  settings.PrinterKind = 1;
  settings.PitchCpi = 12;
  const JobResult r = Run(PrintToFiles, "x\n");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(host.setupWindows, 1);
  // The new code is used; the page is still 66 lines long.
  EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE2.PRN"), test::B({27, 77}) + "\r");
  EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"),
            "    1" + test::B({27, 77, 27, 77}) + std::string(10, ' ') + "x\n\r" + std::string(65, '\n') + "\r\r\r");

  host.fixPitch = false;
  EXPECT_EQ(Run(PrintToPrinter, "x\n").Outcome, RunOutcome::Cancelled);
  EXPECT_FALSE(Exists("OUT/SIDE2.PRN"));
  EXPECT_FALSE(Exists("lpt1.out"));
}

TEST(DocumentEntry, SizesOfTenMillionBytesAndMoreAreReadWhole) {
  std::string entry = "LETTER.TXT";
  WriteEntrySize(entry, 1234);
  EXPECT_EQ(entry, "LETTER.TXT" + std::string(8, ' ') + "1234");
  EXPECT_EQ(EntryDocumentSize(entry), 1234);
  WriteEntrySize(entry, 9999999);
  EXPECT_EQ(entry.substr(15, 7), "9999999");
  WriteEntrySize(entry, 123456789);
  EXPECT_EQ(entry.substr(12), " 123456789");
  EXPECT_EQ(EntryDocumentSize(entry), 123456789);
  WriteEntrySize(entry, 9876543210);
  EXPECT_EQ(EntryDocumentSize(entry), 9876543210);
  EXPECT_EQ(EntryFileName(entry), "LETTER.TXT");
}

}  // namespace
}  // namespace tvx
