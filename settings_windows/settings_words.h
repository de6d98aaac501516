#pragma once
// The settings in words, for a command line: the names of papers, printer
// kinds, code filters and ports; a record changed by named values under the
// settings windows' own rules (the same value lists, the same resets); and
// a record told in the windows' own words.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_record.h"
#include "settings_windows/code_filter_rules.h"

namespace tvx {

// The settings a command line can change; each names the option that set it
// in messages about it.
enum class SettingWord { Printer, Carriage, Paper, Pitch, Lpi, Margins, Reformat, Numbers, Codes, Port };

struct SettingsChanges {
  std::optional<int> PrinterKind;    // 1, 2, 4, 5, 7, 8
  std::optional<int> CarriageWidth;  // characters at 10 pitch
  std::optional<int> PaperEntry;     // 2 to 9, the entry of the paper list
  std::optional<int> Pitch;          // characters per inch
  std::optional<int> LinesPerInch;
  std::optional<int> InsideMargin, OutsideMargin;  // characters
  std::optional<int> TopMargin, BottomMargin;      // lines
  std::optional<bool> Reformat, PageNumbers;
  std::optional<CodeFilterChoice> Codes;
  std::optional<int> Port;  // 1 to 3
};

// Names a user types, without regard to case. Each returns false for an
// unknown name and leaves the value alone.
bool ParsePaperName(std::string_view name, int& entry);  // a4, letter, ... or "8.5x11"
bool ParsePrinterName(std::string_view name, int& kind);
bool ParseCodesName(std::string_view name, CodeFilterChoice& codes);
bool ParsePortName(std::string_view name, int& port);  // LPT1 or 1

// The names each takes, for messages, help and completion.
std::vector<std::string> PaperNames();
std::vector<std::string> PrinterNames();
std::vector<std::string> CodesNames();
std::string PaperName(int entry);  // "a4"; "" for an entry without a name
std::string PrinterName(int kind);
std::string CodesName(const SettingsRecord& rec);

struct ChangeRefusal {
  SettingWord Word = SettingWord::Paper;
  std::string Message;  // the value and the values allowed
};

// Applies the changes to the record as the windows would make them: the
// printer first (a narrow kind resets paper wider than 8.50 inches when no
// paper is given, a wide one needs a carriage width), then the paper, the
// pitch and the spacing, reformatting and page numbers, then the margins,
// each checked against the value list the window would offer. Fields no
// change touches keep their bytes. Notes gets what the windows would have
// warned about. On a refusal the record is left as it was.
std::optional<ChangeRefusal> ApplySettingsChanges(const SettingsChanges& changes, SettingsRecord& rec,
                                                  std::vector<std::string>& notes);

// "Label: value" lines of the four settings windows, grouped under each
// window's title, in the windows' words.
std::vector<std::string> DescribeSettings(const SettingsRecord& rec);

// The settings that decide the pages, in one line: paper, pitch, margins,
// reformatting and page numbers.
std::string PageSettingsLine(const SettingsRecord& rec);

}  // namespace tvx
