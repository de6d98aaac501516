/*
 * Builds the row texts of the printer list and moves the ticks in them. Rows 1 to 8 hold the
 * printer kinds, the row number itself serving as the kind, and ports start at row 10. The tick
 * sits at index 51, after the text and the rule, so a row that takes one must be 52 characters
 * long. ChooseSetupRow edits the rows in place and keeps kind and port in step with them.
 */
#include "settings_windows/printer_setup_rules.h"

#include <cstdlib>

#include "ui/cp437.h"

namespace tvx {

namespace {

constexpr char kCheck = static_cast<char>(251);

std::string Separator() { return std::string(50, '\xC4') + "\xC5\xC4"; }

// "LPT2  cups:laser (PDF, any printer kind)", the destination cut with
// "..." so that the row keeps to the 49 columns before the rule's blank.
std::string PortRow(const PrinterPortChoice& port) {
  constexpr size_t kText = 49;
  const std::string name = "LPT" + std::to_string(port.Number) + "  ";
  if (port.Destination.empty()) {
    const std::string none = name + "(no printer: set TARVENIX_LPT" + std::to_string(port.Number) + ")";
    return none + std::string(kText - none.size(), ' ') + " \xB3 ";
  }
  const std::string note = port.Rendered ? " (PDF, any printer kind)" : "";
  // Converted before it is measured, so that one byte is one screen column.
  std::string destination = Utf8ToCp437(port.Destination, '?');
  // The unsigned cast spares CP437 characters above 127, which a signed char would hold as
  // negative numbers, below 32.
  for (char& c : destination)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  // A rendered LPT1 leaves 49 - 6 - 24 = 19 characters; a longer destination keeps 16 and the
  // dots.
  const size_t room = kText - name.size() - note.size();
  if (destination.size() > room) destination = destination.substr(0, room - 3) + "...";
  const std::string text = name + destination + note;
  return text + std::string(kText - text.size(), ' ') + " \xB3 ";
}

// Gives 0, the unused first row, for a port that is not offered; callers take that as no row to
// tick.
int RowOfPort(int port, const std::vector<PrinterPortChoice>& ports) {
  for (size_t i = 0; i < ports.size(); ++i)
    if (ports[i].Number == port) return static_cast<int>(i) + 10;
  return 0;
}

}  // namespace

int ShownPrinterPort(int storedPort, const std::vector<PrinterPortChoice>& ports) {
  if (RowOfPort(storedPort, ports) != 0) return storedPort;
  return ports.empty() ? 1 : ports.front().Number;
}

std::vector<std::string> BuildSetupRows(int kind, int port, const std::vector<PrinterPortChoice>& ports) {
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
  for (const PrinterPortChoice& p : ports) rows.push_back(PortRow(p));
  rows.push_back(std::string(26, '\xCD') + "\xCB" + std::string(23, '\xCD') + "\xCF\xCD");
  rows.push_back("\xFF     OK [ENTER key]      \xBA      CANCEL [ESC key]");
  auto mark = [&](int row) {
    if (row >= 1 && row < static_cast<int>(rows.size())) rows[row][51] = kCheck;
  };
  // Kind rows are 1 to 8 without the separators 3 and 6.
  if (kind >= 1 && kind <= 8 && kind != 3 && kind != 6) mark(kind);
  if (const int row = RowOfPort(port, ports); row != 0) mark(row);
  return rows;
}

void ChooseSetupRow(int row, const std::vector<PrinterPortChoice>& ports, std::vector<std::string>& rows, int& kind,
                    int& port) {
  // The old tick goes before the new one is set, so choosing the ticked row again leaves it
  // ticked. Row 0, from a port that is not offered, clears nothing.
  auto clear = [&](int r) {
    if (r >= 1 && r < static_cast<int>(rows.size()) && rows[r].size() == 52) rows[r][51] = ' ';
  };
  if (row >= 1 && row <= 8 && row != 3 && row != 6) {
    clear(kind);
    kind = row;
    rows[row][51] = kCheck;
  } else if (row >= 10 && row < static_cast<int>(ports.size()) + 10) {
    clear(RowOfPort(port, ports));
    port = ports[static_cast<size_t>(row - 10)].Number;
    rows[row][51] = kCheck;
  }
}

// The padding stops atoi: "80" is read as "80x" and gives 80. Three characters keep the result at
// 999 or less.
int ParseCarriageWidth(const std::string& field) { return std::atoi((field + "xxxx").substr(0, 3).c_str()); }

}  // namespace tvx
