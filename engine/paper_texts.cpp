#include "engine/paper_texts.h"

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

PaperText PrinterSetupErrorText(int pitchCpi) {
  return {" Printer Setup Error ",
          {"You have selected a Custom Printer, and a",
           "desired pitch of " + std::to_string(pitchCpi) + ", but you have not",
           "entered the printer codes for that pitch", "using the Printer Setup menu.  Press the",
           "Enter key and you will be given the chance", "to enter the required information.  Press",
           "Esc key to cancel this whole operation."}};
}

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

PaperText CutSheetSideTwoText(bool faceUp) {
  if (faceUp) {
    return {" Print Side Two ",
            {"Side One has been printed.  Take the printed stack from the",
             "output tray WITHOUT turning it over: the last page printed is on",
             "top, face up.  Put the stack back in the paper tray just as it",
             "lies, the tops of the pages toward the printer as before.  The",
             "backs print last page first, so each lands behind its front."}};
  }
  return {
      " Print Side Two ",
      {"Side One has been printed.  Take the printed stack from the",
       "output tray and turn it over from left to right, as you turn the",
       "page of a book: page 1 is now on top, face up.  Put the stack",
       "back in the paper tray like that, the tops of the pages toward",
       "the printer as before.  The back of page 1 prints first; a last", "sheet without a back stays in the tray."}};
}

}  // namespace tvx
