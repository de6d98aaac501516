#pragma once
// The rows of the Printer Setup window and the carriage-width entry.
#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace tvx {

constexpr int kSetupWidth = 52;

// A printer port: its number (1 = LPT1) and where it prints.
struct PrinterPortChoice {
  int Number = 1;
  std::string Destination;  // as set, e.g. "cups:laser" (UTF-8); "" for none
  bool Rendered = false;    // takes rendered pages: any printer kind will do
};

// The port shown for a stored one: a port that is not offered is shown
// (and stored on OK) as the first one offered (LPT1 when none is).
int ShownPrinterPort(int storedPort, const std::vector<PrinterPortChoice>& ports);

// The N + 11 rows (1-based, as ListBox takes them) with the check marks on
// the kind's row and on the port's row; each port's row names its
// destination.
std::vector<std::string> BuildSetupRows(int kind, int port, const std::vector<PrinterPortChoice>& ports);
// Moves the check mark of a kind row (1 to 8) or a port row (10 to N + 9);
// other rows change nothing. Kind and port follow the mark.
void ChooseSetupRow(int row, const std::vector<PrinterPortChoice>& ports, std::vector<std::string>& rows, int& kind,
                    int& port);

// The carriage width a field text gives: its first three characters read as
// a number ("1360" gives 136, "" gives 0).
int ParseCarriageWidth(const std::string& field);

}  // namespace tvx
