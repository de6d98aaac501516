#pragma once
// The texts of the print commands' message windows: paper instructions and
// the printer setup error. A line "-" is a divider.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/side_files.h"
#include "engine/stack_plan.h"
#include "settings/paper_path.h"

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
// The same before the manual goes to a port that takes rendered pages: the
// sheets to load, nothing about a print head.
PaperText CutSheetManualText(int64_t pages, int64_t sheets);
PaperText PrinterSetupErrorText(int pitchCpi);
PaperText PrintSideOneFromFileText(const SheetCount& count);  // before SIDE1.PRN prints
PaperText PrintSideTwoText();

// The windows of a rendered (cut-sheet) run, written for its paper path.
// fronts, backs: the pages of each side as laid out; firstSheet: the
// document's sheet the run starts at (a reprint). Before the fronts go:
// how many sheets to load.
PaperText CutSheetSideOneText(const PaperPath& path, int64_t fronts);
// Before the backs: what to do with the printed stack, step by step, and a
// figure of the stack in the paper tray.
PaperText CutSheetSideTwoText(const PaperPath& path, int64_t fronts, int64_t backs, int64_t firstSheet = 1);
// After the backs: how the stack lies and how it comes to reading order.
PaperText CutSheetFinishedText(const PaperPath& path, int64_t fronts, int64_t backs, int64_t firstSheet = 1);
// A PDF document's job: its Print to Two Files text, and the note shown
// in place of Set Page Layout and Remove Printer Control Codes, whose text
// settings do not apply to it.
PaperText PdfToTwoFilesText(const std::string& programDirectory);
PaperText PdfLayoutNote(const std::string& documentName);

}  // namespace tvx
