#pragma once
// The rows and choices of the Remove Printer Control Codes window.
#include <string>
#include <vector>

namespace tvx {

constexpr int kFilterWidth = 62;
constexpr int kFilterOkRow = 15;

// RemoveCodes and TranslateCodes while the window is open.
struct CodeFilterChoice {
  bool R = false;
  bool T = false;
};

// The 15 rows with the check marks of the choice (1-based, as ListBox takes them). A
// record holding R off and T on, which the window never stores, marks rows 11
// and 13.
std::vector<std::string> BuildFilterRows(const CodeFilterChoice& choice);

// Rows 10, 11 and 13 choose an option; other rows change nothing.
void ChooseFilterRow(int row, CodeFilterChoice& choice);

}  // namespace tvx
