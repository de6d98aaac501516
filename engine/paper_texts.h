#pragma once
// The texts of the print commands' message windows: paper instructions and
// the printer setup error. A line "-" is a divider.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/side_files.h"

namespace tvx {

struct PaperText {
  std::string Title;
  std::vector<std::string> Lines;
};

PaperText PrintSideOneText();  // before Print to Printer
PaperText PrintToTwoFilesText(const std::string& programDirectory);
PaperText ManualText();
PaperText PrinterSetupErrorText(int pitchCpi);
PaperText PrintSideOneFromFileText(const SheetCount& count);  // before SIDE1.PRN prints
PaperText PrintSideTwoText();
// Before the backs of a rendered job: a cut-sheet printer whose output tray
// stacks the sheets face down (the backs go in page order) or face up (the
// backs go last page first).
PaperText CutSheetSideTwoText(bool faceUp);
// A PDF document's job: its Print Side One text (it knows its sheets before
// it starts), its Print to Two Files text, and the note shown in place of
// Set Page Layout and Remove Printer Control Codes, whose text settings do
// not apply to it.
PaperText PdfSideOneText(const std::string& documentName, int64_t sheets);
PaperText PdfToTwoFilesText(const std::string& programDirectory);
PaperText PdfLayoutNote(const std::string& documentName);

}  // namespace tvx
