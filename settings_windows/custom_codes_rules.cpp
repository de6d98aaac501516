/*
 * Converts the printer codes of a settings record to list rows and back, with the row text itself
 * as the working copy. BuildCodeRows writes the bytes as digits at fixed columns, CodeRowByte and
 * SetCodeRowByte read and change them there, and StoreCodeRows parses them into the record. One
 * table ties each row number to its label and field, so drawing and storing cannot disagree about
 * the order.
 */
#include "settings_windows/custom_codes_rules.h"

#include <cstdio>
#include <cstdlib>

#include "printer/code_set.h"
#include "settings_windows/window_text.h"

namespace tvx {

namespace {

struct CodeRow {
  int row;
  const char* label;
  CodeSlot SettingsRecord::*field;
};

// "Compressed On" comes before "Off" in the window but after it in the record.
constexpr CodeRow kCodeRowTable[] = {
    {1, "1.       10 Pitch: \xB3 ", &SettingsRecord::Code10Pitch},
    {2, "2.       12 Pitch: \xB3 ", &SettingsRecord::Code12Pitch},
    {4, "3.  Compressed On: \xB3 ", &SettingsRecord::CodeCompressedOn},
    {5, "4.            Off: \xB3 ", &SettingsRecord::CodeCompressedOff},
    {7, "5. Double Wide On: \xB3 ", &SettingsRecord::CodeDoubleWideOn},
    {8, "6.            Off: \xB3 ", &SettingsRecord::CodeDoubleWideOff},
    {10, "7.   UnderLine On: \xB3 ", &SettingsRecord::CodeUnderlineOn},
    {11, "8.            Off: \xB3 ", &SettingsRecord::CodeUnderlineOff},
    {13, "9.        Bold On: \xB3 ", &SettingsRecord::CodeBoldOn},
    {14, "10.           Off: \xB3 ", &SettingsRecord::CodeBoldOff},
    {16, "11.  6 Lines/Inch: \xB3 ", &SettingsRecord::Code6Lpi},
    {17, "12.  8 Lines/Inch: \xB3 ", &SettingsRecord::Code8Lpi},
    {19, "13.     Form Feed: \xB3 ", &SettingsRecord::CodeFormFeed},
};

// Gives nullptr for separators, the OK row and numbers outside the table. The pointer is into the
// static table, so it stays valid.
const CodeRow* FindRow(int row) {
  for (const auto& r : kCodeRowTable)
    if (r.row == row) return &r;
  return nullptr;
}

// Position (1-based) of the three digits of byte k in a row.
size_t BytePos(int k) {
  // Labels are 21 characters long and each byte takes 12 columns, so the digits start at columns
  // 27, 39 and 51. The text from CodeTripleText has to match this.
  const int pos = 27 + 12 * (k - 1);
  return static_cast<size_t>(pos);
}

std::string ThreeDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", v);
  return buf;
}

}  // namespace

CodeSlot SettingsRecord::*CodeRowField(int row) {
  const CodeRow* r = FindRow(row);
  return r ? r->field : nullptr;
}

std::vector<std::string> BuildCodeRows(const SettingsRecord& rec) {
  const std::string sep = std::string(19, '\xC4') + "\xC5" + std::string(34, '\xC4');
  // Every row starts as a separator; the table then overwrites the code rows, which leaves 3, 6,
  // 9, 12, 15 and 18 as lines.
  std::vector<std::string> rows(kCodeRows + 1, sep);
  rows[0].clear();
  for (const auto& r : kCodeRowTable) {
    const CodeSlot& c = rec.*(r.field);
    rows[r.row] = std::string(r.label) + CodeTripleText(c[0], c[1], c[2]);
  }
  rows[20] = std::string(19, '\xCD') + "\xCF" + std::string(7, '\xCD') + "\xCB" + std::string(26, '\xCD');
  rows[21] = "\xFF     OK [ENTER key]       \xBA      CANCEL [ESC key]";
  return rows;
}

int CodeRowByte(const std::string& text, int k) { return std::atoi(text.substr(BytePos(k) - 1, 3).c_str()); }

// A value of 0 to 255 gives exactly three digits, so the other bytes keep their columns.
void SetCodeRowByte(std::string& text, int k, int value) { text.replace(BytePos(k) - 1, 3, ThreeDigits(value)); }

void StoreCodeRows(const std::vector<std::string>& rows, SettingsRecord& rec) {
  for (const auto& r : kCodeRowTable) {
    CodeSlot& c = rec.*(r.field);
    for (int k = 1; k <= 3; ++k) c[k - 1] = static_cast<uint8_t>(CodeRowByte(rows[r.row], k));
  }
}

std::vector<std::string> ByteChoiceEntries() {
  std::vector<std::string> entries(1);
  entries.reserve(257);
  // Entry 0 stays empty, so value v is entry v + 1: 27 is entry 28.
  for (int v = 0; v < 256; ++v) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", v);
    entries.push_back(std::string("(&H") + hex + ") " + FormatMasked(static_cast<float>(v), "###"));
  }
  return entries;
}

int ByteEntryValue(const std::string& entry) {
  // atoi skips the blanks that pad a short number, so " 27" gives 27.
  return entry.size() < 3 ? 0 : std::atoi(entry.substr(entry.size() - 3).c_str());
}

}  // namespace tvx
