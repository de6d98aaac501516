#pragma once
// Page geometry: where every character lands on the paper, computed once per
// run from the page-layout settings. Side One lines are indented by the
// inside (binding) margin, Side Two lines by the outside margin.
#include <string>

#include "engine/side.h"
#include "settings/settings_record.h"

namespace tvx {

struct PageGeometry {
  int PageLengthLines = 0;
  int TextLinesPerPage = 0;
  float PrintWidthInches = 0;
  int CharsPerLine = 0;
  std::string InsideMarginText;
  std::string OutsideMarginText;
  std::string TopFeeds;
  std::string BottomFeeds;
  int PageNumberIndent = 0;

  const std::string& MarginFor(Side side) const { return side == Side::One ? InsideMarginText : OutsideMarginText; }
};

// Computed with the record's PrinterKind and CarriageWidthChars.
PageGeometry ComputePageGeometry(const SettingsRecord& settings);

// The record a manual print runs with: the fixed layout over the user's
// paper width and tab width, printer kind 0.
SettingsRecord ManualLayout(const SettingsRecord& settings);

}  // namespace tvx
