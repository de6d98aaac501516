/*
 * Checks the rules that turn settings into list rows and back, without opening a window. Each
 * builder makes its rows as CP437 strings, and choosing or editing a row then changes the plain
 * values passed in, the row text, or both. Edited control codes stay in the row text until
 * StoreCodeRows copies them to the record, while printer choices move the values and the rows
 * together. The checks address rows from 1, so a list's size is one more than its last row number.
 */
#include <gtest/gtest.h>

#include "settings_windows/code_filter_rules.h"
#include "settings_windows/custom_codes_rules.h"
#include "settings_windows/printer_setup_rules.h"
#include "tests/support/screen_dump.h"

namespace tvx {
namespace {

using test::Cp;

// Reduces the chosen rows to one character each: V where the byte at column pos, counted from 1,
// is the CP437 check mark 0xFB, and a dot elsewhere. Every row asked for must reach that column,
// as the index is not checked.
std::string Marks(const std::vector<std::string>& rows, std::initializer_list<int> which, size_t pos) {
  std::string s;
  for (int r : which) s += rows[r][pos - 1] == '\xFB' ? 'V' : '.';
  return s;
}

// The marks do not exclude each other. Row 10 is ticked when the first flag is on without the
// second, row 11 whenever the second is on, and row 13 whenever the first is off, so the pair 0,
// -1 ticks both 11 and 13.
TEST(CodeFilterRules, CheckMarksFollowTheStoredPair) {
  struct Case {
    int16_t r, t;       // as the record holds them
    const char* marks;  // rows 10, 11, 13
  } cases[] = {{0, 0, "..V"}, {-1, 0, "V.."}, {-1, -1, ".V."}, {0, -1, ".VV"}};
  for (const auto& c : cases)
    EXPECT_EQ(Marks(BuildFilterRows({FlagOn(c.r), FlagOn(c.t)}), {10, 11, 13}, 51), c.marks) << c.r << c.t;
}

TEST(CodeFilterRules, RowsAndChoices) {
  auto rows = BuildFilterRows({0, 0});
  ASSERT_EQ(rows.size(), 16u);
  // The eight explanation rows end in byte 0xFF, while the button row, checked below, has it in
  // front.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(rows[i].back(), '\xFF') << i;
  EXPECT_EQ(rows[6], "up your printer properly (See \"Printer Setup\" under the\xFF");
  EXPECT_EQ(rows[9], Cp("════════════════════════════════════════════════╤═════════════"));
  EXPECT_EQ(rows[10], Cp("1.       Remove all IBM or EPSON Printer codes: │  "));
  EXPECT_EQ(rows[13], Cp("3.                            Print file AS-IS: │ √"));
  EXPECT_EQ(rows[15], "\xFF" + Cp("        OK [ENTER key]        ║        CANCEL [ESC key] "));
  // One choice is carried through all four calls, so their order matters: row 11 switches both
  // flags on, row 10 switches the second off again, explanation row 4 leaves the first on, and row
  // 13 switches it off.
  CodeFilterChoice c{false, false};
  ChooseFilterRow(11, c);
  EXPECT_TRUE(c.R);
  EXPECT_TRUE(c.T);
  ChooseFilterRow(10, c);
  EXPECT_FALSE(c.T);
  ChooseFilterRow(4, c);
  EXPECT_TRUE(c.R);
  ChooseFilterRow(13, c);
  EXPECT_FALSE(c.R);
}

TEST(CustomCodesRules, RowsShowTheCodesInWindowOrder) {
  SettingsRecord rec;
  rec.CodeCompressedOn = {15, 0, 0};
  rec.CodeCompressedOff = {18, 0, 0};
  rec.CodeBoldOn = {27, 69, 0};
  rec.CodeFormFeed = {12, 0, 0};
  auto rows = BuildCodeRows(rec);
  // Thirteen code rows and six separators fill rows 1 to 19, the frame and the buttons take 20 and
  // 21, and index 0 makes 22. Separators push row numbers ahead of option numbers: option 9 is row
  // 13.
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[1], Cp("1.       10 Pitch: │ Chr$(000) + Chr$(000) + Chr$(000)"));
  EXPECT_EQ(rows[3], Cp("───────────────────┼──────────────────────────────────"));
  EXPECT_EQ(rows[4], Cp("3.  Compressed On: │ Chr$(015) + Chr$(000) + Chr$(000)"));
  EXPECT_EQ(rows[5], Cp("4.            Off: │ Chr$(018) + Chr$(000) + Chr$(000)"));
  EXPECT_EQ(rows[13], Cp("9.        Bold On: │ Chr$(027) + Chr$(069) + Chr$(000)"));
  EXPECT_EQ(rows[19], Cp("13.     Form Feed: │ Chr$(012) + Chr$(000) + Chr$(000)"));
  EXPECT_EQ(rows[20], Cp("═══════════════════╧═══════╦══════════════════════════"));
  EXPECT_EQ(rows[21], "\xFF" + Cp("     OK [ENTER key]       ║      CANCEL [ESC key]"));
  // The byte is read back out of the row text, with positions counted from 1, so the Chr$(nnn)
  // layout is more than display.
  EXPECT_EQ(CodeRowByte(rows[13], 2), 69);
}

TEST(CustomCodesRules, EachRowIsStoredInItsOwnField) {
  // Give every row a distinct first byte and see where each one lands.
  SettingsRecord rec;
  auto rows = BuildCodeRows(rec);
  // CodeRowField is null for separators, which have no slot to write. With the row number as the
  // byte, two swapped fields would show up below.
  for (int row = 1; row <= 19; ++row)
    if (CodeRowField(row)) SetCodeRowByte(rows[row], 1, row);
  // Covers the last position and the highest byte value too: row 4 becomes 4, 0, 255.
  SetCodeRowByte(rows[4], 3, 255);
  StoreCodeRows(rows, rec);
  const std::pair<CodeSlot SettingsRecord::*, int> expected[] = {
      {&SettingsRecord::Code10Pitch, 1},      {&SettingsRecord::Code12Pitch, 2},
      {&SettingsRecord::CodeCompressedOn, 4}, {&SettingsRecord::CodeCompressedOff, 5},
      {&SettingsRecord::CodeDoubleWideOn, 7}, {&SettingsRecord::CodeDoubleWideOff, 8},
      {&SettingsRecord::CodeUnderlineOn, 10}, {&SettingsRecord::CodeUnderlineOff, 11},
      {&SettingsRecord::CodeBoldOn, 13},      {&SettingsRecord::CodeBoldOff, 14},
      {&SettingsRecord::Code6Lpi, 16},        {&SettingsRecord::Code8Lpi, 17},
      {&SettingsRecord::CodeFormFeed, 19},
  };
  for (const auto& [field, row] : expected) EXPECT_EQ((rec.*field)[0], row) << row;
  EXPECT_EQ(rec.CodeCompressedOn, (CodeSlot{4, 0, 255}));
  // Bytes 37..73 of the record: Compressed On lies after Compressed Off.
  auto bytes = rec.ToBytes();
  // A slot takes three bytes, so Compressed Off starts at index 44 with its row number 5, and
  // Compressed On runs from 47 to 49, ending in the 255 set above.
  EXPECT_EQ(bytes[44], 5);
  EXPECT_EQ(bytes[47], 4);
  EXPECT_EQ(bytes[49], 255);
  for (int sep : {3, 6, 9, 12, 15, 18, 20, 21}) EXPECT_EQ(CodeRowField(sep), nullptr) << sep;
}

TEST(CustomCodesRules, ByteList) {
  auto entries = ByteChoiceEntries();
  // Entry n stands for byte n - 1, so 256 byte values make 257 entries and byte 27 is entry 28.
  ASSERT_EQ(entries.size(), 257u);
  EXPECT_EQ(entries[1], "(&H00)   0");
  EXPECT_EQ(entries[28], "(&H1B)  27");
  EXPECT_EQ(entries[256], "(&HFF) 255");
  EXPECT_EQ(ByteEntryValue(entries[28]), 27);
  EXPECT_EQ(ByteEntryValue(entries[1]), 0);
}

// Ports as the environment may set them: LPT1 to LPT3, or only some.
std::vector<PrinterPortChoice> Ports(std::initializer_list<int> numbers) {
  std::vector<PrinterPortChoice> ports;
  // Only the number and the destination are given, so rows built from these ports carry no PDF
  // note.
  for (int n : numbers) ports.push_back({n, "cups:QUEUE" + std::to_string(n)});
  return ports;
}

TEST(PrinterSetupRules, RowsForThreePortsNameTheirDestinations) {
  auto rows = BuildSetupRows(4, 2, Ports({1, 2, 3}));
  // Twelve entries are fixed, index 0 among them, and each port adds one from row 10 on. Three
  // ports therefore give 15 and move the frame row to 13.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[1], Cp("1. Custom (Noncompatible)...    (Narrow Carriage) │ "));
  EXPECT_EQ(rows[3], Cp("──────────────────────────────────────────────────┼─"));
  EXPECT_EQ(rows[4], Cp("3. IBM Proprinter or Compatible (Narrow Carriage) │√"));
  EXPECT_EQ(rows[9], std::string(52, '\x04') + "\xFF");
  EXPECT_EQ(rows[10], Cp("LPT1  cups:QUEUE1                                 │ "));
  EXPECT_EQ(rows[11], Cp("LPT2  cups:QUEUE2                                 │√"));
  EXPECT_EQ(rows[13], Cp("══════════════════════════╦═══════════════════════╧═"));
  EXPECT_EQ(rows[14], "\xFF" + Cp("     OK [ENTER key]      ║      CANCEL [ESC key]"));
  // A long destination is cut; control characters and what CP437 lacks never reach the screen.
  const auto cut =
      BuildSetupRows(4, 1, {{1, "socket://printer.with.a.very.long.name.example:9100"}, {2, "a\tb\xE2\x82\xAC"}});
  // The destination has 43 columns: 40 characters are kept and three dots follow.
  EXPECT_EQ(cut[10], Cp("LPT1  socket://printer.with.a.very.long.name.e... │√"));
  // The tab becomes one question mark, and so does the euro sign, although it is three bytes in
  // UTF-8.
  EXPECT_EQ(cut[11], Cp("LPT2  a?b?                                        │ "));
}

TEST(PrinterSetupRules, PortRowsSayWhenPagesAreRenderedAndWhenNoPrinterIsSet) {
  // The note is taken off the 43 columns before the destination is cut. With 23 columns for the
  // note and one for the space, 19 remain, so LPT3 shows 16 characters and three dots.
  const auto rows = BuildSetupRows(
      4, 3, {{1, "cups:laser", true}, {2, "", false}, {3, "pdf:/home/someone/with/a/deep/directory/for/pdfs", true}});
  EXPECT_EQ(rows[10], Cp("LPT1  cups:laser (PDF, any printer kind)          │ "));
  EXPECT_EQ(rows[11], Cp("LPT2  (no printer: set TARVENIX_LPT2)             │ "));
  // The stored port is ticked, its note kept whole.
  EXPECT_EQ(rows[12], Cp("LPT3  pdf:/home/someon... (PDF, any printer kind) │√"));
}

TEST(PrinterSetupRules, ChoosingMovesTheMarks) {
  int kind = 4, port = 1;
  auto rows = BuildSetupRows(kind, port, Ports({1, 2}));
  ChooseSetupRow(8, Ports({1, 2}), rows, kind, port);
  ChooseSetupRow(11, Ports({1, 2}), rows, kind, port);
  ChooseSetupRow(3, Ports({1, 2}), rows, kind, port);   // separator
  ChooseSetupRow(12, Ports({1, 2}), rows, kind, port);  // the frame row under the ports
  EXPECT_EQ(kind, 8);
  EXPECT_EQ(port, 2);
  // The two V's belong to rows 8 and 11: the old marks on rows 4 and 10 are gone, and rows 3 and
  // 12 changed nothing.
  EXPECT_EQ(Marks(rows, {1, 2, 4, 5, 7, 8, 10, 11}, 52), ".....V.V");
  // Rows changed in place must equal rows built afresh from the new values.
  EXPECT_EQ(rows, BuildSetupRows(8, 2, Ports({1, 2})));
}

// TARVENIX_LPT1 and TARVENIX_LPT3 offer LPT1 and LPT3; TARVENIX_LPT2 alone offers LPT2.
TEST(PrinterSetupRules, EveryConfiguredPortIsOfferedByItsOwnNumber) {
  int kind = 4, port = 1;
  auto rows = BuildSetupRows(kind, port, Ports({1, 3}));
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[11], Cp("LPT3  cups:QUEUE3                                 │ "));
  // Row 11 is the second port row but stands for LPT3, so the port number has to come from the
  // list and not from the row's position.
  ChooseSetupRow(11, Ports({1, 3}), rows, kind, port);
  EXPECT_EQ(port, 3);
  EXPECT_EQ(rows, BuildSetupRows(4, 3, Ports({1, 3})));
  EXPECT_EQ(ShownPrinterPort(1, Ports({2})), 2);
  EXPECT_EQ(BuildSetupRows(4, 2, Ports({2}))[10], Cp("LPT2  cups:QUEUE2                                 │√"));
}

TEST(PrinterSetupRules, APortWithoutADestinationShowsAsTheFirstThatHasOne) {
  EXPECT_EQ(ShownPrinterPort(3, Ports({1})), 1);
  EXPECT_EQ(ShownPrinterPort(3, Ports({1, 2, 3})), 3);
  EXPECT_EQ(ShownPrinterPort(0, Ports({2, 3})), 2);
  // With no port at all the answer is 1, not the stored 2.
  EXPECT_EQ(ShownPrinterPort(2, {}), 1);
  auto rows = BuildSetupRows(4, 1, {});
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[10], Cp("══════════════════════════╦═══════════════════════╧═"));
}

TEST(PrinterSetupRules, CarriageWidthTakesThreeCharacters) {
  struct Case {
    const char* field;
    int width;
  } cases[] = {{"136", 136}, {"1360", 136}, {"80", 80}, {"", 0}, {"0", 0}, {"0080", 8}};
  // Only the first three characters count, leading zeros included: "1360" is read as 136 and
  // "0080" as 008, which is 8. An empty field gives 0.
  for (const auto& c : cases) EXPECT_EQ(ParseCarriageWidth(c.field), c.width) << c.field;
}

}  // namespace
}  // namespace tvx
