// Print to Printer on a port that takes rendered pages (pdf:DIR): the PDF
// of each side in the order and turn of the paper path, and the windows
// of a cut-sheet run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "engine/print_job.h"
#include "engine/test_sheet.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "render/virtual_printer.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::TempDir;

struct CutSheetHost : EngineJobHost {
  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
  bool BeforeRun(PrintMode) override { return true; }
  bool ConfirmSide(Side side, const SheetCount&) override {
    events.push_back("side " + std::to_string(SideNumber(side)));
    return true;
  }
  bool ConfirmFronts(const PaperText& text) override {
    events.push_back("fronts");
    frontsText = text.Lines;
    return true;
  }
  bool ConfirmBacks(const PaperText& text) override {
    events.push_back("backs");
    backsText = text.Lines;
    return !cancelBacks;
  }
  void ShowFinishedStack(const PaperText&) override { events.push_back("finished"); }
  std::vector<std::string> events;
  std::vector<std::string> frontsText, backsText;
  bool cancelBacks = false;
};

// The page number each page of a PDF carries ("Page N" at its foot), 0 for
// a page without one.
std::vector<int> PageNumbers(const std::string& pdf) { return test::NumbersAfter(pdf, "Page "); }

// The line (at 6 an inch from the top) of a page's "Page N": near the foot
// on an upright page, near the head on a turned one.
int PageNumberLine(const std::string& pdf, int page) {
  for (const test::Word& w : test::Words(pdf, page, 0))
    if (w.Text == "Page") return w.Line;
  return -1;
}

class RenderedPrintTest : public ::testing::Test {
 protected:
  TempDir dir;
  CutSheetHost host;
  SettingsRecord settings = test::DefaultSettings();
  PaperPath path;

  void SetUp() override {
    settings.ReformatDocument = -1;
    settings.AutoPageNumbers = -1;
    dir.MakeDir("OUT");
    dir.MakeDir("PDF");
  }
  JobResult Print(int pages, const std::string& destination) {
    std::string document;
    for (int p = 1; p <= pages; ++p)
      document += (p > 1 ? "\f" : "") + std::string("Text ") + std::to_string(p) + "\r\n";
    return PrintDocument(document, destination);
  }
  JobResult PrintDocument(const std::string& document, const std::string& destination) {
    FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                       std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 0.2));
    dir.Write("DOC.TXT", document);
    JobRequest r;
    r.Mode = PrintToPrinter;
    r.DocumentPath = "C:\\DOC.TXT";
    r.DocumentSize = static_cast<int64_t>(document.size());
    r.SideDirectory = "C:\\OUT";
    r.Path = path;
    return RunEngineJob(files, host, settings, r);
  }
  std::string Pdf(int side) { return (dir.Path() / "PDF" / ("SIDE" + std::to_string(side) + ".PDF")).string(); }
};

TEST_F(RenderedPrintTest, TheSidesGoInTheOrderAndTurnOfThePaperPath) {
  // The orders the paper stack model proves (paper_path_test) are the ones
  // the jobs carry: stored path, destination options over it.
  struct Case {
    int pages;
    PaperPath stored;
    std::string options;
    std::vector<int> side1, side2;  // the page numbers of each PDF in order
    bool turned;
  } cases[] = {
      {5, {}, "", {5, 3, 1}, {4, 2}, false},
      {4, {}, "", {3, 1}, {4, 2}, false},
      {5, {}, "?faceup", {5, 3, 1}, {2, 4}, false},
      {5, {true, false, false}, "", {5, 3, 1}, {2, 4}, false},
      {5, {true, false, false}, "?facedown,upperside", {1, 3, 5}, {4, 2}, false},
      {4, {false, true, false}, "?faceup,rotate", {1, 3}, {2, 4}, true},
      {4, {false, false, true}, "", {3, 1}, {4, 2}, true},
      {4, {false, false, true}, "?norotate", {3, 1}, {4, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages, " + PaperPathWords(c.stored) + c.options);
    host.events.clear();
    path = c.stored;
    const JobResult r = Print(c.pages, "pdf:" + dir.Str() + "/PDF" + c.options);
    ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
    EXPECT_EQ(PageNumbers(Pdf(1)), c.side1);
    EXPECT_EQ(PageNumbers(Pdf(2)), c.side2);
    EXPECT_GT(PageNumberLine(Pdf(1), 1), 50);
    EXPECT_EQ(PageNumberLine(Pdf(2), 1) < 10, c.turned) << PageNumberLine(Pdf(2), 1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"fronts", "backs", "finished"}));
    EXPECT_NE(host.frontsText.at(1).find("load at least " + std::to_string((c.pages + 1) / 2) + " sheets"),
              std::string::npos)
        << host.frontsText.at(1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));  // no side files left
  }
}

TEST_F(RenderedPrintTest, AOnePageDocumentHasNoBacksToTurnTheStackFor) {
  const JobResult r = Print(1, "pdf:" + dir.Str() + "/PDF");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(test::PdfPages(Pdf(1)), 1);
  EXPECT_FALSE(std::filesystem::exists(Pdf(2)));
  EXPECT_EQ(host.events, (std::vector<std::string>{"fronts"}));
}

TEST_F(RenderedPrintTest, CancelledBacksLeaveNoSideTwoFileAndUnusablePortsSaySo) {
  host.cancelBacks = true;
  EXPECT_EQ(Print(3, "pdf:" + dir.Str() + "/PDF").Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(test::PdfPages(Pdf(1)), 2);
  EXPECT_FALSE(std::filesystem::exists(Pdf(2)));

  const JobResult none = Print(3, "");
  EXPECT_EQ(none.Outcome, RunOutcome::Failed);
  EXPECT_NE(none.Message.find("No printer is set for LPT1. Set one with TARVENIX_LPT1"), std::string::npos)
      << none.Message;
  const JobResult unwritable = Print(3, "pdf:" + dir.Str() + "/NOWHERE");
  EXPECT_EQ(unwritable.Outcome, RunOutcome::Failed);
  EXPECT_NE(unwritable.Message.find("NOWHERE/SIDE1.PDF"), std::string::npos) << unwritable.Message;
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));
}

// Answers the test sheet's questions from a list, and notes what it was asked.
struct ScriptedTestSheetHost : TestSheetHost {
  bool Ask(const PaperText& question, bool& yes) override {
    asked.push_back(question.Lines.back());
    if (answers.empty()) return false;
    yes = answers.front();
    answers.erase(answers.begin());
    return true;
  }
  bool Instruct(const PaperText& text) override {
    asked.push_back(text.Lines.front());
    return true;
  }
  std::vector<bool> answers;
  std::vector<std::string> asked;
};

TEST_F(RenderedPrintTest, TheTestSheetPrintsItsFrontAndBackAndTheAnswersSetThePath) {
  FileServices files(
      std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
      std::make_unique<host::PrinterPorts>(
          std::array<std::string, 3>{"pdf:" + dir.Str() + "/PDF", "file:" + dir.Str() + "/raw", ""}, 0.2));
  ScriptedTestSheetHost sheet;
  sheet.answers = {true, true, true};  // printed side up, on the blank side, upside down
  TestSheetResult r = RunTestSheet(files, sheet, settings, PaperPath{});
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(r.Path, (PaperPath{true, false, true}));
  EXPECT_NE(test::Layout(Pdf(1), 1).find("paper path test sheet: FRONT"), std::string::npos);
  EXPECT_NE(test::Layout(Pdf(2), 1).find("paper path test sheet: BACK"), std::string::npos);
  EXPECT_EQ(sheet.asked,
            (std::vector<std::string>{"One sheet of paper finds out how your printer handles paper.",
                                      "Does it lie there with its PRINTED side up?",
                                      "Now put the test sheet back for its back:", "front, and not on another sheet)?",
                                      "TOP OF THE PAGE line at the other edge)?"}));

  // Over the front: the printer prints the other side; a second sheet, put
  // back the other way, settles it.
  sheet.asked.clear();
  sheet.answers = {false, false, false, true, false};
  r = RunTestSheet(files, sheet, settings, PaperPath{});
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(r.Path, (PaperPath{false, true, false}));
  EXPECT_EQ(sheet.asked.size(), 10u);

  // Leaving at a question, and a port that takes raw bytes.
  sheet.answers = {};
  EXPECT_EQ(RunTestSheet(files, sheet, settings, PaperPath{}).Outcome, RunOutcome::Cancelled);
  settings.PrinterPort = 2;
  r = RunTestSheet(files, sheet, settings, PaperPath{});
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_NE(r.Message.find("LPT2 takes the raw byte stream"), std::string::npos) << r.Message;
}

// A job larger than the pieces the printer's side is handed in: every
// page of each side's PDF holds its document page whole, in order.
TEST_F(RenderedPrintTest, AFortyPageJobKeepsEveryPageWhole) {
  // Both sides first page first (a printer that stacks face up and prints
  // the upper side), so that PDF page n holds the side's page n.
  const JobResult r = PrintDocument(test::NumberedPages(40, 60), "pdf:" + dir.Str() + "/PDF?faceup,upperside");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    ASSERT_EQ(test::PdfPages(Pdf(side)), 20);
    for (int page = 1; page <= 20; ++page)
      EXPECT_EQ(test::WholePage(test::Layout(Pdf(side), page), 60), 2 * page - 2 + side)
          << "PDF page " << page << "\n"
          << test::Layout(Pdf(side), page);
  }
}

// A form feed at the top of an untouched form is an empty page with its
// place on its side, as the engine counts it.
TEST_F(RenderedPrintTest, EmptyPagesKeepTheirPlace) {
  settings.ReformatDocument = 0;
  settings.AutoPageNumbers = 0;
  settings.TopMarginLines = 0;
  const JobResult r = PrintDocument("A\r\n\f\fC\r\n\fD\r\n\fE\r\n", "pdf:" + dir.Str() + "/PDF?faceup,upperside");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  auto texts = [&](int side) {
    std::vector<std::string> pages;
    for (int p = 1; p <= test::PdfPages(Pdf(side)); ++p) {
      std::string text = test::Layout(Pdf(side), p);
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\f'; }),
                 text.end());
      pages.push_back(text);
    }
    return pages;
  };
  EXPECT_EQ(texts(1), (std::vector<std::string>{"A", "C", "E"}));
  EXPECT_EQ(texts(2), (std::vector<std::string>{"", "D"}));
}

// Without reformatting a line wider than the carriage is printed whole: the
// printer ends the row at its last column and goes on at column 0 of the
// next, rows the engine counts, so the next line and the next page follow.
TEST_F(RenderedPrintTest, AWideLineGoesOnAtTheNextRow) {
  settings.ReformatDocument = 0;
  settings.AutoPageNumbers = 0;
  std::string wide;
  for (int i = 0; i < 10; ++i) wide += "abcdefghi" + std::to_string(i);
  const JobResult r = PrintDocument(wide + "\r\nnext\r\n", "pdf:" + dir.Str() + "/PDF");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const PaperSetup paper = PaperSetupFor(settings);
  const std::vector<test::Word> words =
      test::Words(Pdf(1), 1, paper.LineLeftPoints, paper.Scale, paper.ShiftX, paper.ShiftY);
  std::string seen;
  for (const test::Word& w : words)
    seen += w.Text + "@" + std::to_string(w.Line) + "," + std::to_string(w.Column) + " ";
  ASSERT_EQ(words.size(), 3u) << seen;
  // The inside margin of 10 and 70 characters fill the 80 columns.
  EXPECT_EQ(words[0].Text, wide.substr(0, 70));
  EXPECT_EQ(words[0].Column, 10);
  EXPECT_EQ(words[1].Text, wide.substr(70));
  EXPECT_EQ(words[1].Line, 1);
  EXPECT_EQ(words[1].Column, 0);
  EXPECT_EQ(words[2].Text, "next");
  EXPECT_EQ(words[2].Line, 2);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// pdf:DIR writes each side as a new file renamed into place: links at the
// names are replaced, never written through; a run that cannot write its
// files (a full disk, here a limit on file size) leaves the earlier pair as
// it was; a pair without backs takes the earlier Side Two away with it.
TEST_F(RenderedPrintTest, PdfSidesReplaceThePairWholeAndNeverWriteThroughLinks) {
  ASSERT_EQ(Print(4, "pdf:" + dir.Str() + "/PDF").Outcome, RunOutcome::Finished);
  const std::string one = test::ReadAll(Pdf(1)), two = test::ReadAll(Pdf(2));

  // A run that fails part way: in a child, as the limit is the process's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const JobResult r = Print(40, "pdf:" + dir.Str() + "/PDF");
    _exit(r.Outcome == RunOutcome::Failed && r.Message.find("PDF/SIDE") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not fail naming its file";
  EXPECT_TRUE(test::ReadAll(Pdf(1)) == one) << "the earlier Side One changed";
  EXPECT_TRUE(test::ReadAll(Pdf(2)) == two) << "the earlier Side Two changed";
  for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "PDF"))
    EXPECT_TRUE(e.path().filename() == "SIDE1.PDF" || e.path().filename() == "SIDE2.PDF") << e.path();

  for (int side : {1, 2}) {
    const auto victim = dir.Path() / ("victim" + std::to_string(side));
    dir.Write(victim.filename().string(), "keep me");
    std::filesystem::remove(Pdf(side));
    std::filesystem::create_symlink(victim, Pdf(side));
  }
  ASSERT_EQ(Print(3, "pdf:" + dir.Str() + "/PDF").Outcome, RunOutcome::Finished);
  for (int side : {1, 2}) {
    EXPECT_EQ(test::ReadAll(dir.Path() / ("victim" + std::to_string(side))), "keep me") << side;
    EXPECT_FALSE(std::filesystem::is_symlink(Pdf(side))) << side;
  }
  EXPECT_EQ(test::PdfPages(Pdf(1)), 2);
  EXPECT_EQ(test::PdfPages(Pdf(2)), 1);
  // One page: no backs, and no Side Two of another run beside it.
  ASSERT_EQ(Print(1, "pdf:" + dir.Str() + "/PDF").Outcome, RunOutcome::Finished);
  EXPECT_EQ(test::PdfPages(Pdf(1)), 1);
  EXPECT_FALSE(std::filesystem::exists(Pdf(2)));
}

}  // namespace
}  // namespace tvx
