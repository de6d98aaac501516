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
// pages, sheets: what the installed manual prints as (CountManualPages); a
// manual that could not be counted (0 pages) is named without figures.
PaperText ManualText(int64_t pages, int64_t sheets);
PaperText PrinterSetupErrorText(int pitchCpi);
PaperText PrintSideOneFromFileText(const SheetCount& count);  // before SIDE1.PRN prints
PaperText PrintSideTwoText();
// Before the backs of a rendered job: a cut-sheet printer whose output tray
// stacks the sheets face down (the backs go in page order) or face up (the
// backs go last page first).
PaperText CutSheetSideTwoText(bool faceUp);

}  // namespace tvx
