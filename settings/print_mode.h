#pragma once
// The print commands, by the number the menus, the print engine and the
// print screens know them by (below all three, so each can name them).

namespace tvx {

enum PrintMode : int {
  PrintToPrinter = 1,
  PrintToFiles = 2,
  AnalyzeOnly = 3,
  PrintFromFiles = 4,
  PrintManual = 5,
  ReprintSheets = 6,  // Print to Printer of some sheets only, after a jam
};

}  // namespace tvx
