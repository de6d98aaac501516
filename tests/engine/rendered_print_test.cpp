// Print to Printer on a port that takes rendered pages (pdf:DIR): the PDF
// of each side, and which back lands on which front once the stack is
// turned as the Print Side Two text says.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/print_job.h"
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
  bool ConfirmBacks(const PaperText& text) override {
    events.push_back("backs");
    backsText = text.Lines;
    return !cancelBacks;
  }
  std::vector<std::string> events;
  std::vector<std::string> backsText;
  bool cancelBacks = false;
};

// The page number each page of a PDF carries ("Page N" at its foot), 0 for
// a page without one.
std::vector<int> PageNumbers(const std::string& pdf) {
  std::vector<int> numbers;
  const int pages = test::PdfPages(pdf);
  for (int p = 1; p <= pages; ++p) {
    std::smatch m;
    const std::string text = test::Layout(pdf, p);
    numbers.push_back(std::regex_search(text, m, std::regex("Page ([0-9]+)")) ? std::stoi(m[1]) : 0);
  }
  return numbers;
}

struct Sheet {
  int Front = 0, Back = 0;
};

// The paper path of a printer that prints the underside of the sheets in its
// tray and takes the top one first. Side One's sheets pile up in the output
// tray; the stack is turned as the instructions say and goes back in the
// tray; Side Two's pages print on the sheets as they are taken.
std::vector<Sheet> SheetsAfterBothSides(const std::vector<int>& side1, const std::vector<int>& side2, bool faceUp) {
  std::vector<Sheet> stack;  // top first
  for (int page : side1) stack.insert(stack.begin(), Sheet{page, 0});
  // Face down, turning the stack over like a book's page puts the first
  // sheet on top, its blank side down; face up, the stack goes back as it lies.
  if (!faceUp) std::reverse(stack.begin(), stack.end());
  for (size_t i = 0; i < side2.size() && i < stack.size(); ++i) stack[i].Back = side2[i];
  return stack;
}

class RenderedPrintTest : public ::testing::Test {
 protected:
  TempDir dir;
  CutSheetHost host;
  SettingsRecord settings = test::DefaultSettings();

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
    return RunEngineJob(files, host, settings, r);
  }
  std::string Pdf(int side) { return (dir.Path() / "PDF" / ("SIDE" + std::to_string(side) + ".PDF")).string(); }
};

TEST_F(RenderedPrintTest, EveryBackLandsOnItsFrontFaceDownAndFaceUp) {
  struct Case {
    int pages;
    bool faceUp;
    std::vector<int> side2;  // the page numbers of SIDE2.PDF in order
  } cases[] = {
      {5, false, {2, 4}},
      {4, false, {2, 4}},
      {5, true, {0, 4, 2}},  // the last sheet has no back: a blank page lets it through
      {4, true, {4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.faceUp ? " face up" : " face down"));
    host.events.clear();
    const JobResult r = Print(c.pages, "pdf:" + dir.Str() + "/PDF" + (c.faceUp ? "?faceup" : ""));
    ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
    const std::vector<int> side1 = PageNumbers(Pdf(1));
    EXPECT_EQ(side1, c.pages == 5 ? std::vector<int>({1, 3, 5}) : std::vector<int>({1, 3}));
    EXPECT_EQ(PageNumbers(Pdf(2)), c.side2);
    for (const Sheet& sheet : SheetsAfterBothSides(side1, PageNumbers(Pdf(2)), c.faceUp))
      EXPECT_EQ(sheet.Back, sheet.Front == c.pages ? 0 : sheet.Front + 1) << "front " << sheet.Front;
    EXPECT_EQ(host.events, (std::vector<std::string>{"backs"}));
    EXPECT_EQ(host.backsText.at(1).find("WITHOUT turning it over") != std::string::npos, c.faceUp);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));  // no side files left
  }
}

TEST_F(RenderedPrintTest, AOnePageDocumentHasNoBacksToTurnTheStackFor) {
  const JobResult r = Print(1, "pdf:" + dir.Str() + "/PDF");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(test::PdfPages(Pdf(1)), 1);
  EXPECT_FALSE(std::filesystem::exists(Pdf(2)));
  EXPECT_TRUE(host.events.empty());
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

// A job larger than the pieces the printer's side is handed in: every
// page of each side's PDF holds its document page whole, in order.
TEST_F(RenderedPrintTest, AFortyPageJobKeepsEveryPageWhole) {
  const JobResult r = PrintDocument(test::NumberedPages(40, 60), "pdf:" + dir.Str() + "/PDF");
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
  const JobResult r = PrintDocument("A\r\n\f\fC\r\n\fD\r\n\fE\r\n", "pdf:" + dir.Str() + "/PDF");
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
