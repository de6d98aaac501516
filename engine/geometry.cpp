/*
 * Converts page-layout settings, held in hundredths of an inch, pitch and margin counts, into
 * whole lines and characters plus ready-made strings of blanks and line feeds. ManualLayout only
 * adjusts a copy of the settings; its result can then be passed to ComputePageGeometry.
 */
#include "engine/geometry.h"

#include "printer/code_set.h"

namespace tvx {
namespace {

bool True(int16_t value) { return value != 0; }

// A negative count must not reach the string constructor, where it would become a huge unsigned
// length.
std::string Repeat(int count, char c) { return count > 0 ? std::string(count, c) : std::string(); }

// Float-to-int truncation without undefined behaviour on absurd settings.
int Truncate(float value) {
  // Written as a negated range test so that NaN is caught too; it ends up at the negative limit.
  if (!(value > -2.0e9f && value < 2.0e9f)) return value > 0 ? 2000000000 : -2000000000;
  return static_cast<int>(value);
}

}  // namespace

PageGeometry ComputePageGeometry(const SettingsRecord& s) {
  PageGeometry g;
  const bool reformat = True(s.ReformatDocument);
  // The product is exact; the quotient is a single-precision division.
  g.PageLengthLines = Truncate(static_cast<float>(s.PaperHeightHundredths * s.LinesPerInch) / 100.0f);
  g.TextLinesPerPage = reformat ? g.PageLengthLines - (s.TopMarginLines + s.BottomMarginLines) : g.PageLengthLines;
  g.PrintWidthInches = MaxPrintWidth(static_cast<float>(s.PaperWidthHundredths) / 100.0f, s);
  const float product = static_cast<float>(s.PitchCpi) * g.PrintWidthInches;
  // With a print width of 8 inches at 10 cpi, margins of 12 and 5 leave 63 characters when
  // reformatting, 68 when not.
  g.CharsPerLine = Truncate(product) - s.InsideMarginChars - (reformat ? s.OutsideMarginChars : 0);
  g.InsideMarginText = Repeat(s.InsideMarginChars, ' ');
  g.OutsideMarginText = Repeat(s.OutsideMarginChars, ' ');
  g.TopFeeds = reformat ? Repeat(s.TopMarginLines, '\n') : "";
  g.BottomFeeds = reformat ? Repeat(s.BottomMarginLines, '\n') : "";
  g.PageNumberIndent = g.CharsPerLine / 2 - 3;
  return g;
}

SettingsRecord ManualLayout(const SettingsRecord& settings) {
  SettingsRecord r = settings;
  r.PitchCpi = 10;
  r.InsideMarginChars = 12;
  r.OutsideMarginChars = 5;
  r.PaperHeightHundredths = 1100;
  r.LinesPerInch = 6;
  r.ReformatDocument = 0;
  r.AutoPageNumbers = 0;
  r.PrinterKind = kPrinterNone;
  r.RemoveCodes = 0;
  r.TranslateCodes = 0;
  return r;
}

}  // namespace tvx
