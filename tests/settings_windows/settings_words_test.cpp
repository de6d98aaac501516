// The settings as a command line names them: changes made under the
// windows' rules, refused where a window offers no such value.
#include "settings_windows/settings_words.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "printer/code_set.h"
#include "settings/settings_file.h"
#include "settings_windows/page_layout_rules.h"

namespace tvx {
namespace {

SettingsRecord Defaults() {
  Settings s;
  s.ApplyDefaults();
  return s.Record;
}

TEST(SettingsWords, NamesAreReadWithoutRegardToCase) {
  struct Case {
    const char* name;
    int entry;
  } papers[] = {{"a5", 2},
                {"B5", 3},
                {"A4", 4},
                {"Letter", 5},
                {"legal", 6},
                {"a3", 7},
                {"wide", 8},
                {"wide-legal", 9},
                {"8.5x11", 5},
                {"8.50x14.00", 6},
                {"13.88x11", 8},
                {"5.83x8.27", 2},
                // The inches as the record keeps them and the settings show them.
                {"5.82x8.27", 2},
                {"6.92x9.84", 3},
                {"8.27x11.68", 4},
                {"11.68x16.54", 7}};
  for (const Case& c : papers) {
    int entry = 0;
    EXPECT_TRUE(ParsePaperName(c.name, entry)) << c.name;
    EXPECT_EQ(entry, c.entry) << c.name;
  }
  for (const char* bad : {"", "a6", "8.5x", "x11", "8.5x11x", "8.5 x 11", "9x12", "letters", "8.27x11.67", "8.49x11"}) {
    int entry = 77;
    EXPECT_FALSE(ParsePaperName(bad, entry)) << bad;
    EXPECT_EQ(entry, 77) << bad;
  }
  struct Kind {
    const char* name;
    int kind;
  } kinds[] = {{"custom", 1}, {"custom-wide", 2}, {"IBM", 4},         {"ibm-wide", 5},
               {"epson", 7},  {"Epson-Wide", 8},  {"epson-narrow", 7}};
  for (const Kind& k : kinds) {
    int kind = 0;
    EXPECT_TRUE(ParsePrinterName(k.name, kind)) << k.name;
    EXPECT_EQ(kind, k.kind) << k.name;
  }
  int kind = 0;
  EXPECT_FALSE(ParsePrinterName("hp", kind));
  int port = 0;
  EXPECT_TRUE(ParsePortName("lpt3", port));
  EXPECT_EQ(port, 3);
  EXPECT_FALSE(ParsePortName("LPT4", port));
  EXPECT_FALSE(ParsePortName("LPT", port));
  // Every name the lists give back reads as itself.
  for (int entry = 2; entry <= 9; ++entry) {
    int read = 0;
    EXPECT_TRUE(ParsePaperName(PaperName(entry), read));
    EXPECT_EQ(read, entry);
  }
}

// What the record holds after the changes, as the window would have stored it.
TEST(SettingsWords, ChangesAreStoredAsTheWindowsStoreThem) {
  std::vector<std::string> notes;
  SettingsRecord r = Defaults();
  SettingsChanges c;
  c.PaperEntry = 4;  // A4: 8.27 x 11.69 read as single precision, stored rounded down
  c.Pitch = 12;
  c.LinesPerInch = 8;
  c.Reformat = true;
  c.PageNumbers = true;  // raises the bottom margin of 3 to the 4 lines numbers need
  c.Codes = CodeFilterChoice{true, true};
  c.Port = 2;
  ASSERT_FALSE(ApplySettingsChanges(c, r, notes));
  EXPECT_EQ(r.PaperWidthHundredths, 827);
  EXPECT_EQ(r.PaperHeightHundredths, 1168);
  EXPECT_EQ(r.PaperSizeRow, 4);
  EXPECT_EQ(r.PitchCpi, 12);
  EXPECT_EQ(r.LinesPerInch, 8);
  EXPECT_EQ(r.ReformatDocument, -1);
  EXPECT_EQ(r.AutoPageNumbers, -1);
  EXPECT_EQ(r.BottomMarginLines, 4);
  EXPECT_EQ(r.RemoveCodes, -1);
  EXPECT_EQ(r.TranslateCodes, -1);
  EXPECT_EQ(r.PrinterPort, 2);
  EXPECT_TRUE(notes.empty());

  // The same paper chosen in the window's own way gives the same fields.
  SettingsRecord byWindow = Defaults();
  const PrintWidthRule rule = [&](float w) { return MaxPrintWidth(w, byWindow); };
  PageLayoutWork w = LoadPageLayout(byWindow);
  ApplyLayoutChoice(13, PaperSizeEntries(true)[4], 4, w, rule);
  StorePageLayout(w, byWindow);
  EXPECT_EQ(byWindow.PaperWidthHundredths, r.PaperWidthHundredths);
  EXPECT_EQ(byWindow.PaperHeightHundredths, r.PaperHeightHundredths);
}

TEST(SettingsWords, AFlagThatIsNotSwitchedKeepsItsBytes) {
  SettingsRecord r = Defaults();
  r.ReformatDocument = 1;  // on, as any value but 0 reads
  r.RemoveCodes = 1;
  const SettingsRecord before = r;
  SettingsChanges c;
  c.Reformat = true;
  c.Codes = CodeFilterChoice{true, false};
  std::vector<std::string> notes;
  ASSERT_FALSE(ApplySettingsChanges(c, r, notes));
  EXPECT_EQ(r.ToBytes(), before.ToBytes());
}

// Each limit is the end of the list the window offers: its last value is
// taken, one more is refused, and the refusal names the allowed values.
TEST(SettingsWords, LimitsAreTheWindowsValueLists) {
  struct Case {
    const char* what;
    SettingsChanges changes;
    SettingWord word;
    const char* said;  // "" when taken
  };
  auto margins = [](int in, int out) {
    SettingsChanges c;
    c.InsideMargin = in;
    c.OutsideMargin = out;
    return c;
  };
  auto vertical = [](int top, int bottom, bool numbers) {
    SettingsChanges c;
    c.InsideMargin = 10;
    c.OutsideMargin = 5;
    c.TopMargin = top;
    c.BottomMargin = bottom;
    c.Reformat = true;
    c.PageNumbers = numbers;
    return c;
  };
  SettingsChanges a3;
  a3.PaperEntry = 7;
  SettingsChanges wideNoCarriage;
  wideNoCarriage.PrinterKind = 8;
  SettingsChanges wide;
  wide.PrinterKind = 8;
  wide.CarriageWidth = 136;
  wide.PaperEntry = 8;
  SettingsChanges noCarriage;
  noCarriage.CarriageWidth = 0;
  const Case cases[] = {
      // Letter at 10 pitch: 80 characters, a line of at least one.
      {"widest inside", margins(74, 5), SettingWord::Margins, ""},
      {"no line left", margins(75, 5), SettingWord::Margins,
       "the inside margin may be 0 to 74 characters beside an outside margin of 5"},
      {"outside", margins(0, 80), SettingWord::Margins, "the inside margin has no value that leaves a line"},
      {"outside too", margins(10, 70), SettingWord::Margins,
       "the inside margin may be 0 to 9 characters beside an outside margin of 70"},
      // 66 lines: numbers keep the bottom four.
      {"tallest", vertical(0, 65, false), SettingWord::Margins, ""},
      {"no line below", vertical(1, 65, false), SettingWord::Margins, "the top margin may be 0 to 0 lines"},
      {"numbers need four", vertical(3, 3, true), SettingWord::Margins,
       "the bottom margin may be 4 to 62 lines below a top margin of 3 while pages are numbered"},
      {"numbers with four", vertical(3, 4, true), SettingWord::Margins, ""},
      {"narrow takes no A3", a3, SettingWord::Paper, "narrow-carriage printer takes paper up to 8.50 inches"},
      {"wide needs its carriage", wideNoCarriage, SettingWord::Printer, "needs its carriage width"},
      {"wide with carriage and wide paper", wide, SettingWord::Paper, ""},
      {"carriage 0", noCarriage, SettingWord::Carriage, "1 to 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsRecord r = Defaults();
    const SettingsRecord before = r;
    std::vector<std::string> notes;
    const std::optional<ChangeRefusal> refusal = ApplySettingsChanges(c.changes, r, notes);
    if (*c.said == '\0') {
      EXPECT_FALSE(refusal) << refusal->Message;
      continue;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Word, c.word);
    EXPECT_NE(refusal->Message.find(c.said), std::string::npos) << refusal->Message;
    EXPECT_EQ(r, before);  // a refusal changes nothing
  }
}

TEST(SettingsWords, ResetsTheWindowsMakeAreMadeAndSaid) {
  // Printer Setup puts a narrow printer's wide paper back to letter.
  SettingsRecord r = Defaults();
  r.PrinterKind = 8;
  r.CarriageWidthChars = 136;
  r.PaperWidthHundredths = 1388;
  r.PaperHeightHundredths = 1100;
  r.PaperSizeRow = 8;
  SettingsChanges narrow;
  narrow.PrinterKind = 7;
  std::vector<std::string> notes;
  ASSERT_FALSE(ApplySettingsChanges(narrow, r, notes));
  EXPECT_EQ(r.PaperWidthHundredths, 850);
  EXPECT_EQ(r.PaperSizeRow, 5);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("13.88 inch wide paper was reset to 8.50 x 11.00"), std::string::npos) << notes[0];

  // Margins that leave no line at a smaller pitch go back to 1.5 and 1.0 inches.
  r = Defaults();
  r.InsideMarginChars = 100;
  r.OutsideMarginChars = 30;
  r.PitchCpi = 17;
  SettingsChanges ten;
  ten.Pitch = 10;
  notes.clear();
  ASSERT_FALSE(ApplySettingsChanges(ten, r, notes));
  EXPECT_EQ(r.InsideMarginChars, 15);
  EXPECT_EQ(r.OutsideMarginChars, 10);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("set to 15 and 10 characters"), std::string::npos) << notes[0];
}

TEST(SettingsWords, ARecordIsToldInTheWindowsWords) {
  SettingsRecord r = Defaults();
  r.ReformatDocument = -1;
  r.RemoveCodes = -1;
  r.PrinterKind = 7;
  const std::vector<std::string> lines = DescribeSettings(r);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("  Reformat document: YES"));
  EXPECT_TRUE(has("  Inside Margin (near binder): 10 CHARACTERS (1.00 inches)"));
  EXPECT_TRUE(has("  Length of Printed Line: 65 CHARACTERS (6.50 inches)"));
  EXPECT_TRUE(has("  Printed lines per page: 60 LINES (10.00 inches)"));
  EXPECT_TRUE(has("  Paper Size (W x H, inches): 8.50 x 11.00 (letter)"));
  EXPECT_TRUE(has("  Remove all IBM or EPSON Printer codes (remove)"));
  EXPECT_TRUE(has("  Printer: Epson FX / EX or Compatible (Narrow Carriage) (epson)"));
  for (const std::string& line : lines)
    for (const char c : line) EXPECT_LT(static_cast<unsigned char>(c), 128) << line;  // no window marks
  EXPECT_FALSE(has("Custom Control Codes"));

  // A Custom printer's codes, each "Off" named after its "On".
  r.PrinterKind = 1;
  r.CodeCompressedOn = {27, 15, 0};
  r.CodeCompressedOff = {18, 0, 0};
  const std::vector<std::string> custom = DescribeSettings(r);
  auto in = [&](const std::string& line) { return std::find(custom.begin(), custom.end(), line) != custom.end(); };
  EXPECT_TRUE(in("Custom Control Codes"));
  EXPECT_TRUE(in("  Compressed On: Chr$(027) + Chr$(015) + Chr$(000)"));
  EXPECT_TRUE(in("  Compressed Off: Chr$(018) + Chr$(000) + Chr$(000)"));
  EXPECT_TRUE(in("  Form Feed: Chr$(000) + Chr$(000) + Chr$(000)"));

  // Not reformatting, the window shows no top margin; the kept values are said.
  r.ReformatDocument = 0;
  const std::vector<std::string> plain = DescribeSettings(r);
  EXPECT_NE(std::find(plain.begin(), plain.end(), "  Top Margin: 0 LINES (0.00 inches)"), plain.end());
  EXPECT_NE(std::find(plain.begin(), plain.end(),
                      "  Kept for reformatting: Top Margin 3 LINES, Bottom Margin 3 LINES, Auto Page Numbering NO"),
            plain.end());
  EXPECT_EQ(PageSettingsLine(r),
            "letter paper 8.50 x 11.00, pitch 10, 6 lines per inch, margins 10,5,3,3, reformat off, page numbers off");
}

}  // namespace
}  // namespace tvx
