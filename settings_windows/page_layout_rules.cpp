/*
 * Works out a page layout from pitch, margins, spacing and paper size, and supplies the rows and
 * value lists through which it is changed. LoadPageLayout fills a work copy, RecomputeLayout
 * derives the figures, BuildLayoutRows draws them, LayoutValueList offers values for a row,
 * ApplyLayoutChoice takes the pick and StorePageLayout writes the copy back. TM, BM and APN are
 * the kept settings; TMs, BMs and APNs are the values in force, which RecomputeLayout sets. It
 * therefore has to run after loading and after each change, before the rows or the lines-per-page
 * list are built.
 */
#include "settings_windows/page_layout_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "printer/code_set.h"
#include "settings_windows/window_text.h"

namespace tvx {

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }
int Trunc(double x) { return static_cast<int>(std::trunc(x)); }

// Printable characters of a line at the pitch: P x M truncated.
int WidthChars(int p, float m) { return Trunc(static_cast<double>(p) * m); }
double HeightLines(int lpi, float h) { return static_cast<double>(lpi) * h; }

constexpr char kMarkLocked = static_cast<char>(255);

// pos is 1-based. The text replaces as many characters as it has, so the columns after it do not
// move.
void Put(std::string& row, int pos, const std::string& text) { row.replace(pos - 1, text.size(), text); }

// The field is 15 characters wide, the same as kBlankField, so the values after either line up.
// The mask has to give five characters to keep that width.
std::string InchesField(float inches) {
  std::string f = "(      inches) ";
  f.replace(1, 5, FormatMasked(inches, "##.##"));
  return f;
}

const std::string kBlankField(15, ' ');

// The crossing is at column 33, where the rows have their vertical bar.
std::string Separator() { return std::string(32, '\xCD') + "\xD8" + std::string(30, '\xCD'); }

}  // namespace

PageLayoutWork LoadPageLayout(const SettingsRecord& rec) {
  PageLayoutWork w;
  // A pitch of 0 is taken as 10; the other numbers are copied as they are, and RecomputeLayout
  // copes with a spacing of 0.
  w.P = rec.PitchCpi == 0 ? 10 : rec.PitchCpi;
  w.IM = rec.InsideMarginChars;
  w.OM = rec.OutsideMarginChars;
  w.TM = rec.TopMarginLines;
  w.BM = rec.BottomMarginLines;
  w.LPI = rec.LinesPerInch;
  w.W = static_cast<float>(rec.PaperWidthHundredths) / 100.0f;
  w.H = static_cast<float>(rec.PaperHeightHundredths) / 100.0f;
  w.PaperRow = rec.PaperSizeRow;
  w.APN = FlagOn(rec.AutoPageNumbers);
  w.RF = FlagOn(rec.ReformatDocument);
  return w;
}

// Writes the kept margins and numbering, not the values in force, so saving with reformatting off
// does not lose them as zeros.
void StorePageLayout(const PageLayoutWork& w, SettingsRecord& rec) {
  rec.PitchCpi = static_cast<int16_t>(w.P);
  rec.InsideMarginChars = static_cast<int16_t>(w.IM);
  rec.OutsideMarginChars = static_cast<int16_t>(w.OM);
  rec.TopMarginLines = static_cast<int16_t>(w.TM);
  rec.BottomMarginLines = static_cast<int16_t>(w.BM);
  rec.LinesPerInch = static_cast<int16_t>(w.LPI);
  // The single-precision size times 100, rounded down: 5.83 is kept as 582.
  rec.PaperWidthHundredths = static_cast<int16_t>(std::floor(static_cast<double>(w.W) * 100.0));
  // A4's 11.69 is slightly less than that in single precision, so it is kept as 1168.
  rec.PaperHeightHundredths = static_cast<int16_t>(std::floor(static_cast<double>(w.H) * 100.0));
  // The row and both sizes must belong together: RepairSettings puts all three back to 8.50 x
  // 11.00 when they disagree.
  rec.PaperSizeRow = static_cast<int16_t>(w.PaperRow);
  StoreFlag(rec.AutoPageNumbers, w.APN);
  StoreFlag(rec.ReformatDocument, w.RF);
}

// Besides returning the figures, this changes the work copy: it sets the values in force and
// replaces margins that do not fit.
LayoutFigures RecomputeLayout(PageLayoutWork& w, const PrintWidthRule& maxPrintWidth) {
  if (w.RF) {
    w.TMs = w.TM;
    w.BMs = w.BM;
    w.APNs = w.APN;
  } else {
    w.TMs = 0;
    w.BMs = 0;
    w.APNs = false;
  }
  // A record may hold a pitch or spacing of 0; dividing by it would give
  // nothing sensible to show, so those figures are worked out as 0.
  auto per = [](int n, int d) { return d == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(d); };

  LayoutFigures f;
  f.IMin = per(w.IM, w.P);
  f.OMin = per(w.OM, w.P);
  f.M = maxPrintWidth(w.W);
  // Margins wider than the printable width become 1.5 inches and 1 inch, in characters: 15 and 10
  // at pitch 10, 26 and 17 at pitch 17 (25.5 goes to the even 26). This overwrites the kept
  // margins themselves, so a later store saves the new ones.
  if (static_cast<double>(f.IMin) + f.OMin > f.M) {
    w.IM = RoundEven(w.P * 1.5);
    w.OM = w.P;
    f.IMin = per(w.IM, w.P);
    f.OMin = per(w.OM, w.P);
  }
  // With 8.00 printable inches at pitch 10 and margins 10 and 5, this gives 80 - 10 - 5 = 65
  // characters, or 6.50 inches.
  f.LineChars = WidthChars(w.P, f.M) - w.IM - w.OM;
  f.LineInches = static_cast<float>(static_cast<double>(f.M) - f.IMin - f.OMin);

  f.TMin = per(w.TMs, w.LPI);
  f.BMin = per(w.BMs, w.LPI);
  // Only the values in force fall back to 6 lines here; TM and BM keep what was set, unlike the
  // side margins above.
  if (static_cast<double>(f.TMin) + f.BMin > w.H) {
    w.TMs = 6;
    w.BMs = 6;
    f.TMin = per(w.TMs, w.LPI);
    f.BMin = per(w.BMs, w.LPI);
  }
  // At 6 lines an inch, 11.00 inches hold 66 lines; margins of 3 and 3 leave 60, or 10.00 inches.
  f.PrintedLines = Trunc(HeightLines(w.LPI, w.H)) - w.TMs - w.BMs;
  f.PrintedInches = per(f.PrintedLines, w.LPI);
  return f;
}

std::vector<std::string> BuildLayoutRows(const PageLayoutWork& w, const LayoutFigures& f) {
  const bool rf = w.RF;
  // The rows for line length, top margin, printed lines, bottom margin and page numbering end in
  // this marker, which is a blank only while reformatting is on.
  const std::string marker(1, rf ? ' ' : kMarkLocked);
  auto value = [](int v) { return FormatMasked(static_cast<float>(v), "###"); };

  std::vector<std::string> rows(kLayoutRows + 1);
  rows[1] = "1.            Reformat document:\xB3 " + kBlankField + (rf ? "YES" : " NO");
  rows[2] = Separator();
  rows[3] = "2.  Inside Margin (near binder):\xB3 " + InchesField(f.IMin) + value(w.IM) + " CHARACTERS";
  rows[4] =
      "3.       Length of Printed Line:\xB3 " + InchesField(f.LineInches) + value(f.LineChars) + " CHARACTERS" + marker;
  rows[5] = "4.               Outside Margin:\xB3 " + InchesField(f.OMin) + value(w.OM) + " CHARACTERS";
  rows[6] = "5.  Characters per inch (Pitch):\xB3 " + kBlankField + value(w.P) + " CHARS/INCH";
  rows[7] = Separator();
  rows[8] = "6.                   Top Margin:\xB3 " + InchesField(f.TMin) + value(w.TMs) + " LINES     " + marker;
  rows[9] = "7.       Printed lines per page:\xB3 " + InchesField(f.PrintedInches) + value(f.PrintedLines) +
            " LINES     " + marker;
  rows[10] = "8.                Bottom Margin:\xB3 " + InchesField(f.BMin) + value(w.BMs) + " LINES     " + marker;
  rows[11] = "9.   Lines/inch (single spaced):\xB3 " + kBlankField + value(w.LPI) + " LINES/INCH";
  rows[12] = Separator();
  rows[13] = "10.  Paper Size (W x H, inches):\xB3 " + kBlankField + FormatMasked(w.W, "##.##") + " x " +
             FormatMasked(w.H, "##.##");
  rows[14] = Separator();
  rows[15] =
      "11.         Auto Page Numbering:\xB3 " + kBlankField + (w.APNs ? "YES           " : " NO           ") + marker;
  rows[16] = "\xCD";
  rows[17] = std::string(1, kMarkLocked) + "        OK [ENTER key]        \xBA        CANCEL [ESC key]";

  // Without reformatting the margins are named by page side and the length becomes a maximum. Both
  // wordings of a label have the same length, so each fully covers the other.
  Put(rows[3], 5, rf ? "Inside Margin (near binder)" : "   Right page Inside Margin");
  Put(rows[4], 6, rf ? "    L" : "Max l");
  Put(rows[5], 8, rf ? "          Outside Margin" : "Left page Outside Margin");
  return rows;
}

void ToggleReformat(PageLayoutWork& w) {
  w.RF = !w.RF;
  // Numbering comes into force with reformatting: a record that kept a
  // smaller bottom margin gets room for the page numbers.
  if (w.RF && w.APN && w.BM < kPageNumberLines) w.BM = kPageNumberLines;
}

void TogglePageNumbers(PageLayoutWork& w) {
  // This tests the flag in force, which is false whenever reformatting is off; a call then sets
  // APN even if it was already set. Switching off leaves a raised bottom margin as it is.
  if (w.APNs) {
    w.APN = false;
  } else {
    w.BMs = w.BM;
    if (w.BM < kPageNumberLines) w.BM = kPageNumberLines;
    w.APN = true;
  }
}

// Entry i stands for the value i - offset: offset 1 starts the list at 0, offset 0 at 1 and offset
// -3 at 4. The value fills the last three characters, where ApplyLayoutChoice reads it.
std::vector<std::string> NumericEntries(int count, int offset, int divisor) {
  std::vector<std::string> entries(1);
  // A negative count must not reach reserve, where it would turn into a huge unsigned size.
  entries.reserve(std::max(count, 0) + 1);
  for (int i = 1; i <= count; ++i) {
    const int v = i - offset;
    const float inches = divisor == 0 ? 0.0f : static_cast<float>(v) / static_cast<float>(divisor);
    entries.push_back("(" + FormatMasked(inches, "##.##") + "\") " + FormatMasked(static_cast<float>(v), "###"));
  }
  return entries;
}

namespace {

struct PaperSize {
  const char* text;
};
// ApplyLayoutChoice cuts the width from index 4 (5 characters) and the height from index 11 (6
// characters), so every text must keep these columns.
constexpr PaperSize kPaperSizes[8] = {
    {"A5   5.83 x  8.27"}, {"B5   6.93 x  9.84"}, {"A4   8.27 x 11.69"}, {"     8.50 x 11.00"},
    {"     8.50 x 14.00"}, {"A3  11.69 x 16.54"}, {"    13.88 x 11.00"}, {"    13.88 x 14.00"},
};

bool NarrowForPaper(const PrintWidthRule& maxPrintWidth) { return maxPrintWidth(9.00f) < 9.00f; }

// count must be at least 1, because std::clamp needs its low bound not above its high one; the
// callers check this first.
ValueList Numeric(int count, int offset, int divisor, int current, const char* title) {
  ValueList list;
  list.entries = NumericEntries(count, offset, divisor);
  // A value outside the list (margins from a damaged record) starts on the
  // nearest end rather than on a row that does not exist.
  list.current = std::clamp(current, 1, count);
  list.title = title;
  return list;
}

void Place(ValueList& list, int top, int maxRow, int split) {
  list.top = top;
  list.left = 60;
  list.width = 13;
  list.maxRow = maxRow;
  list.split = split;
}

}  // namespace

std::vector<std::string> PaperSizeEntries(bool narrow) {
  std::vector<std::string> entries(1);
  // The heading takes entry 1, so the sizes are entries 2 to 9, the same numbers PaperSizeRow
  // stores.
  entries.push_back(std::string(narrow ? "(Narrow Carriage)" : " (Wide Carriage) ") + kMarkLocked);
  for (int i = 0; i < 8; ++i) {
    std::string e = kPaperSizes[i].text;
    if (narrow && i >= 5) e += kMarkLocked;
    entries.push_back(e);
  }
  return entries;
}

namespace {

// Rows 3 to 5: the inner margin, the line length and the outer margin, in
// the characters the printable width holds.
std::optional<ValueList> MarginList(int row, const PageLayoutWork& w, const PrintWidthRule& maxPrintWidth) {
  std::optional<ValueList> list;
  // With 80 characters and an outer margin of 5, the inner list has 75 entries, 0 to 74, so at
  // least one character is left to print. The line length list runs from 1 up to the width less
  // the inner margin.
  const int chars = WidthChars(w.P, maxPrintWidth(w.W));
  if (row == 3) {
    const int n = chars - w.OM;
    if (n >= 1) list = Numeric(n, 1, w.P, w.IM + 1, "  Inner Margin ");
  } else if (row == 4) {
    const int n = chars - w.IM;
    if (n >= 1) list = Numeric(n, 0, w.P, chars - w.IM - w.OM, " Line Length ");
  } else {
    const int n = chars - w.IM;
    if (n >= 1) list = Numeric(n, 1, w.P, w.OM + 1, "  Outer Margin ");
  }
  if (list) Place(*list, 11, 22, 10);
  return list;
}

// Rows 8 to 10: the top margin, the lines a page and the bottom margin, in
// the lines the paper's height holds.
std::optional<ValueList> LineList(int row, const PageLayoutWork& w) {
  std::optional<ValueList> list;
  // The top margin is limited by the bottom one, and the other two lists by the top one. At 6
  // lines an inch on 11.00 inches with a top margin of 3, 63 lines remain: the bottom margin list
  // offers 0 to 62, or 4 to 62 (59 entries) with numbering on.
  const int lines = MarginLinesOffered(w.LPI, w.H, w.BM);
  const int linesBelowTop = MarginLinesOffered(w.LPI, w.H, w.TM);
  if (row == 8) {
    if (lines >= 1) list = Numeric(lines, 1, w.LPI, w.TM + 1, "  Top Margin ");
  } else if (row == 9) {
    // Page numbers print in the bottom four lines: with numbering on, the
    // longest page leaves them free.
    const int most = linesBelowTop - (w.APN ? kPageNumberLines : 0);
    if (most >= 1) list = Numeric(most, 0, w.LPI, Trunc(HeightLines(w.LPI, w.H)) - w.TMs - w.BMs, "  Lines/Page ");
  } else if (w.APN) {
    // Page numbers need the bottom four lines: the list starts at 4.
    if (linesBelowTop - kPageNumberLines >= 1)
      list = Numeric(linesBelowTop - kPageNumberLines, -3, w.LPI, w.BM - 3, " Bottom Margin ");
  } else if (linesBelowTop >= 1) {
    list = Numeric(linesBelowTop, 1, w.LPI, w.BM + 1, " Bottom Margin ");
  }
  if (list) Place(*list, 16, 24, 10);
  return list;
}

}  // namespace

// Returns no list for a row without values, and also when the opposite margin leaves no room for a
// choice.
std::optional<ValueList> LayoutValueList(int row, const PageLayoutWork& w, const PrintWidthRule& maxPrintWidth) {
  std::optional<ValueList> list;
  switch (row) {
    case 3:
    case 4:
    case 5:
      return MarginList(row, w, maxPrintWidth);
    case 6:
      list = ValueList{{"", "10 chars/inch", "12 chars/inch", "17 chars/inch"},
                       w.P == 12   ? 2
                       : w.P == 17 ? 3
                                   : 1,
                       " Pitch "};
      Place(*list, 11, 22, 1);
      break;
    case 8:
    case 9:
    case 10:
      return LineList(row, w);
    case 11:
      list = ValueList{{"", "6 lines/inch", "8 lines/inch"}, w.LPI == 8 ? 2 : 1, "  Lines/inch "};
      Place(*list, 16, 22, 1);
      break;
    case 13: {
      const bool narrow = NarrowForPaper(maxPrintWidth);
      int current = w.PaperRow;
      // Rows 7 to 9 are the sizes marked on a narrow carriage, so the list starts on 8.50 x 11.00
      // instead. The clamp below also keeps the start off the heading.
      if (narrow && current > 6) current = 5;
      list = ValueList{PaperSizeEntries(narrow), std::clamp(current, 2, 9), "  Paper size "};
      list->top = 4;
      list->left = 56;
      list->width = 17;
      list->maxRow = 22;
      list->split = 4;
      break;
    }
    default:
      break;
  }
  return list;
}

// Takes the text of an entry from the list LayoutValueList gave for the same row. Nothing is
// checked against the other settings here; RecomputeLayout does that afterwards.
void ApplyLayoutChoice(int row, const std::string& text, int entry, PageLayoutWork& w,
                       const PrintWidthRule& maxPrintWidth) {
  auto number = [&](size_t pos, size_t len) { return std::strtof(text.substr(pos, len).c_str(), nullptr); };
  const int value = text.size() >= 3 ? std::atoi(text.substr(text.size() - 3).c_str()) : 0;
  switch (row) {
    case 3:
      w.IM = value;
      break;
    case 4:
      // A line length is stored as the outer margin that produces it: 80 - 10 - 65 = 5.
      w.OM = WidthChars(w.P, maxPrintWidth(w.W)) - w.IM - value;
      break;
    case 5:
      w.OM = value;
      break;
    case 6:
      w.P = std::atoi(text.substr(0, 2).c_str());
      break;
    case 8:
      w.TM = value;
      break;
    case 9:
      // Rounds as MarginLinesOffered does, so the ends of the list work out. A4 at 8 lines an inch
      // is 93.52 lines; with a top margin of 3 the longest page is 91, and 93.52 - 3 - 91 = -0.48
      // gives a bottom margin of 0. With numbering on, the longest is 87 and 3.52 gives 4.
      w.BM = RoundEven(HeightLines(w.LPI, w.H) - w.TM - value);
      break;
    case 10:
      w.BM = value;
      break;
    case 11:
      w.LPI = text[0] - '0';
      break;
    case 13:
      w.W = number(4, 5);
      w.H = number(11, 6);
      w.PaperRow = entry;
      break;
    default:
      break;
  }
}

// The exact comparison with 8.50 works because that number has an exact binary form, whether it
// was read from the list text or loaded as 850 / 100.
bool WideCarriageNoteApplies(const PageLayoutWork& w, int printerKind, const PrintWidthRule& maxPrintWidth) {
  // The note says 8.50 inches are printable: a carriage narrower than the
  // paper (80 characters, 8.00 inches) makes that untrue.
  return w.W == 8.50f && IsWidePrinter(printerKind) && maxPrintWidth(w.W) >= 8.50f;
}

}  // namespace tvx
