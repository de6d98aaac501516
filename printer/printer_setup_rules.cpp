/*
 * Builds the text rows of the printer setup list and moves the check marks in them. Row numbers
 * double as data: rows 1 to 8, without the separators, are the stored printer kinds, and row n + 9
 * is port LPTn. BuildSetupRows marks the current choice; ChooseSetupRow then edits the same rows
 * together with the kind and port.
 */
#include "printer/printer_setup_rules.h"

#include <cstdlib>

namespace tvx {

namespace {

constexpr char kCheck = static_cast<char>(251);

// 52 characters, as long as the choice rows, whose last cell (index 51) holds the check mark.
std::string Separator() { return std::string(50, '\xC4') + "\xC5\xC4"; }

}  // namespace

int ShownPrinterPort(int storedPort, int portCount) {
  return storedPort < 1 || storedPort > portCount ? 1 : storedPort;
}

std::vector<std::string> BuildSetupRows(int kind, int port, int portCount) {
  std::vector<std::string> rows = {
      "",
      "1. Custom (Noncompatible)...    (Narrow Carriage) \xB3 ",
      "2. Custom (Noncompatible)...    (Wide Carriage)   \xB3 ",
      Separator(),
      "3. IBM Proprinter or Compatible (Narrow Carriage) \xB3 ",
      "4. IBM Proprinter or Compatible (Wide Carriage)   \xB3 ",
      Separator(),
      "5. Epson FX / EX or Compatible  (Narrow Carriage) \xB3 ",
      "6. Epson FX / EX or Compatible  (Wide Carriage)   \xB3 ",
      std::string(52, '\x04') + "\xFF",
  };
  for (int k = 1; k <= portCount; ++k) {
    const std::string n = std::to_string(k);
    rows.push_back("LPT" + n + "                    Printer connected to LPT" + n + " \xB3 ");
  }
  rows.push_back(std::string(26, '\xCD') + "\xCB" + std::string(23, '\xCD') + "\xCF\xCD");
  rows.push_back("\xFF     OK [ENTER key]      \xBA      CANCEL [ESC key]");
  auto mark = [&](int row) {
    if (row >= 1 && row < static_cast<int>(rows.size())) rows[row][51] = kCheck;
  };
  // Kind rows are 1 to 8 without the separators 3 and 6.
  if (kind >= 1 && kind <= 8 && kind != 3 && kind != 6) mark(kind);
  // LPT1 is row 10. The port has to be in range already, as ShownPrinterPort makes it.
  if (portCount > 0) mark(port + 9);
  return rows;
}

void ChooseSetupRow(int row, int portCount, std::vector<std::string>& rows, int& kind, int& port) {
  auto clear = [&](int r) {
    if (r >= 1 && r < static_cast<int>(rows.size()) && rows[r].size() == 52) rows[r][51] = ' ';
  };
  if (row >= 1 && row <= 8 && row != 3 && row != 6) {
    // The old mark goes first, while kind still names its row.
    clear(kind);
    kind = row;
    rows[row][51] = kCheck;
  } else if (row >= 10 && row <= portCount + 9) {
    clear(port + 9);
    port = row - 9;
    rows[row][51] = kCheck;
  }
}

// At most three characters are read: "1325" gives 132, "80" becomes "80x" and gives 80, and an
// empty field gives 0.
int ParseCarriageWidth(const std::string& field) { return std::atoi((field + "xxxx").substr(0, 3).c_str()); }

}  // namespace tvx
