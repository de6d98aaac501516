// The paper path: every printer the model knows, run through the steps the
// program's windows give, ends in reading order with each back on its
// front; the words that set a path; the windows' texts for a path.
#include <gtest/gtest.h>

#include <cctype>
#include <numeric>
#include <string>

#include "engine/paper_texts.h"
#include "engine/stack_plan.h"
#include "engine/test_sheet.h"
#include "tests/engine/paper_stack_model.h"

namespace tvx {
namespace {

using test::PaperModel;
using test::Printer;
using test::Stack;

// The pages of a side in the order its job sends them.
std::vector<int> SidePages(int first, int count, bool lastFirst) {
  std::vector<int> pages;
  for (int i = 0; i < count; ++i) pages.push_back(first + 2 * i);
  if (lastFirst) std::reverse(pages.begin(), pages.end());
  return pages;
}

// Prints a document of `pages` pages as the program does for the path and
// returns the stack the user ends with.
Stack PrintBothSides(const Printer& printer, const PaperPath& path, int pages, std::string* trouble = nullptr) {
  const int fronts = (pages + 1) / 2, backs = pages / 2;
  PaperModel model(printer);
  model.LoadBlank(fronts);
  model.Print(SidePages(1, fronts, path.FrontsLastFirst()), false);
  if (backs == 0) {
    model.Do(StackStep::TakeFromOutputTray);
    return model.Hands();
  }
  const StackPlan plan = PlanStack(path, fronts, backs);
  model.Do(plan.BeforeBacks, plan.SheetsWithoutBack);
  if (!model.Print(SidePages(2, backs, path.BacksLastFirst()), path.RotateBacks) && trouble)
    *trouble = "the tray ran out";
  model.Do(plan.Finish, plan.SheetsWithoutBack);
  if (trouble && (!model.Tray().empty() || !model.Output().empty())) *trouble += " paper left behind";
  return model.Hands();
}

// "" when the stack reads 1, 2 | 3, 4 | ... from the top, page 1 up, every
// back upright on the back of its front; else what is wrong.
std::string ReadingOrderFault(const Stack& stack, int pages) {
  const int fronts = (pages + 1) / 2;
  if (static_cast<int>(stack.size()) != fronts) return "the stack has " + std::to_string(stack.size()) + " sheets";
  for (int i = 0; i < fronts; ++i) {
    const test::Sheet& s = stack[static_cast<size_t>(i)];
    const int front = 2 * i + 1, back = front + 1 <= pages ? front + 1 : 0;
    const std::string at = "sheet " + std::to_string(i + 1) + ": ";
    if (s.Overprinted) return at + "printed over";
    if (s.Front != front || s.Back != back)
      return at + std::to_string(s.Front) + " | " + std::to_string(s.Back) + " for " + std::to_string(front) + " | " +
             std::to_string(back);
    // A single sheet comes out as the printer stacks it, and no window is
    // shown for it.
    if (!s.FrontUp && pages > 1) return at + "lies front down";
    if (back != 0 && s.BackTop != s.FrontTop) return at + "back upside down";
    // Every page's top at the same end of the stack.
    if ((s.FrontTop == s.Lead) != (stack[0].FrontTop == stack[0].Lead)) return at + "turned against the others";
  }
  return "";
}

std::vector<Printer> EveryPrinter() {
  std::vector<Printer> printers;
  for (int bits = 0; bits < 8; ++bits) printers.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
  return printers;
}

std::string Describe(const Printer& p) {
  return std::string(p.FaceUp ? "face up" : "face down") + (p.PrintsUpperSide ? ", prints upper side" : "") +
         (p.SwapsEnds ? ", other end first" : "");
}

PaperPath PathFor(const Printer& p) { return {p.FaceUp, p.PrintsUpperSide, p.SwapsEnds}; }

TEST(PaperPathTest, EveryPathEndsInReadingOrderForOneToSevenPages) {
  for (const Printer& printer : EveryPrinter()) {
    for (int pages = 1; pages <= 7; ++pages) {
      SCOPED_TRACE(Describe(printer) + ", " + std::to_string(pages) + " pages");
      std::string trouble;
      const Stack stack = PrintBothSides(printer, PathFor(printer), pages, &trouble);
      EXPECT_EQ(trouble, "");
      EXPECT_EQ(ReadingOrderFault(stack, pages), "");
    }
  }
}

TEST(PaperPathTest, TheWrongPathIsCaughtByTheModel) {
  // The model is only worth its verdict if a wrong choice fails in it: the
  // default path on each printer that needs another.
  for (const Printer& printer : EveryPrinter()) {
    if (PathFor(printer) == PaperPath{}) continue;
    SCOPED_TRACE(Describe(printer));
    EXPECT_NE(ReadingOrderFault(PrintBothSides(printer, PaperPath{}, 4), 4), "");
  }
}

// The test sheet on the model: the user answers from the sheet in hand
// and follows the window's steps for putting it back.
PaperPath PathFromTestSheet(const Printer& printer, int& rounds) {
  PaperPath path;
  for (rounds = 1; rounds <= 2; ++rounds) {
    PaperModel model(printer);
    model.LoadBlank(1);
    model.Print({1}, false);
    TestSheetAnswers answers;
    answers.CameOutPrintedSideUp = model.Output().front().FrontUp;
    path.FaceUp = answers.CameOutPrintedSideUp;
    model.Do(PlanStack(path, 1, 1).BeforeBacks, 0);
    model.Print({2}, path.RotateBacks);
    model.Do(StackStep::TakeFromOutputTray);
    const test::Sheet& sheet = model.Hands().front();
    answers.BackOnBlankSide = sheet.Back == 2 && !sheet.Overprinted;
    answers.BackUpsideDown = sheet.BackTop != sheet.FrontTop;
    path = PathFromAnswers(path, answers);
    if (answers.BackOnBlankSide) return path;
  }
  return path;
}

TEST(PaperPathTest, TheTestSheetsAnswersGiveEachPrintersPath) {
  for (const Printer& printer : EveryPrinter()) {
    SCOPED_TRACE(Describe(printer));
    int rounds = 0;
    const PaperPath path = PathFromTestSheet(printer, rounds);
    EXPECT_EQ(path, PathFor(printer)) << PaperPathWords(path);
    // A second sheet only for a printer that prints the upper side.
    EXPECT_EQ(rounds, printer.PrintsUpperSide ? 2 : 1);
    for (int pages = 1; pages <= 7; ++pages)
      EXPECT_EQ(ReadingOrderFault(PrintBothSides(printer, path, pages), pages), "") << pages << " pages";
  }
}

TEST(PaperPathTest, TheSideTwoTextSaysWhatIsOnTopAsTheModelFindsIt) {
  for (const Printer& printer : EveryPrinter()) {
    for (int pages : {4, 7}) {
      SCOPED_TRACE(Describe(printer) + ", " + std::to_string(pages) + " pages");
      const PaperPath path = PathFor(printer);
      const int fronts = (pages + 1) / 2, backs = pages / 2;
      PaperModel model(printer);
      model.LoadBlank(fronts);
      model.Print(SidePages(1, fronts, path.FrontsLastFirst()), false);
      // Up to the move: what the user sees on top then.
      const StackPlan plan = PlanStack(path, fronts, backs);
      model.Do(std::vector<StackStep>(plan.BeforeBacks.begin(), plan.BeforeBacks.begin() + 2), 0);
      const test::Sheet& top = model.Hands().front();
      const std::string claim =
          "Page " + std::to_string(top.Front) + " is now on top, printed side " + (top.FrontUp ? "up." : "down.");
      std::string text;
      for (const std::string& line : CutSheetSideTwoText(path, fronts, backs).Lines) text += line + "\n";
      EXPECT_NE(text.find(claim), std::string::npos) << text;
    }
  }
}

TEST(PaperPathTest, CutSheetTextsCountSheetsAndNameTheSheetWithoutABack) {
  const PaperPath faceDown;
  const PaperText one = CutSheetSideOneText(faceDown, 4);
  std::string all;
  for (const std::string& line : one.Lines) all += line + "\n";
  EXPECT_NE(all.find("load at least 4 sheets"), std::string::npos) << all;
  EXPECT_EQ(all.find("print head"), std::string::npos);
  EXPECT_EQ(all.find("perforation"), std::string::npos);
  all.clear();
  for (const std::string& line : CutSheetManualText(55, 28).Lines) all += line + "\n";
  EXPECT_EQ(all.find("print head"), std::string::npos);
  EXPECT_NE(all.find("28 sheets of paper to print all 55 pages"), std::string::npos) << all;

  // Seven pages face down: page 7 comes up on top and is put aside.
  all.clear();
  for (const std::string& line : CutSheetSideTwoText(faceDown, 4, 3).Lines) all += line + "\n";
  EXPECT_NE(all.find("Take page 7 off the top and put it aside"), std::string::npos) << all;
  // Face up it stays at the bottom of the tray.
  all.clear();
  for (const std::string& line : CutSheetSideTwoText({true, false, false}, 4, 3).Lines) all += line + "\n";
  EXPECT_NE(all.find("Page 7 at the bottom has no back and stays in the tray"), std::string::npos) << all;

  all.clear();
  for (const std::string& line : CutSheetFinishedText({true, false, false}, 4, 3).Lines) all += line + "\n";
  EXPECT_NE(all.find("Turn it over as you turn the page of a book."), std::string::npos) << all;
  EXPECT_NE(all.find("Put page 7, from the tray, under it,\n   printed side up"), std::string::npos) << all;
  for (const PaperText& text :
       {CutSheetSideOneText(faceDown, 4), CutSheetSideTwoText(faceDown, 4, 3), CutSheetFinishedText(faceDown, 4, 3),
        CutSheetSideTwoText({true, true, true}, 50, 49), CutSheetFinishedText({true, true, true}, 50, 49)}) {
    EXPECT_LE(text.Lines.size(), 13u) << text.Title;
    for (const std::string& line : text.Lines) EXPECT_LE(line.size(), 62u) << line;
  }
}

// The boxes are read as sentences: a numbered step, and a line that follows
// one ending a sentence, begin with a capital (a stray "page 5 at the
// bottom ..." once began one), for every path, count and reprint.
TEST(PaperPathTest, EverySentenceOfTheStackTextsBeginsWithACapital) {
  for (const Printer& printer : EveryPrinter()) {
    const PaperPath path = PathFor(printer);
    for (int pages = 2; pages <= 7; ++pages) {
      for (int64_t firstSheet : {1, 4}) {
        const int64_t fronts = (pages + 1) / 2, backs = pages / 2;
        SCOPED_TRACE(Describe(printer) + ", " + std::to_string(pages) + " pages from sheet " +
                     std::to_string(firstSheet));
        for (const PaperText& text : {CutSheetSideTwoText(path, fronts, backs, firstSheet),
                                      CutSheetFinishedText(path, fronts, backs, firstSheet)}) {
          std::string previous = ".";
          for (const std::string& line : text.Lines) {
            const size_t at = line.find_first_not_of(' ');
            if (line == "-" || at == std::string::npos || line[at] == ':' || line.find('\xCD') != std::string::npos) {
              previous = ".";
              continue;
            }
            const bool numbered = std::isdigit(static_cast<unsigned char>(line[at])) && line.find(". ", at) == at + 1;
            const size_t word = numbered ? at + 3 : at;
            if (numbered || previous.back() == '.' || previous.back() == ':') {
              EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[word]))) << text.Title << ": " << line;
            }
            previous = line;
          }
        }
      }
    }
  }
}

TEST(PaperPathTest, WordsSetThePathAndTheFileKeepsEveryPort) {
  PaperPath path;
  for (const char* word : {"faceup", "upperside", "rotate"}) EXPECT_TRUE(ApplyPaperPathWord(path, word));
  EXPECT_EQ(path, (PaperPath{true, true, true}));
  EXPECT_FALSE(ApplyPaperPathWord(path, "raw"));
  EXPECT_FALSE(ApplyPaperPathWord(path, "FACEUP"));
  EXPECT_EQ(path, (PaperPath{true, true, true}));
  for (const char* word : {"facedown", "lowerside", "norotate"}) EXPECT_TRUE(ApplyPaperPathWord(path, word));
  EXPECT_EQ(path, PaperPath{});

  const PaperPaths paths = {PaperPath{}, PaperPath{true, false, true}, PaperPath{false, true, false}};
  EXPECT_EQ(PaperPathsText(paths),
            "LPT1=facedown,lowerside,norotate\r\nLPT2=faceup,lowerside,rotate\r\nLPT3=facedown,upperside,norotate\r\n");
  EXPECT_EQ(ReadPaperPaths(PaperPathsText(paths)), paths);
  // A damaged file keeps what it can read and the defaults elsewhere.
  const PaperPaths read = ReadPaperPaths("LPT2=faceup,sideways\nLPT9=rotate\ngarbage\r\nLPT3=\nLPT1=rotate");
  EXPECT_EQ(read, (PaperPaths{PaperPath{false, false, true}, PaperPath{true, false, false}, PaperPath{}}));
  EXPECT_EQ(ReadPaperPaths(""), PaperPaths{});
}

}  // namespace
}  // namespace tvx
