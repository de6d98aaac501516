/*
 * Turns typed words into settings values, applies them to a record, and tells a record in words. A
 * change runs on a copy: the printer comes first, because its kind and carriage width feed the
 * print width rule the layout is then checked against. Layout changes pass through a
 * PageLayoutWork that is loaded from the copy, changed and recomputed by the window's own rule
 * functions, and stored back once nothing was refused. DescribeSettings builds the windows' rows
 * and reduces them to plain words, so it depends on their row numbers, columns and mark
 * characters.
 */
#include "settings_windows/settings_words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "printer/code_set.h"
#include "settings_windows/custom_codes_rules.h"
#include "settings_windows/page_layout_rules.h"
#include "settings_windows/printer_setup_rules.h"
#include "settings_windows/window_text.h"

namespace tvx {

namespace {

// Ends a list entry that the current printer cannot take; ChoosePaper refuses an entry by this
// mark.
constexpr char kLocked = static_cast<char>(255);

// Folds only A to Z, whatever the locale, which is enough for the ASCII names compared here.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Entries 2 to 9 of the paper list.
constexpr std::array<const char*, 8> kPaperNames = {"a5", "b5", "a4", "letter", "legal", "a3", "wide", "wide-legal"};

struct KindName {
  int Kind;
  const char* Name;
};
constexpr std::array<KindName, 6> kKindNames = {{
    {kCustomNarrow, "custom"},
    {kCustomWide, "custom-wide"},
    {kIbmNarrow, "ibm"},
    {kIbmWide, "ibm-wide"},
    {kEpsonNarrow, "epson"},
    {kEpsonWide, "epson-wide"},
}};

struct CodesWord {
  const char* Name;
  CodeFilterChoice Choice;
};
// Each choice gives R, then T, which go to RemoveCodes and TranslateCodes. Translating without
// removing has no word of its own: CodesName calls such a record "keep".
constexpr std::array<CodesWord, 3> kCodesWords = {{
    {"keep", {false, false}},
    {"remove", {true, false}},
    {"translate", {true, true}},
}};

// W and H of a paper-list entry, where the window reads them.
void PaperInches(const std::string& entry, float& w, float& h) {
  // The width is taken from offsets 4 to 8 and the height from 11 to 16, so a change to the
  // columns of the paper list must be followed here.
  w = std::strtof(entry.substr(4, 5).c_str(), nullptr);
  h = std::strtof(entry.substr(11, 6).c_str(), nullptr);
}

// An entry's inches as the list gives them, or as the record keeps them (the
// single-precision size rounded down to hundredths: 11.69 is kept and shown
// as 11.68), to the hundredth.
bool SameInches(float entryInches, float given) {
  // The product is taken in double on purpose: 11.69 in single precision is about 11.6899996, so
  // 1168.99996 floors to 1168, while a single-precision product would round up to 1169 and lose
  // the match with the record.
  const float kept = static_cast<float>(std::floor(static_cast<double>(entryInches) * 100.0) / 100.0);
  return std::abs(entryInches - given) < 0.005f || std::abs(kept - given) < 0.005f;
}

// "8.5x11": the entry whose inches these are.
bool ParsePaperInches(const std::string& text, int& entry) {
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  const float w = std::strtof(text.c_str(), &end);
  // In "8.5x11" the first number must stop right at the x, and the second must reach the end of
  // the text; "8.5inx11" stops too early and is refused.
  if (end != text.c_str() + x) return false;
  const float h = std::strtof(text.c_str() + x + 1, &end);
  if (*end != '\0') return false;
  const std::vector<std::string> entries = PaperSizeEntries(false);
  for (int i = 2; i <= 9; ++i) {
    float ew = 0, eh = 0;
    PaperInches(entries[static_cast<size_t>(i)], ew, eh);
    // Width is compared with width and height with height, and the first entry that fits both
    // wins.
    if (SameInches(ew, w) && SameInches(eh, h)) {
      entry = i;
      return true;
    }
  }
  return false;
}

// The value of a numeric list entry: its last three characters.
int EntryValue(const std::string& entry) { return std::atoi(entry.substr(entry.size() - 3).c_str()); }

// The entry of a text list (pitch, spacing) that starts with the number.
int TextEntry(const ValueList& list, int value) {
  // Entry 0 is skipped, which frees 0 to mean that nothing matched. atoi stops after the leading
  // number, so the words behind it do not matter.
  for (size_t i = 1; i < list.entries.size(); ++i)
    if (std::atoi(list.entries[i].c_str()) == value) return static_cast<int>(i);
  return 0;
}

std::string Hundredths(int value) { return FormatMasked(static_cast<float>(value) / 100.0f, "##.##"); }

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Runs of blanks as one blank; the window's marks (locked rows, check marks)
// and frame characters left out.
std::string Plain(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The test needs the unsigned value, since plain char may be signed. A dropped mark does not
    // end a run of blanks: a blank, a check mark and a blank still leave one blank, because out
    // already ends in one.
    if (u >= 128 || (c == ' ' && (out.empty() || out.back() == ' '))) continue;
    out += c;
  }
  return Trim(out);
}

// A window row "N.  Label:| (  1.00 inches)  10 UNIT" as "Label: 10 UNIT
// (1.00 inches)".
std::string RowWords(const std::string& row) {
  // The bar must be found in the raw row, because Plain removes it along with the other frame
  // characters.
  const size_t bar = row.find('\xB3');
  std::string label = Plain(row.substr(0, bar));
  // Only a ". " within the first four characters counts as the row number: "10. Bottom Margin:"
  // has its dot at 2 and loses four characters, while a later ". " stays part of the label.
  if (const size_t dot = label.find(". "); dot != std::string::npos && dot <= 3) label = Trim(label.substr(dot + 2));
  if (!label.empty() && label.back() == ':') label.pop_back();
  if (bar == std::string::npos) return label;
  std::string value = Plain(row.substr(bar + 1));
  if (value.starts_with('(')) {
    const size_t close = value.find(')');
    // "( 1.00 inches) 10 UNIT" is cut at the closing bracket and turned round, giving "10 UNIT
    // (1.00 inches)".
    value = Trim(value.substr(close + 1)) + " (" + Trim(value.substr(1, close - 1)) + ")";
  }
  return label + ": " + value;
}

ChangeRefusal Refuse(SettingWord word, std::string message) { return ChangeRefusal{word, std::move(message)}; }

std::optional<ChangeRefusal> ApplyPrinter(const SettingsChanges& c, SettingsRecord& r,
                                          std::vector<std::string>& notes) {
  // The width is stored before the kind is looked at, so a wide printer and its carriage width can
  // be given in one change.
  if (c.CarriageWidth) {
    if (*c.CarriageWidth < 1 || *c.CarriageWidth > 999)
      return Refuse(SettingWord::Carriage, "the carriage width is 1 to 999 characters at 10 pitch");
    r.CarriageWidthChars = static_cast<int16_t>(*c.CarriageWidth);
  }
  if (!c.PrinterKind) return std::nullopt;
  r.PrinterKind = static_cast<int16_t>(*c.PrinterKind);
  // Printer Setup asks a wide kind for its carriage; 0 leaves no printable width.
  if (!IsNarrowPrinter(r.PrinterKind) && r.CarriageWidthChars == 0)
    return Refuse(SettingWord::Printer,
                  "a wide-carriage printer needs its carriage width, the characters it prints on a line at 10 "
                  "pitch (--carriage N)");
  // 851 is the first width above 8.50 inches. When a paper is given too, nothing is reset here,
  // and ChoosePaper decides whether the printer takes it.
  if (IsNarrowPrinter(r.PrinterKind) && !c.PaperEntry && r.PaperWidthHundredths >= 851) {
    // The note is written before the reset because it quotes the old width.
    notes.push_back("a narrow-carriage printer: the " + Trim(Hundredths(r.PaperWidthHundredths)) +
                    " inch wide paper was reset to 8.50 x 11.00 inches, as Printer Setup does");
    r.PaperWidthHundredths = 850;
    r.PaperHeightHundredths = 1100;
    // Entry 5 of the paper list is "letter", matching the 8.50 x 11.00 inches set above.
    r.PaperSizeRow = 5;
  }
  return std::nullopt;
}

std::optional<ChangeRefusal> ChooseText(int row, int value, PageLayoutWork& w, const PrintWidthRule& rule) {
  const std::optional<ValueList> list = LayoutValueList(row, w, rule);
  // 0 covers both a row without a list and a value not on it, so the list is used below only when
  // it exists.
  const int entry = list ? TextEntry(*list, value) : 0;
  if (entry == 0)
    return row == 6 ? Refuse(SettingWord::Pitch, "the pitch is 10, 12 or 17 characters per inch")
                    : Refuse(SettingWord::Lpi, "the spacing is 6 or 8 lines per inch");
  ApplyLayoutChoice(row, list->entries[static_cast<size_t>(entry)], entry, w, rule);
  return std::nullopt;
}

std::optional<ChangeRefusal> ChoosePaper(int entry, PageLayoutWork& w, const PrintWidthRule& rule) {
  const std::optional<ValueList> list = LayoutValueList(13, w, rule);
  // The entry must be one of the list's own, as the 2 to 9 from ParsePaperName are.
  const std::string& text = list->entries[static_cast<size_t>(entry)];
  if (text.ends_with(kLocked))
    return Refuse(SettingWord::Paper,
                  "a narrow-carriage printer takes paper up to 8.50 inches wide (a5, b5, a4, "
                  "letter, legal)");
  ApplyLayoutChoice(13, text, entry, w, rule);
  return std::nullopt;
}

// A margin checked against the list its row offers.
std::optional<ChangeRefusal> CheckMargin(int row, int value, const PageLayoutWork& w, const PrintWidthRule& rule) {
  const std::optional<ValueList> list = LayoutValueList(row, w, rule);
  // The limits are the entries from 1 to the last, with entry 0 left out; a row without a list
  // refuses every value.
  if (list && value >= EntryValue(list->entries[1]) && value <= EntryValue(list->entries.back())) return std::nullopt;
  const bool across = row == 3;
  // Indexed by the window's row number: 3 and 5 are the side margins, 8 and 10 the top and bottom
  // ones.
  static const std::array<const char*, 11> kNames = {"", "",           "", "inside margin", "", "outside margin", "",
                                                     "", "top margin", "", "bottom margin"};
  std::string message = std::string("the ") + kNames[static_cast<size_t>(row)] + " ";
  const std::string unit = across ? " characters" : " lines";
  if (list)
    message += "may be " + std::to_string(EntryValue(list->entries[1])) + " to " +
               std::to_string(EntryValue(list->entries.back())) + unit;
  else
    message += "has no value that leaves a line";
  // The opposite margin is named because the range just given depends on it; the user may have to
  // change that one instead.
  if (row == 3) message += " beside an outside margin of " + std::to_string(w.OM);
  if (row == 8) message += " above a bottom margin of " + std::to_string(w.BM);
  if (row == 10) message += " below a top margin of " + std::to_string(w.TM);
  if (row == 10 && w.APN) message += " while pages are numbered";
  message += " (" + Trim(FormatMasked(across ? w.W : w.H, "##.##")) + " inch " + (across ? "wide" : "long") +
             " paper, " + (across ? std::to_string(w.P) + " pitch)" : std::to_string(w.LPI) + " lines per inch)");
  return Refuse(SettingWord::Margins, message);
}

std::optional<ChangeRefusal> ChooseMargins(const SettingsChanges& c, PageLayoutWork& w, const PrintWidthRule& rule) {
  // All the given margins go in before any is checked, since each list depends on the opposite
  // margin. Checked one at a time, a pair that fits together could be refused against an old
  // value.
  if (c.InsideMargin) w.IM = *c.InsideMargin;
  if (c.OutsideMargin) w.OM = *c.OutsideMargin;
  if (c.TopMargin) w.TM = *c.TopMargin;
  if (c.BottomMargin) w.BM = *c.BottomMargin;
  std::optional<ChangeRefusal> refusal;
  // The inside margin's list is the one that ends where the two leave no
  // line (the outside margin's ends at the same point).
  if (c.InsideMargin || c.OutsideMargin) refusal = CheckMargin(3, w.IM, w, rule);
  // Page numbers need the bottom lines even when only they changed.
  if (!refusal && (c.TopMargin || c.BottomMargin || c.PageNumbers)) {
    refusal = CheckMargin(8, w.TM, w, rule);
    if (!refusal) refusal = CheckMargin(10, w.BM, w, rule);
  }
  return refusal;
}

bool ChangesLayout(const SettingsChanges& c) {
  return c.PaperEntry || c.Pitch || c.LinesPerInch || c.InsideMargin || c.OutsideMargin || c.TopMargin ||
         c.BottomMargin || c.Reformat || c.PageNumbers;
}

// The page layout changes in the order the window's rows would make them,
// with its recomputation after each.
std::optional<ChangeRefusal> ApplyLayout(const SettingsChanges& c, SettingsRecord& r, std::vector<std::string>& notes) {
  // Holds r by reference, so it already sees the printer kind and carriage width that ApplyPrinter
  // stored.
  const PrintWidthRule rule = [&r](float width) { return MaxPrintWidth(width, r); };
  PageLayoutWork w = LoadPageLayout(r);
  RecomputeLayout(w, rule);
  std::optional<ChangeRefusal> refusal;
  if (c.PaperEntry) refusal = ChoosePaper(*c.PaperEntry, w, rule);
  if (!refusal && c.Pitch) refusal = ChooseText(6, *c.Pitch, w, rule);
  if (!refusal && c.LinesPerInch) refusal = ChooseText(11, *c.LinesPerInch, w, rule);
  if (refusal) return refusal;
  // Kept to notice whether the recomputation resets the side margins for the new paper or pitch.
  // With a side margin among the changes no note is made, and CheckMargin judges the result
  // instead.
  const int inside = w.IM, outside = w.OM;
  RecomputeLayout(w, rule);
  if (!c.InsideMargin && !c.OutsideMargin && (w.IM != inside || w.OM != outside))
    notes.push_back("the margins left no line: set to " + std::to_string(w.IM) + " and " + std::to_string(w.OM) +
                    " characters (1.5 and 1.0 inches), as Set Page Layout does");
  // The toggles only flip, so each is called only when the wanted state differs from the present
  // one; asking for "on" twice must not turn it off.
  if (c.Reformat && w.RF != *c.Reformat) ToggleReformat(w);
  if (c.PageNumbers && w.APN != *c.PageNumbers) {
    w.APNs = w.APN;
    TogglePageNumbers(w);
  }
  // Margins come last because their lists depend on the paper, pitch, spacing and page numbering
  // settled above.
  if ((refusal = ChooseMargins(c, w, rule))) return refusal;
  RecomputeLayout(w, rule);
  // Reached only when no check refused.
  StorePageLayout(w, r);
  return std::nullopt;
}

// The Custom Control Codes window's rows; an "Off" row is named after the
// "On" row above it.
void DescribeCustomCodes(const SettingsRecord& rec, std::vector<std::string>& lines) {
  lines.emplace_back("Custom Control Codes");
  const std::vector<std::string> rows = BuildCodeRows(rec);
  std::string on;
  for (int row = 1; row < kCodeRows; ++row) {
    // Rows without a field behind them carry no code to tell.
    if (!CodeRowField(row)) continue;
    std::string words = RowWords(rows[static_cast<size_t>(row)]);
    // After "Bold On: ..." a row "Off: ..." becomes "Bold Off: ...": the last two letters of the
    // kept label are dropped and the rest, with its blank, is put in front.
    if (words.starts_with("Off:") && on.ends_with(" On")) words.insert(0, on, 0, on.size() - 2);
    // Replaced on each row told, so an "Off" row pairs only with the one told just before it.
    on = words.substr(0, words.find(':'));
    lines.push_back("  " + words);
  }
}

}  // namespace

bool ParsePaperName(std::string_view name, int& entry) {
  const std::string n = Lower(name);
  for (size_t i = 0; i < kPaperNames.size(); ++i) {
    if (n == kPaperNames[i]) {
      // The names begin at entry 2 of the list: "A4" is found at index 2 and gives 4.
      entry = static_cast<int>(i) + 2;
      return true;
    }
  }
  return ParsePaperInches(n, entry);
}

bool ParsePrinterName(std::string_view name, int& kind) {
  std::string n = Lower(name);
  // Narrow kinds are listed without a suffix, so "Epson-Narrow" loses its last seven characters
  // and is looked up as "epson".
  if (n.ends_with("-narrow")) n.resize(n.size() - 7);
  for (const KindName& k : kKindNames) {
    if (n == k.Name) {
      kind = k.Kind;
      return true;
    }
  }
  return false;
}

bool ParseCodesName(std::string_view name, CodeFilterChoice& codes) {
  const std::string n = Lower(name);
  for (const CodesWord& w : kCodesWords) {
    // "as-is" is a second word for the one choice that does not remove codes, "keep".
    if (n == w.Name || (n == "as-is" && !w.Choice.R)) {
      codes = w.Choice;
      return true;
    }
  }
  return false;
}

bool ParsePortName(std::string_view name, int& port) {
  std::string n = Lower(name);
  if (n.starts_with("lpt")) n = n.substr(3);
  // Exactly one digit may remain, so "LPT2" gives 2, while "LPT", "LPT10" and "4" are refused.
  if (n.size() != 1 || n[0] < '1' || n[0] > '3') return false;
  port = n[0] - '0';
  return true;
}

std::vector<std::string> PaperNames() { return {kPaperNames.begin(), kPaperNames.end()}; }

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  names.reserve(kKindNames.size());
  for (const KindName& k : kKindNames) names.emplace_back(k.Name);
  return names;
}

std::vector<std::string> CodesNames() {
  std::vector<std::string> names;
  names.reserve(kCodesWords.size());
  for (const CodesWord& w : kCodesWords) names.emplace_back(w.Name);
  return names;
}

std::string PaperName(int entry) { return entry >= 2 && entry <= 9 ? kPaperNames[static_cast<size_t>(entry - 2)] : ""; }

std::string PrinterName(int kind) {
  for (const KindName& k : kKindNames)
    if (k.Kind == kind) return k.Name;
  return "";
}

std::string CodesName(const SettingsRecord& rec) {
  if (!FlagOn(rec.RemoveCodes)) return "keep";
  return FlagOn(rec.TranslateCodes) ? "translate" : "remove";
}

std::optional<ChangeRefusal> ApplySettingsChanges(const SettingsChanges& changes, SettingsRecord& rec,
                                                  std::vector<std::string>& notes) {
  // The record copy and the separate list of notes keep a refusal from leaving half a change, or
  // notes about a change that was not made.
  SettingsRecord r = rec;
  std::vector<std::string> said;
  std::optional<ChangeRefusal> refusal = ApplyPrinter(changes, r, said);
  // Skipped when no layout value was given, so that a change of port or codes alone does not
  // recompute and rewrite the margins.
  if (!refusal && ChangesLayout(changes)) refusal = ApplyLayout(changes, r, said);
  if (refusal) return refusal;
  // Codes and port are stored without a check of their own; the port must already be 1 to 3, as
  // ParsePortName gives it.
  if (changes.Codes) {
    StoreFlag(r.RemoveCodes, changes.Codes->R);
    StoreFlag(r.TranslateCodes, changes.Codes->T);
  }
  if (changes.Port) r.PrinterPort = static_cast<int16_t>(*changes.Port);
  rec = r;
  notes.insert(notes.end(), said.begin(), said.end());
  return std::nullopt;
}

std::vector<std::string> DescribeSettings(const SettingsRecord& rec) {
  const PrintWidthRule rule = [&rec](float width) { return MaxPrintWidth(width, rec); };
  // The rows are built from a recomputed working copy, as the window does, so they can differ from
  // the raw record, which stays unchanged.
  PageLayoutWork w = LoadPageLayout(rec);
  const LayoutFigures fig = RecomputeLayout(w, rule);
  const std::vector<std::string> layout = BuildLayoutRows(w, fig);
  std::vector<std::string> lines = {"Set Page Layout"};
  for (const int row : {1, 3, 4, 5, 6, 8, 9, 10, 11, 13, 15}) {
    std::string line = "  " + RowWords(layout[static_cast<size_t>(row)]);
    if (row == 13 && !PaperName(rec.PaperSizeRow).empty()) line += " (" + PaperName(rec.PaperSizeRow) + ")";
    lines.push_back(line);
  }
  if (!w.RF) {
    lines.push_back("  Kept for reformatting: Top Margin " + std::to_string(w.TM) + " LINES, Bottom Margin " +
                    std::to_string(w.BM) + " LINES, Auto Page Numbering " + (w.APN ? "YES" : "NO"));
  }

  lines.emplace_back("Remove Printer Control Codes");
  const CodeFilterChoice choice{FlagOn(rec.RemoveCodes), FlagOn(rec.TranslateCodes)};
  const std::vector<std::string> filter = BuildFilterRows(choice);
  // These rows are the three choices, and the chosen one has character 251 in column 50. The cast
  // matters, as a signed char would never equal 251. The text is cut at column 47 to keep only the
  // words before the mark.
  for (const int row : {10, 11, 13})
    if (static_cast<unsigned char>(filter[static_cast<size_t>(row)][50]) == 251)
      lines.push_back("  " + RowWords(filter[static_cast<size_t>(row)].substr(0, 47)) + " (" + CodesName(rec) + ")");

  lines.emplace_back("Printer Setup");
  const std::vector<std::string> setup = BuildSetupRows(rec.PrinterKind, rec.PrinterPort, {});
  // A kind outside 1 to 8 gives an empty text rather than some other row of the window. Plain has
  // already removed any bar, so RowWords treats what is left as a label without a value.
  const std::string kind =
      rec.PrinterKind >= 1 && rec.PrinterKind <= 8 ? Plain(setup[static_cast<size_t>(rec.PrinterKind)]) : "";
  lines.push_back("  Printer: " + RowWords(kind) + " (" + PrinterName(rec.PrinterKind) + ")");
  lines.push_back("  Port: LPT" + std::to_string(rec.PrinterPort));
  lines.push_back("  Carriage Width: Maximum characters: " + std::to_string(rec.CarriageWidthChars));
  if (IsCustomPrinter(rec.PrinterKind)) DescribeCustomCodes(rec, lines);
  return lines;
}

// Reads the record's fields directly, without the recomputation DescribeSettings makes. Sizes are
// kept in hundredths, so 850 and 1100 read "8.50 x 11.00"; the margins follow in the order inside,
// outside, top, bottom.
std::string PageSettingsLine(const SettingsRecord& rec) {
  const std::string name = PaperName(rec.PaperSizeRow);
  std::string line = (name.empty() ? "" : name + " ") + "paper " + Trim(Hundredths(rec.PaperWidthHundredths)) + " x " +
                     Trim(Hundredths(rec.PaperHeightHundredths)) + ", pitch " + std::to_string(rec.PitchCpi) + ", " +
                     std::to_string(rec.LinesPerInch) + " lines per inch, margins " +
                     std::to_string(rec.InsideMarginChars) + "," + std::to_string(rec.OutsideMarginChars) + "," +
                     std::to_string(rec.TopMarginLines) + "," + std::to_string(rec.BottomMarginLines) + ", reformat " +
                     (FlagOn(rec.ReformatDocument) ? "on" : "off") + ", page numbers " +
                     (FlagOn(rec.AutoPageNumbers) ? "on" : "off");
  return line;
}

}  // namespace tvx
