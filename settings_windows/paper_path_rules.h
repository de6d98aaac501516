#pragma once
// The rows of the Paper Path window: one pair of choices for each fact of
// a port's paper path, the test sheet, and the button row.
#include <string>
#include <vector>

#include "settings/paper_path.h"

namespace tvx {

constexpr int kPaperPathTestRow = 10;  // "7. Print a test sheet ..."
constexpr int kPaperPathOkRow = 12;

// The 12 rows (1-based, as ListBox takes them), 52 characters wide, with
// the check marks on the path's choices.
std::vector<std::string> BuildPaperPathRows(const PaperPath& path);
// A choice row (1, 2, 4, 5, 7, 8) sets its fact; other rows change nothing.
void ChoosePaperPathRow(int row, PaperPath& path);
// The row of Printer Setup that opens the window for the ticked port:
// "Paper path of LPT1: face down" (49 characters and the rule).
std::string PaperPathSetupRow(int port, const PaperPath& path);

}  // namespace tvx
