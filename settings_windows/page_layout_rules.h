#pragma once
// The rules of the Set Page Layout window without its screen: the working
// values, the recomputation that keeps the margins inside the paper, the row
// texts, the value lists a row offers and what a choice from them changes.
//
// Real values are single precision where they are stored (the paper size,
// the inches of each margin); the expressions that combine them are worked
// out exactly in double, as the stored hundredths depend on it (A5 paper,
// 5.83 inches in single precision, is kept as 582 hundredths).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace tvx {

// MaxPrintWidth for the printer of the settings: paper width in inches to
// the widest printable line in inches.
using PrintWidthRule = std::function<float(float)>;

struct PageLayoutWork {
  int P = 10;       // characters per inch
  int IM = 0;       // inside margin, characters
  int OM = 0;       // outside margin, characters
  int TM = 0;       // top margin, lines
  int BM = 0;       // bottom margin, lines
  int LPI = 6;      // lines per inch
  float W = 8.5f;   // paper width, inches
  float H = 11.0f;  // paper height, inches
  int PaperRow = 5;
  bool APN = false;  // auto page numbering
  bool RF = false;   // reformat document
  // What rows 8, 10 and 15 show: the values above while reformatting, else 0 (off).
  int TMs = 0, BMs = 0;
  bool APNs = false;
};

// The figures of one recomputation, as rows 3 to 5 and 8 to 10 show them.
struct LayoutFigures {
  float M = 0;  // printable width, inches
  float IMin = 0, OMin = 0;
  int LineChars = 0;
  float LineInches = 0;
  float TMin = 0, BMin = 0;
  int PrintedLines = 0;
  float PrintedInches = 0;
};

constexpr int kLayoutRows = 17;
// Lines at the foot of the page that page numbers need: the bottom margin
// is at least this while numbering is on.
constexpr int kPageNumberLines = 4;
constexpr int kLayoutWidth = 63;
constexpr int kLayoutOkRow = 17;

PageLayoutWork LoadPageLayout(const SettingsRecord& rec);
void StorePageLayout(const PageLayoutWork& work, SettingsRecord& rec);

// Resets margins that no longer fit and works out the figures shown.
LayoutFigures RecomputeLayout(PageLayoutWork& work, const PrintWidthRule& maxPrintWidth);

// The 17 rows of the window's list (1-based, as ListBox takes them).
std::vector<std::string> BuildLayoutRows(const PageLayoutWork& work, const LayoutFigures& fig);

// Rows 1 and 15 toggle in place.
void ToggleReformat(PageLayoutWork& work);
void TogglePageNumbers(PageLayoutWork& work);

// A pop-up value list: its entries, the entry highlighted first, its title
// and where its frame goes.
struct ValueList {
  std::vector<std::string> entries;
  int current = 1;
  std::string title;
  int top = 0, left = 0, width = 0, maxRow = 0, split = 0;
};

// The list a row offers, or nothing when no value would fit (margins that
// fill the printable width exactly, a printable width of 0): the window then
// refuses the row with a beep. Rows without a list also give nothing.
std::optional<ValueList> LayoutValueList(int row, const PageLayoutWork& work, const PrintWidthRule& maxPrintWidth);

// The entries of a numeric list: entry i is the value i - offset, shown in
// inches (value / divisor) and in units, e.g. "( 1.50\")  15".
std::vector<std::string> NumericEntries(int count, int offset, int divisor);

// The paper-size list: entries 7 to 9 cannot be chosen on a printer that
// counts as narrow (MaxPrintWidth(9.00) below 9.00).
std::vector<std::string> PaperSizeEntries(bool narrow);

// Carries out the choice of entry `entry` (1-based) from the list of `row`.
void ApplyLayoutChoice(int row, const std::string& entryText, int entry, PageLayoutWork& work,
                       const PrintWidthRule& maxPrintWidth);

// The note on 8.50-inch paper with a wide carriage, shown before the lists
// of rows 3 to 6 when the carriage does take the paper's whole width.
bool WideCarriageNoteApplies(const PageLayoutWork& work, int printerKind, const PrintWidthRule& maxPrintWidth);

}  // namespace tvx
