/*
 * Finds a cut-sheet printer's paper path by printing one sheet on both sides and turning the
 * user's YES and NO answers into settings. RunTestSheet drives it: each round makes a SidePrinter
 * for the path as known so far, prints the front, words the reinsert instruction from the first
 * answer, prints the back and asks about it. PathFromAnswers then corrects the path that was
 * tried. The questions and the two page texts depend on each other's wording, and YES has a fixed
 * meaning for each answer field.
 */
#include "engine/test_sheet.h"

#include "engine/paper_texts.h"
#include "engine/side_printer.h"

namespace tvx {
namespace {

// One page of the test sheet through the port; Finished when it printed.
RunOutcome PrintPage(SidePrinter& printer, Side side, const std::string& page, std::string& message) {
  ByteSink& sink = printer.Begin(side);
  // A page that could not be sent still goes through End, which closes the side and fills message.
  // End may also turn a sent page into a failure, so its result is the one that counts.
  RunOutcome outcome = sink.Send(page) == SendStatus::Sent ? RunOutcome::Finished : RunOutcome::Failed;
  return printer.End(side, outcome, message);
}

PaperText LoadText() {
  return {
      " Paper Path Test Sheet ",
      {"One sheet of paper finds out how your printer handles paper.", "-",
       "Put ONE sheet of paper in the paper tray, and nothing else:",
       "take the rest of the paper out for now.  Its front prints,", "then you put it back as the next window says."}};
}

// YES is stored as CameOutPrintedSideUp, so a rewording must keep that sense. The sheet has to
// stay in the tray, as the question is about how it lies there.
PaperText SideUpQuestion() {
  return {" Paper Path Test Sheet ",
          {"The front of the test sheet has been printed.  Do not take", "it out of the output tray yet.", "-",
           "Does it lie there with its PRINTED side up?"}};
}

// How the sheet goes back for its back: the steps of the path's Side Two.
PaperText ReinsertText(const PaperPath& path) {
  // One front and one back, so no step for sheets without a back applies.
  PaperText text = CutSheetSideTwoText(path, 1, 1);
  text.Title = " Paper Path Test Sheet ";
  // Replaces the first line of the text, which must therefore have at least one.
  text.Lines.front() = "Now put the test sheet back for its back:";
  return text;
}

PaperText BlankSideQuestion() {
  return {" Paper Path Test Sheet ",
          {"The back of the test sheet has been printed.", "-",
           "Is it on the BLANK side of the test sheet (not over the", "front, and not on another sheet)?"}};
}

PaperText AgainText() {
  return {" Paper Path Test Sheet ",
          {"Your printer prints the other side of the paper in its tray.",
           "The test runs once more with a fresh sheet, to see how the", "backs come out."}};
}

// Asked only when the back reached the blank side; YES flips RotateBacks. It names the TOP OF THE
// PAGE line printed on both sides, so the wording must match theirs.
PaperText UpsideDownQuestion() {
  return {" Paper Path Test Sheet ",
          {"Turn the test sheet over as you turn the page of a book.", "-",
           "Is the back UPSIDE DOWN compared with the front (its", "TOP OF THE PAGE line at the other edge)?"}};
}

}  // namespace

PaperPath PathFromAnswers(const PaperPath& tried, const TestSheetAnswers& answers) {
  PaperPath path = tried;
  path.FaceUp = answers.CameOutPrintedSideUp;
  // A back printed over the front tells nothing about rotation, so RotateBacks stays as tried.
  // With PrintsUpperSide false, a miss returns true for the next round.
  if (!answers.BackOnBlankSide) {
    path.PrintsUpperSide = !path.PrintsUpperSide;
    return path;
  }
  // The answer is relative to the path tried: upside down with RotateBacks true gives false, and a
  // back that came out right keeps the value.
  if (answers.BackUpsideDown) path.RotateBacks = !path.RotateBacks;
  return path;
}

std::string TestSheetFront() {
  return "\r\n"
         "        ^^^^^^^^^^^^^^^^^^^^  TOP OF THE PAGE  ^^^^^^^^^^^^^^^^^^^^\r\n"
         "\r\n\r\n"
         "                 Tarvenix paper path test sheet: FRONT\r\n"
         "\r\n\r\n"
         "        Leave this sheet in the output tray as it came out.\r\n"
         "\r\n"
         "        If you can read this side as it lies there, your printer\r\n"
         "        stacks its sheets printed side UP; if this side faces\r\n"
         "        down, it stacks them printed side DOWN.\r\n"
         "\r\n"
         "        The screen asks which, then says how to put the sheet\r\n"
         "        back for its back.\r\n";
}

std::string TestSheetBack() {
  return "\r\n"
         "        ^^^^^^^^^^^^^^^^^^^^  TOP OF THE PAGE  ^^^^^^^^^^^^^^^^^^^^\r\n"
         "\r\n\r\n"
         "                 Tarvenix paper path test sheet: BACK\r\n"
         "\r\n\r\n"
         "        Turn the sheet over as you turn the page of a book: the\r\n"
         "        TOP OF THE PAGE lines of both sides should be at the same\r\n"
         "        edge.  The screen asks whether they are.\r\n";
}

TestSheetResult RunTestSheet(FileServices& files, TestSheetHost& host, const SettingsRecord& settings,
                             const PaperPath& stored) {
  PaperPath path = stored;
  // A second round only when the first showed the printer prints the
  // other side of the paper.
  for (int round = 0; round < 2; ++round) {
    // Made anew each round, because the printer takes its path at construction and a miss changes
    // it.
    SidePrinter printer(files, host, settings, "Test sheet", path);
    if (std::string problem = printer.Problem(); !problem.empty()) return {RunOutcome::Failed, path, problem};
    if (!printer.Rendered())
      return {RunOutcome::Failed, path,
              "The test sheet is for printers that take rendered pages (a cups: queue with a driver, or pdf:); LPT" +
                  std::to_string(settings.PrinterPort) + " takes the raw byte stream."};
    // The destination's options may have overridden the stored path; the answers must correct the
    // path really used.
    path = printer.Path();
    if (!host.Instruct(LoadText())) return {RunOutcome::Cancelled, path, ""};
    std::string message;
    RunOutcome outcome = PrintPage(printer, Side::One, TestSheetFront(), message);
    if (outcome != RunOutcome::Finished) return {outcome, path, message};
    TestSheetAnswers answers;
    if (!host.Ask(SideUpQuestion(), answers.CameOutPrintedSideUp)) return {RunOutcome::Cancelled, path, ""};
    // Set before ReinsertText, whose steps depend on how the sheet came out.
    path.FaceUp = answers.CameOutPrintedSideUp;
    if (!host.Instruct(ReinsertText(path))) return {RunOutcome::Cancelled, path, ""};
    outcome = PrintPage(printer, Side::Two, TestSheetBack(), message);
    if (outcome != RunOutcome::Finished) return {outcome, path, message};
    if (!host.Ask(BlankSideQuestion(), answers.BackOnBlankSide)) return {RunOutcome::Cancelled, path, ""};
    // After a miss this question is skipped and BackUpsideDown keeps its default, false.
    if (answers.BackOnBlankSide && !host.Ask(UpsideDownQuestion(), answers.BackUpsideDown))
      return {RunOutcome::Cancelled, path, ""};
    path = PathFromAnswers(path, answers);
    if (answers.BackOnBlankSide) return {RunOutcome::Finished, path, ""};
    // Only the first miss announces another round; a second one leaves the loop for the failure
    // below.
    if (round == 0 && !host.Instruct(AgainText())) return {RunOutcome::Cancelled, path, ""};
  }
  return {RunOutcome::Failed, path,
          "The back missed the blank side both ways round. Check that only the test sheet is in the paper tray."};
}

}  // namespace tvx
