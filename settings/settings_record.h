#pragma once
// The settings record: every setting that survives from one run to the next,
// kept in memory for the whole run and stored byte for byte (157 bytes,
// 16-bit integers little-endian, text fields in CP437) as TARVENIX.PRM.
#include <array>
#include <cstdint>
#include <span>

namespace tvx {

using CodeSlot = std::array<uint8_t, 3>;  // up to three code bytes; 0 = no byte

struct SettingsRecord {
  static constexpr size_t Size = 157;

  std::array<char, 1> MonitorSetting{};
  int16_t TandyMonitor = 0;
  int16_t MonoAtSave = 0;
  std::array<char, 26> IgnoredDrives{};
  int16_t PrinterKind = 0;
  int16_t PrinterPort = 0;
  CodeSlot CodeFormFeed{};
  CodeSlot Code10Pitch{};
  CodeSlot Code12Pitch{};
  CodeSlot CodeCompressedOff{};
  CodeSlot CodeCompressedOn{};
  CodeSlot CodeDoubleWideOff{};
  CodeSlot CodeDoubleWideOn{};
  CodeSlot Code6Lpi{};
  CodeSlot Code8Lpi{};
  CodeSlot CodeBoldOff{};
  CodeSlot CodeBoldOn{};
  CodeSlot CodeUnderlineOff{};
  CodeSlot CodeUnderlineOn{};
  int16_t RemoveCodes = 0;
  int16_t TranslateCodes = 0;
  std::array<char, 12> ListArg1{};
  std::array<char, 12> ListArg2{};
  std::array<char, 12> ListArg3{};
  std::array<char, 12> ListArg4{};
  std::array<char, 1> ListArg1On{};
  std::array<char, 1> ListArg2On{};
  std::array<char, 1> ListArg3On{};
  std::array<char, 1> ListArg4On{};
  std::array<char, 1> ExcludePrograms{};
  int16_t PitchCpi = 0;
  int16_t InsideMarginChars = 0;
  int16_t OutsideMarginChars = 0;
  int16_t TopMarginLines = 0;
  int16_t BottomMarginLines = 0;
  int16_t LinesPerInch = 0;
  int16_t PaperWidthHundredths = 0;
  int16_t PaperHeightHundredths = 0;
  int16_t PaperSizeRow = 0;
  int16_t AutoPageNumbers = 0;
  int16_t ReformatDocument = 0;
  int16_t TabWidth = 0;
  int16_t CarriageWidthChars = 0;

  // The 157 bytes of the record as stored in the parameter file.
  std::array<uint8_t, Size> ToBytes() const;
  // Fills the record from the bytes present; a short input leaves the rest
  // of the record as it is (zero in a fresh record).
  void FromBytes(std::span<const uint8_t> bytes);

  bool operator==(const SettingsRecord&) const = default;
};

// The record of a fresh start, as the program takes it without a parameter
// file: IBM narrow on LPT1, 10 pitch, 6 lines per inch, margins 10 and 5
// characters and 3 and 3 lines, 8.50 x 11.00 inch paper, tab width 8, no
// code filter, reformatting and page numbers off.
SettingsRecord DefaultSettingsRecord();

constexpr char kCheckMark = static_cast<char>(251);  // "√", a switched-on list argument

// The yes/no fields of the record hold -1 or 0; any value but 0 reads as on.
constexpr bool FlagOn(int16_t field) { return field != 0; }
// Stores a working copy's flag. A flag that was not switched keeps the
// value the record held, so a file's bytes come back as they were read.
constexpr void StoreFlag(int16_t& field, bool on) {
  if (FlagOn(field) != on) field = on ? -1 : 0;
}

// Puts back the default of every field that holds a value the settings
// windows never make: printer kind and port, pitch, margins, lines per
// inch, paper size (row, width and height together), tab width and
// carriage width. True when anything was repaired. A record the windows
// wrote comes through unchanged.
bool RepairSettings(SettingsRecord& record);

// How many values the Set Page Layout window offers for a top or bottom
// margin (0 up to one fewer) beside the other margin: the lines the
// paper's height holds, rounded, less the other margin's, so that a line
// is left to print. The settings file is checked with it too.
int MarginLinesOffered(int linesPerInch, float paperHeightInches, int otherMarginLines);

}  // namespace tvx
