/*
 * Builds the titles and lines of the message windows shown around a print job, as plain data that
 * the caller displays. The cut-sheet texts follow the job: load paper, handle the stack between
 * the sides, gather the finished stack. The last two take their steps from PlanStack and put each
 * into words, then add a figure drawn from the same counts. Sheets are numbered from 1 within the
 * run; an offset of firstSheet - 1 turns them into the document's sheets, where sheet s carries
 * pages 2s - 1 and 2s.
 */
#include "engine/paper_texts.h"

#include <algorithm>
#include <initializer_list>

namespace tvx {

PaperText PrintSideOneText() {
  return {" Print Side One ",
          {"We are about to print Side One to your printer.  Please make",
           "sure you have plenty of paper loaded into your printer (You",
           "can determine how many sheets will be required by selecting",
           "\"Analyze File\" under the \"Print\" Menu, and choosing the same",
           "options as you will use when printing).", "-", "Also be sure the print head is set to the very top of the",
           "paper (As if the first line would be printed right under", "the top edge or perforation)."}};
}

PaperText PrintToTwoFilesText(const std::string& programDirectory) {
  return {" Print to Two Files ",
          {"This File will be split into two files called", "SIDE1.PRN and SIDE2.PRN, which will be located",
           "in the " + programDirectory + " directory."}};
}

PaperText ManualText(int64_t pages, int64_t sheets) {
  // Sheets and pages choose their plurals separately because the two counts differ: two pages on
  // one sheet read "1 sheet of paper to print all 2 pages."
  const std::string need = pages > 0 ? "You will need " + std::to_string(sheets) +
                                           (sheets == 1 ? " sheet" : " sheets") + " of paper to print all " +
                                           std::to_string(pages) + (pages == 1 ? " page." : " pages.")
                                     : "You will need one sheet of paper for every two pages.";
  return {" Print Side One of the Manual",
          {"We are about to print Side One of the Manual.  Please make",
           "sure you have plenty of paper loaded into your printer.", need, "-",
           "Also be sure the print head is set to the very top of the",
           "paper (As if the first line would be printed right under", "the top edge or perforation)."}};
}

PaperText CutSheetManualText(int64_t pages, int64_t sheets) {
  if (pages <= 0)
    return {" Print Side One of the Manual",
            {"We are about to print Side One of the Manual.  The next window",
             "says how many sheets to load once the fronts are laid out."}};
  return {" Print Side One of the Manual",
          {"We are about to print Side One of the Manual.  You will need",
           std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets") + " of paper to print all " +
               std::to_string(pages) + (pages == 1 ? " page" : " pages") + "; the next window says",
           "how many to load once the fronts are laid out."}};
}

PaperText PrinterSetupErrorText(int pitchCpi) {
  return {" Printer Setup Error ",
          {"You have selected a Custom Printer, and a",
           "desired pitch of " + std::to_string(pitchCpi) + ", but you have not",
           "entered the printer codes for that pitch", "using the Printer Setup menu.  Press the",
           "Enter key and you will be given the chance", "to enter the required information.  Press",
           "Esc key to cancel this whole operation."}};
}

// Text is the sheet count as shown, while Value decides the plural and feeds the totals, so the
// two have to stand for the same count. A Value of 4 gives totals of 5 sheets for a push tractor,
// with a blank at the end, and 6 for a pull tractor, with a blank at each end.
PaperText PrintSideOneFromFileText(const SheetCount& count) {
  // A number with a blank where a plus sign would stand.
  auto total = [](int n) { return (n < 0 ? "" : " ") + std::to_string(n); };
  // A cancelled run's pair says so in place of the first two lines: the box
  // has no room for more.
  const std::string pages = count.Pages <= 1 ? "page 1" : "pages 1 to " + std::to_string(count.Pages);
  return {
      " Print Side One ",
      {count.Partial ? "These files hold " + pages + " only: their run was cancelled."
                     : "We are about to print Side One to your printer.  Please make",
       count.Partial ? "Please make sure you have paper loaded into your printer (You"
                     : "sure you have plenty of paper loaded into your printer (You",
       "will need " + count.Text + (count.Value <= 1 ? " sheet" : " sheets") + " plus a blank sheet at the end so your",
       "printer will be able to print to the bottom of the last page.",
       "If your printer has a pull tractor (not a push tractor), you",
       "will also want to allow for a blank sheet at the beginning.)", "-",
       "Be sure the print head is set to the very top of the first", "sheet of paper to be printed on.", "-",
       "    Total sheets with PUSH tractor =" + total(count.Value + 1) + " SHEETS.",
       "    Total sheets with PULL tractor =" + total(count.Value + 2) + " SHEETS."}};
}

PaperText PrintSideTwoText() {
  return {" Print Side Two ",
          {"Side One has been sent to your printer.  When it has finished",
           "printing, remove the printed pages, BEING SURE TO LEAVE A BLANK",
           "PIECE OF PAPER ON THE END.  Reinsert the top of the printed",
           "pages into the printer so that the printer will start at the top",
           "of the back of page 1.  Be sure the print head is set to the very", "top of the paper."}};
}

namespace {

std::string Plural(int64_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// "page 7", "pages 7 and 9", "pages 5 to 9": the fronts of sheets first to
// last of the run, its first sheet being sheet `offset` + 1 of the document.
std::string FrontPages(int64_t first, int64_t last, int64_t offset) {
  // With an offset of 2, the run's first sheet is the document's third, so its front is 2 * (1 +
  // 2) - 1 = page 5.
  const int64_t a = 2 * (first + offset) - 1, b = 2 * (last + offset) - 1;
  if (first == last) return "page " + std::to_string(a);
  // "and" is for exactly two neighbouring sheets; a longer span reads "to", although only the odd
  // pages between are meant.
  return "pages " + std::to_string(a) + (last == first + 1 ? " and " : " to ") + std::to_string(b);
}

// The sheets in the paper tray, top first, as fronts ("== 5 =="): the
// first two and the last, with ":" between when there are more.
std::vector<std::string> TrayFigure(int64_t topSheet, int64_t bottomSheet, int64_t offset, const std::string& topNote) {
  // The tray may count up or down. From sheet 5 on top to sheet 1 at the bottom, step is -1 and
  // count is (1 - 5) * -1 + 1 = 5.
  const int64_t step = topSheet <= bottomSheet ? 1 : -1;
  const int64_t count = (bottomSheet - topSheet) * step + 1;
  auto sheet = [offset](int64_t k, const std::string& note) {
    // The padding shrinks as the page number grows, so the right-hand bar stays in its column up
    // to three digits: page 5 gets three blanks, page 125 gets one. Longer numbers still keep one
    // blank.
    std::string page = std::to_string(2 * (k + offset) - 1);
    return "        \xCD\xCD\xCD\xCD " + page + std::string(4 - std::min<size_t>(3, page.size()), ' ') +
           "\xCD\xCD\xCD\xCD" + note;
  };
  std::vector<std::string> lines = {sheet(topSheet, topNote)};
  // The thresholds keep a sheet from being listed twice: two sheets show top and next, three add
  // the bottom one, and from four on the ":" marks those left out.
  if (count >= 2) lines.push_back(sheet(topSheet + step, ""));
  if (count >= 4) lines.push_back("              :");
  if (count >= 3) lines.push_back(sheet(bottomSheet, ""));
  return lines;
}

// The finished stack, top first, each sheet as "== 1 | 2 ==".
std::vector<std::string> FinishedFigure(int64_t sheets, int64_t backs, int64_t offset) {
  auto sheet = [&](int64_t k, const std::string& note) {
    const int64_t front = 2 * (k + offset) - 1, back = front + 1;
    std::string text = std::to_string(front);
    // The front is right-aligned in four columns so that the separators line up from row to row. A
    // sheet past the last back leaves the right half blank.
    text = std::string(4 - std::min<size_t>(4, text.size()), ' ') + text + " \xB3 " +
           (k <= backs ? std::to_string(back) : std::string());
    // Brings each row to 12 characters whether or not it has a back, so that the closing bar lines
    // up. A four-digit front and back with the separator take 11 of them.
    text.resize(12, ' ');
    return "      \xCD\xCD\xCD" + text + "\xCD\xCD\xCD" + note;
  };
  std::vector<std::string> lines = {sheet(1, "  top")};
  if (sheets >= 2) lines.push_back(sheet(2, ""));
  if (sheets >= 4) lines.push_back("              :");
  if (sheets >= 3) lines.push_back(sheet(sheets, ""));
  return lines;
}

std::string SideOfPrint(bool printedUp) { return printedUp ? "printed side up" : "printed side down"; }

}  // namespace

// Here fronts serves as both the number of pages and the number of sheets to load, as each sheet
// takes one front.
PaperText CutSheetSideOneText(const PaperPath& path, int64_t fronts) {
  std::vector<std::string> lines = {
      "We are about to print Side One: " + Plural(fronts, "page") + ", one on the front",
      "of each sheet.  Please load at least " + Plural(fronts, "sheet") + " of paper into",
      "the paper tray.",
      "-",
  };
  // One front may have no back, and then no window follows: promise none.
  if (fronts == 1) {
    lines.push_back("If the sheet gets a back, leave it in the output tray until");
    lines.push_back("the next window says what to do with it.");
  } else {
    lines.push_back("Leave the printed sheets in the output tray until the next");
    lines.push_back("window says what to do with them.");
  }
  // A single sheet has no order to explain, so the note on reversed printing is left out for it.
  if (path.FrontsLastFirst() && fronts > 1) {
    lines.push_back("The last page prints first, so that the finished stack comes");
    lines.push_back("out in reading order.");
  }
  lines.push_back("-");
  lines.push_back("Paper path: " + PaperPathSummary(path) + " (Printer Setup).");
  return {" Print Side One ", lines};
}

// Turns the plan's steps into numbered instructions and ends with a figure of the tray. The flags
// worked out first must describe the stack after it has been moved, because the "now on top" line
// and the figure both depend on them.
PaperText CutSheetSideTwoText(const PaperPath& path, int64_t fronts, int64_t backs, int64_t firstSheet) {
  const int64_t offset = firstSheet - 1;
  const StackPlan plan = PlanStack(path, fronts, backs);
  const int64_t without = plan.SheetsWithoutBack;
  // After the move the top sheet is the first the printer takes.
  const bool lastOnTop = path.BacksLastFirst();
  // Turning the stack flips whichever side faced up in the output tray, hence the inequality: face
  // up and not turned stays up, face up and turned goes down, face down and turned comes up.
  const bool printedUp = path.FaceUp != path.TurnStackForBacks();
  const int64_t topSheet = lastOnTop ? fronts : 1;
  std::vector<std::string> lines = {"Side One has been printed.  When its last sheet is out:"};
  int n = 0;
  // step opens a new numbered instruction; more continues the current one on an indented line
  // without using up a number.
  auto step = [&](const std::string& text) { lines.push_back(std::to_string(++n) + ". " + text); };
  auto more = [&](const std::string& text) { lines.push_back("   " + text); };
  // Prepared once and added by whichever turning or keeping step the plan holds. With five fronts,
  // the last on top and no offset, it names page 2 * 5 - 1 = 9.
  std::string onTop =
      "Page " + std::to_string(2 * (topSheet + offset) - 1) + " is now on top, " + SideOfPrint(printedUp) + ".";
  for (StackStep s : plan.BeforeBacks) {
    switch (s) {
      case StackStep::TakeFromOutputTray:
        step("Take the printed stack out of the output tray.");
        break;
      case StackStep::TurnOverLongEdge:
        step("Turn it over as you turn the page of a book.");
        more(onTop);
        break;
      case StackStep::TurnOverShortEdge:
        step("Turn it over end over end, so the other end goes first.");
        more(onTop);
        break;
      case StackStep::TurnRound:
        step("Turn it round, not over, so the other end goes first.");
        more(onTop);
        break;
      case StackStep::KeepAsItLies:
        step("Do not turn it over or round: keep it as it lies.");
        more(onTop);
        break;
      case StackStep::SetAsideTopSheets:
        // Sheets without a back are the last ones of the run. With five fronts and one sheet
        // lacking a back, the range is sheet 5 alone, so the text says "page 9".
        step("Take " + FrontPages(fronts - without + 1, fronts, offset) + " off the top and put " +
             (without == 1 ? "it" : "them") + " aside: no back.");
        break;
      case StackStep::PutInPaperTray:
        step("Put the stack into the paper tray like that, where blank");
        more("paper goes, with no other paper under or on it.");
        break;
      case StackStep::LeaveLastInTray: {
        // A sentence of its own: "Page 7 at the bottom ...".
        std::string pages = FrontPages(fronts - without + 1, fronts, offset);
        pages[0] = 'P';
        // Added without a number of its own, so it reads on from the step before it.
        more(pages + " at the bottom " + (without == 1 ? "has" : "have") + " no back and " +
             (without == 1 ? "stays" : "stay") + " in the tray.");
        break;
      }
      case StackStep::PutAsideUnder:
        break;
    }
  }
  lines.push_back("-");
  // Sheets without a back are not fed again, so the figure leaves them out. With five fronts and
  // one backless sheet it runs from sheet 4 down to 1 when the last back goes first, otherwise
  // from 1 up to 4.
  const int64_t fedFirst = lastOnTop ? fronts - without : 1;
  const int64_t fedLast = lastOnTop ? 1 : fronts - without;
  // The returned vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (std::string& line : TrayFigure(fedFirst, fedLast, offset, "  \x11 the printer takes this one first"))
    lines.push_back(std::move(line));
  return {" Print Side Two ", lines};
}

// Takes the same path, fronts, backs and firstSheet as the side-two text. Different values would
// give a plan and page numbers that no longer match the stack the user has just handled.
PaperText CutSheetFinishedText(const PaperPath& path, int64_t fronts, int64_t backs, int64_t firstSheet) {
  const int64_t offset = firstSheet - 1;
  const StackPlan plan = PlanStack(path, fronts, backs);
  const int64_t without = plan.SheetsWithoutBack;
  std::vector<std::string> lines = {"Both sides have been printed.  When the last sheet is out:"};
  int n = 0;
  auto step = [&](const std::string& text) { lines.push_back(std::to_string(++n) + ". " + text); };
  for (StackStep s : plan.Finish) {
    switch (s) {
      case StackStep::TakeFromOutputTray:
        step("Take the stack out of the output tray.");
        break;
      case StackStep::TurnOverLongEdge:
        step("Turn it over as you turn the page of a book.");
        break;
      case StackStep::KeepAsItLies:
        step("Keep it as it lies.");
        break;
      case StackStep::PutAsideUnder:
        // Where the backless sheets are now depends on the feed order: taken off the top and set
        // aside when the backs went last first, otherwise still lying in the tray.
        step("Put " + FrontPages(fronts - without + 1, fronts, offset) +
             (path.BacksLastFirst() ? ", put aside," : ", from the tray,") + " under it,");
        lines.push_back("   printed side up, the top of the page where the others' are.");
        break;
      // Steps without a wording here are passed over and take no number, so the printed numbering
      // has no gaps.
      default:
        break;
    }
  }
  // A run starting at sheet 3 has page 2 * 3 - 1 = 5 on top.
  lines.push_back("The stack is then in reading order: page " + std::to_string(2 * firstSheet - 1) +
                  " on top, printed");
  lines.push_back("side up, and every back on the back of its front.");
  lines.push_back("-");
  for (std::string& line : FinishedFigure(fronts, backs, offset)) lines.push_back(std::move(line));
  return {" Both Sides Printed ", lines};
}

namespace {

// A paragraph broken at blanks into lines of the boxes' width.
std::vector<std::string> Paragraph(const std::string& text) {
  constexpr size_t kWidth = 62;
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    // The search for a blank starts one position past the width, so that a line of exactly 62
    // characters ending just before a blank is kept whole.
    size_t end = text.size() - at <= kWidth ? text.size() : text.rfind(' ', at + kWidth);
    // A word too long for the line has no usable blank after its start and is cut at the width.
    // This also keeps end beyond at, without which the loop would not advance.
    if (end == std::string::npos || end <= at) end = std::min(text.size(), at + kWidth);
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

// Each paragraph is wrapped on its own, with a divider placed between two paragraphs but not
// before the first or after the last.
PaperText Paragraphs(std::string title, std::initializer_list<std::string> paragraphs) {
  PaperText text{std::move(title), {}};
  for (const std::string& paragraph : paragraphs) {
    if (!text.Lines.empty()) text.Lines.push_back("-");
    for (std::string& line : Paragraph(paragraph)) text.Lines.push_back(std::move(line));
  }
  return text;
}

}  // namespace

PaperText PdfToTwoFilesText(const std::string& programDirectory) {
  return {" Print to Two Files ",
          {"This PDF document will be split into two files called", "SIDE1.PDF and SIDE2.PDF, which will be located",
           "in the " + programDirectory + " directory."}};
}

PaperText PdfLayoutNote(const std::string& documentName) {
  return Paragraphs(" PDF Document ",
                    {documentName + " is a PDF document: its pages print as the document made them.  The margins, "
                                    "pitch, lines per inch, reformatting and page numbers of Set Page Layout and "
                                    "the printer code filter do not apply.  The paper size does: pages of another "
                                    "size are fitted to the paper."});
}

}  // namespace tvx
