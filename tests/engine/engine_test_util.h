#pragma once
// Settings and byte helpers shared by the engine tests.
#include <initializer_list>
#include <string>

#include "settings/settings_record.h"

namespace tvx::test {

// The defaults of a fresh start: IBM narrow, 10 pitch, 6 lines per inch,
// margins 10/5 characters and 3/3 lines, 8.50 x 11.00 inches, tab width 8.
inline SettingsRecord DefaultSettings() {
  SettingsRecord s;
  s.PrinterKind = 4;
  s.PrinterPort = 1;
  s.PitchCpi = 10;
  s.InsideMarginChars = 10;
  s.OutsideMarginChars = 5;
  s.TopMarginLines = 3;
  s.BottomMarginLines = 3;
  s.LinesPerInch = 6;
  s.PaperWidthHundredths = 850;
  s.PaperHeightHundredths = 1100;
  s.PaperSizeRow = 5;
  s.TabWidth = 8;
  return s;
}

inline std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

inline std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

}  // namespace tvx::test
