#include "engine/print_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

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

struct ScriptedHost : EngineJobHost {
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
    if (onPrinterError) onPrinterError();
    return answerOk;
  }
  std::function<void()> onPrinterError;
  bool answerOk = false;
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
  bool ConfirmSide(Side side, const SheetCount& count) override {
    confirmed.push_back(SideNumber(side));
    counts.push_back(count.Text);
    return SideNumber(side) != cancelSide;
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
  // The work files of runs in OUT (SIDE1xxx.NEW, SIDE2xxx.NEW), in name order.
  std::vector<std::filesystem::path> WorkFiles() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "OUT", ec))
      if (e.path().extension() == ".NEW") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }
};

std::string Pages(int count) {
  std::string doc;
  for (int p = 1; p <= count; ++p) doc += "page " + std::to_string(p) + "\f";
  return doc;
}

TEST(DocumentNameTest, TheJobTitleTakesTheLastPartOfADosOrAHostPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\DOCS\\LETTER.TXT", "LETTER.TXT"},
      {"A:LETTER.TXT", "LETTER.TXT"},
      {"/home/ann/Letters: 2026/re: the offer.txt", "re: the offer.txt"},
      {"/home/ann/a\\b.txt", "a\\b.txt"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(DocumentName(path), name) << path;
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
    EXPECT_TRUE(WorkFiles().empty()) << c.what;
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
  EXPECT_TRUE(WorkFiles().empty());

  // Printed later, the instruction says what the pair holds.
  host.cancelAtRefresh = 0;
  ASSERT_EQ(Run(PrintFromFiles).Outcome, RunOutcome::Finished);
  EXPECT_EQ(host.counts[0], "8");
  EXPECT_EQ(ReadAll(printerFile), one.substr(5) + ReadAll(dir.Path() / "OUT/SIDE2.PRN"));
}

// A run killed part way through its document, by KILL and by TERM (which
// ends the process as it comes): the earlier pair is left whole.
TEST_F(PrintJobTest, ARunKilledPartWayLeavesTheEarlierPair) {
  std::string doc;
  for (int p = 1; p <= 800; ++p) doc += "page " + std::to_string(p) + "\r\n" + std::string(3000, 'x') + "\r\n\f";
  for (int signal : {SIGKILL, SIGTERM}) {
    dir.Write("DOC.TXT", doc);
    dir.Write("OUT/SIDE1.PRN", "    7earlier");
    dir.Write("OUT/SIDE2.PRN", "earlier");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As the program has it: TERM ends the process (the shell that started
      // the tests may have set it aside).
      std::signal(SIGTERM, SIG_DFL);
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGTERM);
      sigprocmask(SIG_UNBLOCK, &set, nullptr);
      struct Dying : ScriptedHost {
        explicit Dying(int s) : signal(s) {}
        bool RefreshStatus(const RunFigures&) override {
          if (++refreshes == 3000) raise(signal);  // 1.5 MB in: side files are written 512 KB at a time
          return true;
        }
        int signal;
      } dying(signal);
      JobRequest r;
      r.Mode = PrintToFiles;
      r.DocumentPath = "C:\\DOC.TXT";
      r.DocumentSize = static_cast<int64_t>(doc.size());
      r.SideDirectory = "C:\\OUT";
      RunEngineJob(*files, dying, settings, r);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    const std::vector<std::filesystem::path> left = WorkFiles();
    ASSERT_EQ(left.size(), 2u) << signal;
    EXPECT_GT(std::filesystem::file_size(left[0]), 100000u) << signal;
    EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN"), "    7earlier") << signal;
    EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE2.PRN"), "earlier") << signal;
    // A later run deletes what the killed one left, once no run holds it
    // and it is not brand new.
    for (const auto& file : left)
      std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    ASSERT_EQ(Run(PrintToFiles, "x\n").Outcome, RunOutcome::Finished);
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(ReadAll(dir.Path() / "OUT/SIDE1.PRN").substr(0, 5), "    1");
  }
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
  dir.MakeDir("OUT");
  const char* names[] = {"SIDE1.PRN", "SIDE2.PRN", "SIDES.TAG", "SIDE2000.NEW"};
  for (const char* name : names) {
    dir.Write(std::string("victim.") + name, "keep me");
    std::filesystem::create_symlink(dir.Path() / ("victim." + std::string(name)), dir.Path() / "OUT" / name);
  }
  const std::string doc = Pages(3);
  ASSERT_EQ(Run(PrintToFiles, doc).Outcome, RunOutcome::Finished);
  for (const char* name : names) EXPECT_EQ(ReadAll(dir.Path() / ("victim." + std::string(name))), "keep me") << name;
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "OUT/SIDE1.PRN"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "OUT/SIDES.TAG"));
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
    EXPECT_TRUE(WorkFiles().empty());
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

// The Print copy of Manual window's figures come from the manual itself,
// laid out as the manual prints, whatever the user's own layout.
TEST_F(PrintJobTest, ManualFiguresAreCountedFromTheManual) {
  settings.PitchCpi = 17;
  settings.ReformatDocument = -1;
  settings.TopMarginLines = 10;
  struct Case {
    std::string manual;
    int64_t pages, tractorSheets;  // sheets with the pull tractor's two blanks
  } cases[] = {
      {"A\r\n", 1, 3},
      {"A\r\n\fB\r\n\fC\r\n", 3, 4},
      {"A\r\n\fB\r\n\fC\r\n\fD\r\n", 4, 4},
      {std::string(66 * 2 + 10, '\n'), 3, 4},  // 66 lines to a page, without form feeds
  };
  for (const Case& c : cases) {
    dir.Write("MANUAL.DOC", c.manual);
    const ManualFigures f = CountManualPages(*files, settings, "C:\\MANUAL.DOC");
    EXPECT_EQ(f.Pages, c.pages) << testing::PrintToString(c.manual);
    EXPECT_EQ(f.TractorSheets, c.tractorSheets) << testing::PrintToString(c.manual);
    EXPECT_EQ(f.Sheets, (c.pages + 1) / 2) << testing::PrintToString(c.manual);
  }
  const ManualFigures none = CountManualPages(*files, settings, "C:\\NONE.DOC");
  EXPECT_EQ(none.Pages, 0);
  EXPECT_EQ(ManualText(none.Pages, none.Sheets).Lines[2], "You will need one sheet of paper for every two pages.");
  EXPECT_EQ(ManualText(55, 30).Lines[2], "You will need 30 sheets of paper to print all 55 pages.");
  EXPECT_EQ(CutSheetManualText(55, 28).Lines[1], "28 sheets of paper to print all 55 pages; the next window says");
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

// Pages of a side stream, each with the form feed that ends it.
std::vector<std::string> PagesOf(const std::string& stream) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff = stream.find('\f'); ff != std::string::npos; ff = stream.find('\f', ff + 1)) {
    pages.push_back(stream.substr(start, ff + 1 - start));
    start = ff + 1;
  }
  if (start < stream.size()) pages.push_back(stream.substr(start));
  return pages;
}

// Every page of the stream reached the printer whole, in order (pages the
// printer may have lost are there again later). Returns the bytes of the
// stream not found, 0 when nothing is missing.
size_t Missing(const std::string& stream, const std::string& received) {
  size_t at = 0, missing = 0;
  for (const std::string& page : PagesOf(stream)) {
    const size_t found = received.find(page, at);
    if (found == std::string::npos) {
      missing += page.size();
    } else {
      at = found + page.size();
    }
  }
  return missing;
}

// A printer on loopback that drops the connection, or stops reading for a
// while, at chosen byte counts on Side One and on Side Two: each time the
// user is asked, and after OK every page is there, in order.
TEST_F(PrintJobTest, LostConnectionsAreReportedAndResumeAtAPageThatWasCertainlyNotLost) {
  using host::LoopbackListener;
  using Kind = LoopbackListener::FaultKind;
  settings.ReformatDocument = -1;
  settings.RemoveCodes = 0;
  std::string doc;
  for (int p = 1; p <= 100; ++p) {
    if (p == 7)
      doc +=
          "\x1b"
          "E";  // bold from page 7 on, restored when a page is sent again
    for (int l = 1; l <= 50; ++l) doc += "page " + std::to_string(p) + " line " + std::to_string(l) + " text\r\n";
  }
  const auto [one, two] = Streams(doc);
  ASSERT_GT(one.size(), 60000u);
  struct Case {
    const char* what;
    std::vector<LoopbackListener::Fault> faults;
    int sideOneConnections;    // connections Side One takes
    int receiveBuffer = 4096;  // small, as a printer has: little is in flight
  } cases[] = {
      {"reset after 1,000 bytes", {{0, Kind::Reset, 1000}}, 2},
      {"reset after 30,000 bytes", {{0, Kind::Reset, 30000}}, 2},
      {"closed after 20,000 bytes", {{0, Kind::Close, 20000}}, 2},
      {"reset just before the end of Side One", {{0, Kind::Reset, one.size() - 40}}, 2},
      {"reset twice", {{0, Kind::Reset, 15000}, {1, Kind::Reset, 5000}}, 3},
      {"reset on Side Two", {{1, Kind::Reset, 12000}}, 1},
      {"closed at the end of Side Two", {{1, Kind::Close, two.size() - 10}}, 1},
      {"stall on Side One", {{0, Kind::Stall, 25000}}, 1},
      // The printer's memory takes the whole side; it is switched off
      // before it has printed it.
      {"whole side held in 4 MB, then reset", {{0, Kind::StallThenReset, 20000, 800}}, 2, 4 << 20},
      {"Side Two held, then reset", {{1, Kind::StallThenReset, 3000, 800}}, 1, 0},
  };
  for (const Case& c : cases) {
    LoopbackListener printer(c.receiveBuffer);
    printer.Plan(c.faults);
    Connect("socket://127.0.0.1:" + std::to_string(printer.Port()));
    host = ScriptedHost();
    host.answerOk = true;
    host.onPrinterError = [&] { printer.Resume(); };
    dir.MakeDir("OUT");
    const JobResult r = Run(PrintToPrinter, doc);
    EXPECT_EQ(r.Outcome, RunOutcome::Finished) << c.what;
    EXPECT_GE(host.printerErrors, static_cast<int>(c.faults.size())) << c.what;
    const size_t total =
        static_cast<size_t>(c.sideOneConnections) + (c.sideOneConnections == 1 && c.faults[0].Connection == 1 ? 2 : 1);
    const std::vector<std::string> got = printer.WaitForConnections(total, 10);
    ASSERT_EQ(got.size(), total) << c.what;
    std::string sideOne, sideTwo;
    for (size_t i = 0; i < got.size(); ++i) (static_cast<int>(i) < c.sideOneConnections ? sideOne : sideTwo) += got[i];
    EXPECT_EQ(Missing(one, sideOne), 0u) << c.what;
    EXPECT_EQ(Missing(two, sideTwo), 0u) << c.what;
    if (c.faults[0].Kind == Kind::Stall) {
      EXPECT_TRUE(sideOne == one) << c.what;  // a stall resends exactly
    } else if (c.sideOneConnections > 1) {
      // The printer took part of the side: the page sent again starts a
      // fresh sheet, whichever it is.
      EXPECT_EQ(got[1].substr(0, 1), "\f") << c.what;
    }
  }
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

namespace tvx {
namespace {

// The document is only read: the run holds it open for reading alone.
TEST_F(PrintJobTest, TheDocumentIsOpenedForReadingOnly) {
  struct Watching : ScriptedHost {
    bool RefreshStatus(const RunFigures& f) override {
      for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec).filename() != "DOC.TXT") continue;
        const std::string info = ReadAll(std::filesystem::path("/proc/self/fdinfo") / e.path().filename());
        const size_t at = info.find("flags:");
        if (at != std::string::npos) modes.push_back(std::stoi(info.substr(at + 6), nullptr, 8) & O_ACCMODE);
      }
      return ScriptedHost::RefreshStatus(f);
    }
    std::vector<int> modes;
  } watching;
  dir.MakeDir("OUT");
  dir.Write("DOC.TXT", Pages(3));
  JobRequest r;
  r.Mode = PrintToFiles;
  r.DocumentPath = "C:\\DOC.TXT";
  r.DocumentSize = 21;
  r.SideDirectory = "C:\\OUT";
  ASSERT_EQ(RunEngineJob(*files, watching, settings, r).Outcome, RunOutcome::Finished);
  ASSERT_FALSE(watching.modes.empty());
  for (int mode : watching.modes) EXPECT_EQ(mode, O_RDONLY);
}

}  // namespace
}  // namespace tvx
