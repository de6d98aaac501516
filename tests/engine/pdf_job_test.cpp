// PDF documents: found by their content, their pages sent as the document
// made them (odd pages, then the backs as the paper path orders and turns
// them), refused where they cannot be printed, each side read back with
// poppler's tools.
#include "engine/pdf_job.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "engine/stack_plan.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "tests/engine/engine_test_util.h"
#include "tests/engine/paper_stack_model.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::MadePage;
using test::TempDir;

// Plays the user and the windows of a job. It agrees to each question, except the backs when
// cancelBacks is set, and writes down the windows in the order they were asked for. Tests compare
// that list whole, so a window too many, one missing or one out of order fails them.
struct PagesHost : EngineJobHost {
  // Later figures overwrite earlier ones, so after a run `last` holds what the final status call
  // reported.
  bool RefreshStatus(const RunFigures& figures) override {
    last = figures;
    return true;
  }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
  bool BeforeRun(PrintMode) override { return true; }
  // Text documents ask through this call. Its own event name makes a PDF job that took the text
  // route show up in the list.
  bool ConfirmSide(Side side, const SheetCount&) override {
    events.push_back("text side " + std::to_string(SideNumber(side)));
    return true;
  }
  bool ConfirmFronts(const PaperText& text) override {
    events.push_back("fronts");
    frontsText = text.Lines;
    return true;
  }
  // The event is written down before the answer, so a cancelled job still shows that the question
  // was put.
  bool ConfirmBacks(const PaperText&) override {
    events.push_back("backs");
    return !cancelBacks;
  }
  void ShowFinishedStack(const PaperText&) override { events.push_back("finished"); }
  bool BeforePdfFiles(const PaperText& text) override {
    events.push_back("files");
    filesText = text.Lines;
    return true;
  }
  std::vector<std::string> events, frontsText, filesText;
  RunFigures last;
  bool cancelBacks = false;
};

// "Document page N" of each page of a PDF, 0 for a blank page.
std::vector<int> PageNumbers(const std::string& pdf) { return test::NumbersAfter(pdf, "Document page "); }

// Width and Height are in points, 72 to the inch; Rotate is in degrees.
struct PageBox {
  double Width, Height;
  int Rotate;
};

// Each page's size and rotation as pdfinfo reports them.
std::vector<PageBox> PageBoxes(const std::string& pdf) {
  // Giving a page range makes pdfinfo print a numbered line for each page, which the patterns
  // below need, instead of one line for the whole document. The range ends at 999, far beyond the
  // documents made here.
  const std::string info = test::Output("pdfinfo -f 1 -l 999 '" + pdf + "' 2>/dev/null");
  std::vector<PageBox> boxes;
  const std::regex size(R"(Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts)"), rot(R"(Page +[0-9]+ rot: +([0-9]+))");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
    boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), 0});
  // The second pass pairs the rotations with the sizes by position, as pdfinfo reports both in
  // page order. The bound on i keeps a rotation without a size from being written past the end.
  size_t i = 0;
  for (auto it = std::sregex_iterator(info.begin(), info.end(), rot); it != std::sregex_iterator() && i < boxes.size();
       ++it)
    boxes[i++].Rotate = std::stoi((*it)[1]);
  return boxes;
}

// Gives each test a temporary directory that the engine sees as drive C:. Side files made on disk
// go to OUT and printed sides to PDF, so a test can tell which of the two a job wrote. Tests may
// change settings, destination and host between runs.
class PdfJobTest : public ::testing::Test {
 protected:
  TempDir dir;
  PagesHost host;
  SettingsRecord settings = test::DefaultSettings();
  // Where LPT1 prints. Files() reads it at each call, so a change takes effect with the next job;
  // options for the paper path are appended after a "?".
  std::string destination;

  void SetUp() override {
    dir.MakeDir("OUT");
    dir.MakeDir("PDF");
    destination = "pdf:" + dir.Str() + "/PDF";
  }
  // Builds new services at each call instead of keeping one set, so nothing held by an earlier
  // job's ports carries over into the next.
  std::unique_ptr<FileServices> Files() {
    return std::make_unique<FileServices>(
        std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
        std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 0.2));
  }
  // Writes the document to drive C: and runs one job on it. The services made by Files() are a
  // temporary that lives until the full expression ends, so they outlast the job and are gone
  // before the caller reads the results. The default range stands for the whole document.
  JobResult Run(PrintMode mode, const std::string& pdf, SheetRange sheets = {}, const std::string& name = "DOC.PDF") {
    dir.Write(name, pdf);
    JobRequest r;
    r.Mode = mode;
    r.DocumentPath = "C:\\" + name;
    r.DocumentSize = static_cast<int64_t>(pdf.size());
    r.SideDirectory = "C:\\OUT";
    r.Sheets = sheets;
    return RunEngineJob(*Files(), host, settings, r);
  }
  // The path on the host, not on drive C:, as the PDF tools and the filesystem calls need it.
  std::string Side(const std::string& folder, int side) {
    return (dir.Path() / folder / ("SIDE" + std::to_string(side) + ".PDF")).string();
  }
};

// What counts is where the signature starts: at offset 1023 it is still found, though its last
// four bytes lie beyond the first 1024, and at offset 1024 it is not. The hyphen belongs to it, so
// "%PDF1.4" and a mere mention of %PDF in a letter are not enough.
TEST(PdfContent, TheSignatureCountsWithinTheFirst1024Bytes) {
  struct Case {
    std::string head;
    bool pdf;
  } cases[] = {
      {"%PDF-1.7\n", true},
      {std::string(1000, ' ') + "%PDF-1.4", true},  // a mail header or a print job's preamble before it
      {std::string(1023, 'x') + "%PDF-", true},
      {std::string(1024, 'x') + "%PDF-1.4", false},
      {"%PDF1.4", false},
      {"Dear reader, %PDF files are...", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPdfContent(c.head), c.pdf) << c.head.substr(0, 40);
}

// A range counts sheets, not pages: sheet k carries pages 2k-1 and 2k. Sheets 2 to 3 of seven
// pages are therefore fronts 3 and 5 with backs 4 and 6. Sheet 4 holds page 7 alone and so adds no
// back, and a last sheet of 0 runs to the end of the document.
TEST(PdfPlan, FrontsAndBacksForEachPaperPathAndRange) {
  struct Case {
    int pages;
    SheetRange range;
    std::vector<int> fronts, backs;  // in sheet order
  } cases[] = {
      {1, {}, {1}, {}},
      {2, {}, {1}, {2}},
      {5, {}, {1, 3, 5}, {2, 4}},
      {6, {}, {1, 3, 5}, {2, 4, 6}},
      {7, {2, 3}, {3, 5}, {4, 6}},
      {7, {3, 4}, {5, 7}, {6}},
      {7, {4, 4}, {7}, {}},
      {7, {3, 0}, {5, 7}, {6}},
  };
  for (const Case& c : cases) {
    const SidePlan plan = SheetOrder(DocumentSheets(c.pages), c.range);
    EXPECT_EQ(plan.Fronts, c.fronts) << c.pages << " pages from sheet " << c.range.First;
    EXPECT_EQ(plan.Backs, c.backs) << c.pages << " pages from sheet " << c.range.First;
  }
  // The paper path turns either side last first; a missing back gets no blank.
  const SidePlan lower = PlanSides(DocumentSheets(5), {}, PaperPath{});
  // Five pages fill three sheets but have two backs. The list starts at page 4 with nothing in
  // place of a page 6, so the user has to put the third sheet aside before the backs print.
  EXPECT_EQ(lower.Fronts, (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(lower.Backs, (std::vector<int>{4, 2}));
  const SidePlan upper = PlanSides(DocumentSheets(5), {}, PaperPath{true, true, false});
  EXPECT_EQ(upper.Fronts, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(upper.Backs, (std::vector<int>{2, 4}));
  // A pair of side files: front k and back k on sheet k.
  EXPECT_EQ(PlanSides(PairSheets(3, 2), {}, PaperPath{}).Backs, (std::vector<int>{2, 1}));
  // An empty answer means the range can be printed; otherwise it is the message for the user. The
  // last sheet itself is still allowed, one more is not, and a range that runs backwards gets its
  // own wording.
  EXPECT_EQ(CheckSheetRange({2, 5}, 4), "there is no sheet 5: it has 4 sheets");
  EXPECT_EQ(CheckSheetRange({3, 2}, 4), "sheets 3-2 are not a range of sheets");
  EXPECT_EQ(CheckSheetRange({4, 4}, 4), "");
  EXPECT_EQ(CheckSheetRange({}, 4), "");  // every sheet
}

// The paper model of the paper path's tests, fed with the pages each side
// file holds and the steps the windows give: every path ends in reading
// order with each back upright on its front.
TEST_F(PdfJobTest, EveryBackLandsOnItsFrontForEachPaperPath) {
  // The three bits run through the eight combinations of the printer's properties. The path is set
  // to match the printer, so a failure points at the job's order or turning and not at a wrong
  // choice of path.
  for (int bits = 0; bits < 8; ++bits) {
    const test::Printer printer{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const PaperPath path{printer.FaceUp, printer.PrintsUpperSide, printer.SwapsEnds};
    destination = "pdf:" + dir.Str() + "/PDF?" + PaperPathWords(path);
    for (int pages = 1; pages <= 7; ++pages) {
      SCOPED_TRACE(std::to_string(pages) + " pages, " + PaperPathWords(path));
      // Empties the destination, so the sides read back below can come only from this run. A Side
      // Two from a longer document would otherwise be there when the single page is checked for
      // having none.
      std::filesystem::remove_all(dir.Path() / "PDF");
      dir.MakeDir("PDF");
      host.events.clear();
      const JobResult r = Run(PrintToPrinter, test::MakePdf(pages));
      ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
      const int fronts = (pages + 1) / 2, backs = pages / 2;
      EXPECT_EQ(r.Sheets, fronts);
      const std::vector<int> side1 = PageNumbers(Side("PDF", 1));
      for (const PageBox& box : PageBoxes(Side("PDF", 1))) EXPECT_EQ(box.Rotate, 0);
      test::PaperModel model(printer);
      // The model is fed the page numbers read from the file, not the expected ones, so a wrong
      // order in the file puts a page on the wrong sheet here.
      model.LoadBlank(fronts);
      ASSERT_TRUE(model.Print(side1, false));
      // A single page has no back to print: no second file is made, and the user is asked neither
      // to turn the stack nor to sort it.
      if (backs == 0) {
        EXPECT_FALSE(std::filesystem::exists(Side("PDF", 2)));
        EXPECT_EQ(host.events, (std::vector<std::string>{"fronts"}));
        continue;
      }
      EXPECT_EQ(host.events, (std::vector<std::string>{"fronts", "backs", "finished"}));
      // The model below takes the turn from the path, not from the file, so the file's own
      // rotation has to be checked here.
      for (const PageBox& box : PageBoxes(Side("PDF", 2))) EXPECT_EQ(box.Rotate, path.RotateBacks ? 180 : 0);
      const StackPlan plan = PlanStack(path, fronts, backs);
      // The steps must come between the two prints: they move the fronts from the output tray back
      // into the paper tray, where the backs then land on them.
      model.Do(plan.BeforeBacks, plan.SheetsWithoutBack);
      ASSERT_TRUE(model.Print(PageNumbers(Side("PDF", 2)), path.RotateBacks));
      model.Do(plan.Finish, plan.SheetsWithoutBack);
      const test::Stack& stack = model.Hands();
      ASSERT_EQ(static_cast<int>(stack.size()), fronts);
      for (int k = 0; k < fronts; ++k) {
        const test::Sheet& sheet = stack[static_cast<size_t>(k)];
        SCOPED_TRACE("sheet " + std::to_string(k + 1));
        EXPECT_FALSE(sheet.Overprinted);
        EXPECT_EQ(sheet.Front, 2 * k + 1);
        // With an odd number of pages the last sheet has no back: for seven pages, sheet 4 has
        // front 7 and back 0.
        EXPECT_EQ(sheet.Back, 2 * k + 2 <= pages ? 2 * k + 2 : 0);
        EXPECT_TRUE(sheet.FrontUp);
        // A blank back has no top to compare; the model leaves its BackTop at -1.
        if (sheet.Back != 0) {
          EXPECT_EQ(sheet.BackTop, sheet.FrontTop);
        }
      }
    }
  }
  // The fronts' text names the sheets to load.
  std::string text;
  // Each run replaces the text, so this is the one from the last run: seven pages on four sheets.
  for (const std::string& line : host.frontsText) text += line + " ";
  EXPECT_NE(text.find("Please load at least 4 sheets"), std::string::npos) << text;
}

// A PDF document's sides reach pdf:DIR as a text document's do: each a
// new file renamed into place (links at the names replaced, never written
// through), the earlier pair whole after a run that cannot write (a full
// disk, here a limit on file size), and backs cancelled keep the new
// fronts alone.
TEST_F(PdfJobTest, PdfDirSidesReplaceThePairWholeAndNeverWriteThroughLinks) {
  // A good pair is made first and its bytes kept, to be compared after the run that fails.
  ASSERT_EQ(Run(PrintToPrinter, test::MakePdf(4)).Outcome, RunOutcome::Finished);
  const std::string one = test::ReadAll(Side("PDF", 1)), two = test::ReadAll(Side("PDF", 2));

  // In a child, as the limit is the process's; the document written first.
  const std::string big = test::MakePdf(40);
  dir.Write("BIG.PDF", big);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the size limit raises a signal that by default kills the process. Ignored, it
    // lets the write fail with an error instead, which the job can then report as it would a full
    // disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The request is built by hand because Run would first write the document again, now under the
    // limit.
    JobRequest request;
    request.Mode = PrintToPrinter;
    request.DocumentPath = "C:\\BIG.PDF";
    request.DocumentSize = static_cast<int64_t>(big.size());
    const JobResult r = RunEngineJob(*Files(), host, settings, request);
    // The verdict travels in the exit status, as a failed expectation in the child would not reach
    // the parent's results. _exit skips the destructors, so the child does not remove the
    // temporary directory the parent still uses.
    _exit(r.Outcome == RunOutcome::Failed && r.Message.find("PDF/SIDE1.PDF: ") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED comes first because the exit status means something only if the child ended by
  // itself and was not killed by a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not fail naming its file";
  EXPECT_TRUE(test::ReadAll(Side("PDF", 1)) == one) << "the earlier Side One changed";
  EXPECT_TRUE(test::ReadAll(Side("PDF", 2)) == two) << "the earlier Side Two changed";
  // A work file left by the failed run would show up here under another name.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "PDF"))
    EXPECT_TRUE(e.path().filename() == "SIDE1.PDF" || e.path().filename() == "SIDE2.PDF") << e.path();

  for (int side : {1, 2}) {
    const std::string victim = "victim" + std::to_string(side);
    dir.Write(victim, "keep me");
    // The earlier file has to go first, as create_symlink fails on a name that exists.
    std::filesystem::remove(Side("PDF", side));
    std::filesystem::create_symlink(dir.Path() / victim, Side("PDF", side));
  }
  ASSERT_EQ(Run(PrintToPrinter, test::MakePdf(6)).Outcome, RunOutcome::Finished);
  for (int side : {1, 2}) {
    // Writing through the link would have changed the victim. Its text is intact and the name is
    // now a plain file, so the link itself was replaced.
    EXPECT_EQ(test::ReadAll(dir.Path() / ("victim" + std::to_string(side))), "keep me") << side;
    EXPECT_FALSE(std::filesystem::is_symlink(Side("PDF", side))) << side;
    EXPECT_EQ(PageNumbers(Side("PDF", side)).size(), 3U) << side;
  }

  // Five pages give three fronts. The Side Two still there from the six-page run would pair old
  // backs with new fronts, so it has to be gone once the backs are cancelled.
  host.cancelBacks = true;
  EXPECT_EQ(Run(PrintToPrinter, test::MakePdf(5)).Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(PageNumbers(Side("PDF", 1)).size(), 3U);
  EXPECT_FALSE(std::filesystem::exists(Side("PDF", 2))) << "the earlier Side Two stayed beside the new fronts";
  for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "PDF"))
    EXPECT_EQ(e.path().filename(), "SIDE1.PDF");
}

TEST_F(PdfJobTest, PagesOfAnotherSizeAreFittedToThePaperInTheirOwnOrientation) {
  settings.PaperWidthHundredths = 827;  // A4
  settings.PaperHeightHundredths = 1169;
  const std::vector<MadePage> pages = {
      {595.28, 841.89},   // A4: kept as it is
      {612, 792},         // Letter: shrunk onto A4
      {792, 612},         // Letter landscape: on A4 turned
      {297.64, 419.53},   // A6: centred, not enlarged
      {841.89, 1190.55},  // A3: shrunk
  };
  const JobResult r = Run(PrintToPrinter, test::MakePdf(pages));
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  // Each page's box by its number, from both sides.
  std::map<int, PageBox> boxes;
  // The order within a file depends on the paper path, so the boxes are gathered by the number
  // printed on the page. Five different numbers at the end mean that no page was lost or sent
  // twice.
  for (int side : {1, 2}) {
    const std::vector<int> numbers = PageNumbers(Side("PDF", side));
    const std::vector<PageBox> sideBoxes = PageBoxes(Side("PDF", side));
    ASSERT_EQ(numbers.size(), sideBoxes.size());
    for (size_t i = 0; i < numbers.size(); ++i) boxes[numbers[i]] = sideBoxes[i];
  }
  ASSERT_EQ(boxes.size(), 5u);
  // 8.27 by 11.69 inches are about 595.4 by 841.7 points, while page 1 keeps its own 595.28 by
  // 841.89; a tolerance of one point takes both. Page 3 has the two sides swapped.
  for (int page = 1; page <= 5; ++page) {
    const bool landscape = page == 3;
    EXPECT_NEAR(boxes[page].Width, landscape ? 841.9 : 595.4, 1.0) << "page " << page;
    EXPECT_NEAR(boxes[page].Height, landscape ? 595.4 : 841.9, 1.0) << "page " << page;
  }
  // The drawing goes with the page: each still says what it said (the
  // default paper path sends both sides last first).
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(PageNumbers(Side("PDF", 2)), (std::vector<int>{4, 2}));
}

// A page's own rotation is kept, and a turned back adds 180 degrees to it;
// a page shown landscape by its rotation is fitted as a landscape page.
TEST_F(PdfJobTest, PagesKeepTheirOwnRotationAndTurnedBacksAddToIt) {
  destination += "?rotate";
  const JobResult r =
      Run(PrintToPrinter, test::MakePdf({{612, 792, 90}, {612, 792, 0}, {612, 792, 90}, {612, 792, 270}}));
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const std::vector<PageBox> fronts = PageBoxes(Side("PDF", 1)), backs = PageBoxes(Side("PDF", 2));
  ASSERT_EQ(fronts.size(), 2u);
  ASSERT_EQ(backs.size(), 2u);
  // Last first, so page 3 comes before page 1. Fronts are not turned, and both keep the 90 degrees
  // they had.
  EXPECT_EQ(fronts[0].Rotate, 90);
  EXPECT_EQ(fronts[1].Rotate, 90);
  // The sum of 450 is taken round the full circle of 360, which leaves 90. Page 2 had no rotation
  // of its own and gets the plain 180.
  EXPECT_EQ(backs[0].Rotate, 90);  // page 4: 270 + 180
  EXPECT_EQ(backs[1].Rotate, 180);
  EXPECT_EQ(PageNumbers(Side("PDF", 2)), (std::vector<int>{4, 2}));

  settings.PaperWidthHundredths = 827;  // A4: the Letter page turned landscape is fitted
  settings.PaperHeightHundredths = 1169;
  std::filesystem::remove_all(dir.Path() / "PDF");
  dir.MakeDir("PDF");
  ASSERT_EQ(Run(PrintToPrinter, test::MakePdf({{612, 792, 90}})).Outcome, RunOutcome::Finished);
  const std::vector<PageBox> fitted = PageBoxes(Side("PDF", 1));
  ASSERT_EQ(fitted.size(), 1u);
  // The page is 612 by 792 but its rotation shows it as 792 by 612, so it belongs on A4 laid
  // sideways. Going by the unrotated size would have given an upright page.
  EXPECT_NEAR(fitted[0].Width, 841.9, 1.0);
  EXPECT_NEAR(fitted[0].Height, 595.4, 1.0);
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{1}));
}

TEST_F(PdfJobTest, DocumentsThatCannotBePrintedAreNamedAndNothingIsSent) {
  const std::string good = test::MakePdf(3);
  dir.Write("PLAIN.PDF", good);
  // The encrypted samples are made with qpdf. The asserts stop the test if that fails, as the
  // cases below would otherwise run on missing files.
  ASSERT_EQ(std::system(("qpdf --encrypt secret owner 256 -- '" + (dir.Path() / "PLAIN.PDF").string() + "' '" +
                         (dir.Path() / "LOCKED.PDF").string() + "'")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("qpdf --encrypt '' owner 256 --print=none -- '" + (dir.Path() / "PLAIN.PDF").string() + "' '" +
                         (dir.Path() / "NOPRINT.PDF").string() + "'")
                            .c_str()),
            0);
  // Read back as bytes because Run takes the document as a string and writes it under the name of
  // the case.
  const std::string locked = test::Output("cat '" + (dir.Path() / "LOCKED.PDF").string() + "'");
  const std::string noPrint = test::Output("cat '" + (dir.Path() / "NOPRINT.PDF").string() + "'");
  // Each case is to be told apart by its reason. CUT.PDF loses its second half and with it the end
  // of the file, BAD.PDF has a signature and an end marker but no objects between them, and
  // EMPTY.PDF is a document made with no pages.
  struct Case {
    std::string name, bytes, reason;
  } cases[] = {
      {"LOCKED.PDF", locked, "is protected by a password"},
      {"NOPRINT.PDF", noPrint, "is protected: its maker does not allow it to be printed"},
      {"CUT.PDF", good.substr(0, good.size() / 2), "is truncated"},
      {"BAD.PDF", "%PDF-1.4\nnot a document at all\n%%EOF\n", "is damaged"},
      {"EMPTY.PDF", test::MakePdf(0), "is damaged: it has no pages"},
  };
  for (const Case& c : cases) {
    // Analysis has to refuse these documents too, though it prints nothing, so the user learns the
    // reason before any paper is loaded.
    for (PrintMode mode : {AnalyzeOnly, PrintToPrinter, PrintToFiles}) {
      SCOPED_TRACE(c.name + " mode " + std::to_string(mode));
      host.events.clear();
      const JobResult r = Run(mode, c.bytes, {}, c.name);
      EXPECT_EQ(r.Outcome, RunOutcome::Failed);
      EXPECT_NE(r.Message.find("C:\\" + c.name + " " + c.reason), std::string::npos) << r.Message;
      EXPECT_TRUE(host.events.empty());
      // This holds only while nothing has been printed earlier in the test; the documents that do
      // print come after the loop for that reason.
      EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "PDF"));
      EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));
    }
  }
  // Encrypted with an owner's password only, and printing allowed: it prints.
  ASSERT_EQ(std::system(("qpdf --encrypt '' owner 256 -- '" + (dir.Path() / "PLAIN.PDF").string() + "' '" +
                         (dir.Path() / "OWNER.PDF").string() + "'")
                            .c_str()),
            0);
  const JobResult owner =
      Run(PrintToPrinter, test::Output("cat '" + (dir.Path() / "OWNER.PDF").string() + "'"), {}, "OWNER.PDF");
  EXPECT_EQ(owner.Outcome, RunOutcome::Finished) << owner.Message;
  // Three pages in the default path: the two fronts, last first.
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{3, 1}));
  // A mail header or a spooler's preamble before the signature: still the document.
  const JobResult prefixed = Run(PrintToPrinter, std::string(600, '#') + "\n" + good, {}, "MAILED.PDF");
  // The signature comes after 601 bytes, inside the 1024 that are searched. The positions stored
  // in the document count from its signature, so they are all 601 bytes short in this file and the
  // job has to allow for that.
  EXPECT_EQ(prefixed.Outcome, RunOutcome::Finished) << prefixed.Message;
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{3, 1}));
  // The document itself is left as it was.
  EXPECT_EQ(test::Output("cat '" + (dir.Path() / "CUT.PDF").string() + "'"), good.substr(0, good.size() / 2));
}

TEST_F(PdfJobTest, ARawPrinterIsRefusedBeforeAnythingIsSent) {
  const std::filesystem::path raw = dir.Path() / "lpt1.out";
  destination = "file:" + raw.string();
  const JobResult r = Run(PrintToPrinter, test::MakePdf(3), {}, "REPORT.PDF");
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_NE(r.Message.find("REPORT.PDF is a PDF document; LPT1 takes only text"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("cups:QUEUE"), std::string::npos);
  // RunBegan tells a refusal from a run that failed partway, when paper may already have been
  // used.
  EXPECT_FALSE(r.RunBegan);
  EXPECT_TRUE(host.events.empty());  // not even the paper instruction
  // Opening the port may create the file, so an empty one is accepted; a single byte in it is not.
  EXPECT_TRUE(!std::filesystem::exists(raw) || std::filesystem::file_size(raw) == 0);
}

TEST_F(PdfJobTest, AnalyzeCountsPagesAndSheets) {
  for (int pages : {1, 4, 5}) {
    const JobResult r = Run(AnalyzeOnly, test::MakePdf(pages));
    ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
    EXPECT_EQ(r.Figures.PageNumber, pages);
    // An odd last page takes a sheet of its own: 5 pages need (5 + 1) / 2 = 3 sheets. The same
    // count has to reach both the result and the last status shown.
    EXPECT_EQ(r.Sheets, (pages + 1) / 2);
    EXPECT_TRUE(host.last.Finished);
    EXPECT_EQ(host.last.SheetsUsed(), (pages + 1) / 2);
  }
}

TEST_F(PdfJobTest, TwoFilesMakeAPdfPairThatPrintsFromFilesAndReplacesATextPair) {
  // An earlier text pair is put in place first, so its removal by the PDF job can be seen.
  dir.Write("OUT/SIDE1.PRN", "    2text");
  dir.Write("OUT/SIDE2.PRN", "text");
  const JobResult made = Run(PrintToFiles, test::MakePdf(5));
  ASSERT_EQ(made.Outcome, RunOutcome::Finished) << made.Message;
  EXPECT_EQ(host.events, (std::vector<std::string>{"files"}));
  EXPECT_NE(host.filesText.at(1).find("SIDE1.PDF and SIDE2.PDF"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "OUT" / "SIDE1.PRN"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "OUT" / "SIDE2.PRN"));
  // A directory is listed in no fixed order; the set sorts the names and makes the comparison
  // exact.
  std::set<std::string> names;  // no work file and no text pair's tag left
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "OUT"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"SIDE1.PDF", "SIDE2.PDF"}));
  // The backs are kept in page order: the paper path orders them when they print.
  EXPECT_EQ(PageNumbers(Side("OUT", 1)), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(PageNumbers(Side("OUT", 2)), (std::vector<int>{2, 4}));
  EXPECT_TRUE(HasPdfPair(*Files(), "C:\\OUT"));

  // The path is changed after the pair was made. The order and the turn found below must therefore
  // be worked out at printing time, as the pair could not have known them.
  destination += "?faceup,rotate";
  host.events.clear();
  // Without a document path, the pages come from the pair in SideDirectory. The sheets are counted
  // from its fronts, three for five pages.
  JobRequest r;
  r.Mode = PrintFromFiles;
  r.SideDirectory = "C:\\OUT";
  const JobResult printed = RunEngineJob(*Files(), host, settings, r);
  ASSERT_EQ(printed.Outcome, RunOutcome::Finished) << printed.Message;
  EXPECT_EQ(printed.Sheets, 3);
  EXPECT_EQ(host.events, (std::vector<std::string>{"fronts", "backs", "finished"}));
  // Face up on the lower side: the fronts last first, the backs in order.
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(PageNumbers(Side("PDF", 2)), (std::vector<int>{2, 4}));
  for (const PageBox& box : PageBoxes(Side("PDF", 2))) EXPECT_EQ(box.Rotate, 180);

  // A text document's pair takes the PDF pair's place.
  const std::string letter = "Hello\r\n\fWorld\r\n";
  // The form feed divides the letter into two pages, so the text job has something for each side.
  dir.Write("LETTER.TXT", letter);
  JobRequest text;
  text.Mode = PrintToFiles;
  text.DocumentPath = "C:\\LETTER.TXT";
  text.DocumentSize = static_cast<int64_t>(letter.size());
  text.SideDirectory = "C:\\OUT";
  ASSERT_EQ(RunEngineJob(*Files(), host, settings, text).Outcome, RunOutcome::Finished);
  EXPECT_FALSE(std::filesystem::exists(Side("OUT", 1)));
  EXPECT_FALSE(std::filesystem::exists(Side("OUT", 2)));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "OUT" / "SIDE1.PRN"));
}

TEST_F(PdfJobTest, SheetsReprintsExactlyTheAskedSheets) {
  destination += "?faceup";
  const JobResult r = Run(PrintToPrinter, test::MakePdf(7), {3, 4});
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(r.Sheets, 4);  // the document's
  // Sheet 3 carries pages 5 and 6, sheet 4 page 7 alone. Face up on the lower side sends the
  // fronts last first, hence 7 before 5, and the one back is page 6.
  EXPECT_EQ(PageNumbers(Side("PDF", 1)), (std::vector<int>{7, 5}));
  EXPECT_EQ(PageNumbers(Side("PDF", 2)), (std::vector<int>{6}));

  // Sheet 4 exists but sheet 5 does not, and the job refuses the range as a whole rather than
  // printing the part it could.
  const JobResult beyond = Run(PrintToPrinter, test::MakePdf(7), {4, 5});
  EXPECT_EQ(beyond.Outcome, RunOutcome::Failed);
  EXPECT_EQ(beyond.Message, "DOC.PDF: there is no sheet 5: it has 4 sheets");
}

TEST_F(PdfJobTest, PreviewShowsThePagesInReadingOrderOnThePaper) {
  dir.Write("DOC.PDF", test::MakePdf({{612, 792}, {792, 612}, {300, 400}}));
  const std::string out = (dir.Path() / "preview.pdf").string();
  int64_t pages = 0, sheets = 0;
  // An empty answer means success. The page and sheet counts come back through the last two
  // arguments, here three pages on two sheets.
  ASSERT_EQ(PreviewPdf(*Files(), settings, "C:\\DOC.PDF", {}, out, pages, sheets), "");
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(PageNumbers(out), (std::vector<int>{1, 2, 3}));
  const std::vector<PageBox> boxes = PageBoxes(out);
  ASSERT_EQ(boxes.size(), 3u);
  // 792 by 612 is Letter turned sideways, so it needs no scaling and the width can be compared
  // exactly. The 300 point page takes the width of the paper, 8.5 times 72 or 612.
  EXPECT_EQ(boxes[1].Width, 792);  // landscape stays landscape
  EXPECT_EQ(boxes[2].Width, 612);  // the small page on Letter paper

  ASSERT_EQ(PreviewPdf(*Files(), settings, "C:\\DOC.PDF", {2, 2}, out, pages, sheets), "");
  // Sheet 2 of a three-page document holds page 3 and nothing else. The second preview replaces
  // the first at the same path.
  EXPECT_EQ(PageNumbers(out), (std::vector<int>{3}));
}

TEST_F(PdfJobTest, ViewTextShowsEachPageUnderItsNumber) {
  dir.Write("DOC.PDF", test::MakePdf(2));
  std::string error;
  const std::string text = PdfViewText(*Files(), "C:\\DOC.PDF", error);
  EXPECT_EQ(error, "");
  // The pattern allows spaces before the page's words because their indent follows their place on
  // the page, while the headings and blank lines must match exactly.
  EXPECT_TRUE(std::regex_search(text, std::regex("^Page 1\n\n *Document page 1\n\nPage 2\n\n *Document page 2\n$")))
      << text;
  dir.Write("CUT.PDF", "%PDF-1.4\n1 0 obj");
  // On failure the text is empty and the reason is in `error`, without the document's name.
  EXPECT_EQ(PdfViewText(*Files(), "C:\\CUT.PDF", error), "");
  EXPECT_EQ(error, "is truncated: the end of the file is missing");
}

}  // namespace
}  // namespace tvx
