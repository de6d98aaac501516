/*
 * Pins down the byte sequences sent to a printer for each printer kind, and the paper width that
 * kind can print. BuildCodeSet turns a kind and a settings record into a PrinterCodeSet, and
 * PitchCode and SpacingCode then pick from that set by number. IBM and Epson kinds get fixed
 * codes, while custom kinds take theirs from the record. MaxPrintWidth differs in reading the kind
 * from the record itself, so a test covering both must set PrinterKind as well as pass the kind.
 */
#include "printer/code_set.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"

namespace tvx {
namespace {

using test::B;

TEST(CodeSet, IbmAndEpsonColumns) {
  SettingsRecord s;
  const PrinterCodeSet ibm = BuildCodeSet(kIbmNarrow, s);
  EXPECT_EQ(ibm, BuildCodeSet(kIbmWide, s));
  EXPECT_EQ(ibm.FormFeed, B({12}));
  EXPECT_EQ(ibm.Pitch10, B({18}));
  EXPECT_EQ(ibm.Pitch12, B({27, 58}));
  EXPECT_EQ(ibm.CompressedOn, B({15}));
  EXPECT_EQ(ibm.CompressedOff, B({18}));
  EXPECT_EQ(ibm.WideLineOn, B({14}));
  EXPECT_EQ(ibm.WideLineOff, B({20}));
  EXPECT_EQ(ibm.DoubleWideOn, B({27, 87, 1}));
  EXPECT_EQ(ibm.DoubleWideOff, B({27, 87, 0}));  // IBM and Epson sets do send a byte 0
  EXPECT_EQ(ibm.Spacing6Lpi, B({27, 51, 36}));
  EXPECT_EQ(ibm.Spacing8Lpi, B({27, 48}));
  EXPECT_EQ(ibm.BoldOn, B({27, 69}));
  EXPECT_EQ(ibm.BoldOff, B({27, 70}));
  EXPECT_EQ(ibm.UnderlineOn, B({27, 45, 1}));
  EXPECT_EQ(ibm.UnderlineOff, B({27, 45, 0}));

  // Not const, because the three fields where Epson differs are overwritten below with the IBM
  // values. The final whole-set comparison then fails if any other compared field differs between
  // the two.
  PrinterCodeSet epson = BuildCodeSet(kEpsonNarrow, s);
  EXPECT_EQ(epson, BuildCodeSet(kEpsonWide, s));
  EXPECT_EQ(epson.Pitch10, B({27, 80}));
  EXPECT_EQ(epson.Pitch12, B({27, 77}));
  EXPECT_EQ(epson.Spacing6Lpi, B({27, 50}));
  // Everything else is the IBM column.
  epson.Pitch10 = ibm.Pitch10;
  epson.Pitch12 = ibm.Pitch12;
  epson.Spacing6Lpi = ibm.Spacing6Lpi;
  EXPECT_EQ(epson, ibm);
}

TEST(CodeSet, KindZeroIsEmpty) { EXPECT_EQ(BuildCodeSet(kPrinterNone, SettingsRecord{}), PrinterCodeSet{}); }

// Zero bytes are dropped wherever they stand, not just at the end: {0, 27, 69} and {27, 0, 69}
// both give 27, 69, and three zeros give an empty code. A custom code therefore can't send a byte
// 0, so the off codes here end in 48, the character '0'.
TEST(CodeSet, CustomCodesTakeTheirNonZeroBytes) {
  SettingsRecord s;
  s.CodeFormFeed = {0, 0, 0};
  s.Code10Pitch = {0, 27, 69};
  s.Code12Pitch = {27, 0, 0};
  s.CodeBoldOn = {27, 0, 69};
  s.CodeDoubleWideOn = {27, 87, 49};
  s.CodeDoubleWideOff = {27, 87, 48};
  s.CodeCompressedOn = {15, 0, 0};
  s.CodeCompressedOff = {18, 0, 0};
  s.Code6Lpi = {27, 50, 0};
  s.Code8Lpi = {27, 48, 0};
  s.CodeBoldOff = {27, 70, 0};
  s.CodeUnderlineOn = {27, 45, 49};
  s.CodeUnderlineOff = {27, 45, 48};
  for (int kind : {kCustomNarrow, kCustomWide}) {
    const PrinterCodeSet c = BuildCodeSet(kind, s);
    EXPECT_EQ(c.FormFeed, "");
    EXPECT_EQ(c.Pitch10, B({27, 69}));
    EXPECT_EQ(c.Pitch12, B({27}));
    EXPECT_EQ(c.BoldOn, B({27, 69}));
    // The record has one double-wide pair, which fills both the WideLine and the DoubleWide codes;
    // the fixed IBM set keeps them different.
    EXPECT_EQ(c.WideLineOn, B({27, 87, 49}));
    EXPECT_EQ(c.DoubleWideOn, c.WideLineOn);
    EXPECT_EQ(c.WideLineOff, B({27, 87, 48}));
    EXPECT_EQ(c.DoubleWideOff, c.WideLineOff);
    EXPECT_EQ(c.CompressedOn, B({15}));
    EXPECT_EQ(c.CompressedOff, B({18}));
    EXPECT_EQ(c.Spacing6Lpi, B({27, 50}));
    EXPECT_EQ(c.Spacing8Lpi, B({27, 48}));
    EXPECT_EQ(c.BoldOff, B({27, 70}));
    EXPECT_EQ(c.UnderlineOn, B({27, 45, 49}));
    EXPECT_EQ(c.UnderlineOff, B({27, 45, 48}));
  }
}

TEST(CodeSet, PitchAndSpacingCodes) {
  SettingsRecord s;
  const PrinterCodeSet ibm = BuildCodeSet(kIbmNarrow, s);
  const PrinterCodeSet epson = BuildCodeSet(kEpsonWide, s);
  const PrinterCodeSet custom = BuildCodeSet(kCustomNarrow, s);
  struct Case {
    int pitch;
    const PrinterCodeSet& codes;
    std::string expected;
  } cases[] = {
      {10, ibm, B({18})},       {12, ibm, B({27, 58})}, {17, ibm, B({18, 15})}, {17, epson, B({27, 80, 15})},
      {12, epson, B({27, 77})}, {0, ibm, ""},           {15, ibm, ""},          {12, custom, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PitchCode(c.pitch, c.codes), c.expected) << c.pitch;
  EXPECT_EQ(SpacingCode(6, ibm), B({27, 51, 36}));
  EXPECT_EQ(SpacingCode(8, epson), B({27, 48}));
  EXPECT_EQ(SpacingCode(7, ibm), "");
}

TEST(CodeSet, MaxPrintWidth) {
  struct Case {
    int kind;
    int carriage;
    float paper;
    float expected;
  } cases[] = {
      {kIbmNarrow, 0, 13.88f, 8.00f},  {kCustomNarrow, 200, 13.88f, 8.00f}, {kEpsonNarrow, 0, 7.5f, 7.5f},
      {kIbmWide, 136, 13.88f, 13.60f}, {kIbmWide, 136, 8.50f, 8.50f},       {kPrinterNone, 136, 13.88f, 13.60f},
      {kEpsonWide, 0, 8.50f, 0.0f},    {kCustomWide, 85, 8.50f, 8.50f},
  };
  for (const Case& c : cases) {
    SettingsRecord s;
    s.PrinterKind = static_cast<int16_t>(c.kind);
    s.CarriageWidthChars = static_cast<int16_t>(c.carriage);
    EXPECT_FLOAT_EQ(MaxPrintWidth(c.paper, s), c.expected) << c.kind << " " << c.carriage;
  }
}

// What each value a record's PrinterKind can hold makes of the same record:
// the codes (the record's own for Custom, none for a value that is no
// printer) and the printable width of 14-inch paper (8 inches on a narrow
// carriage, else the carriage's 136 characters at 10 pitch).
TEST(CodeSet, EachKindTakesItsCodesAndWidth) {
  SettingsRecord s;
  s.CodeFormFeed = {27, 12, 0};
  s.Code10Pitch = {7, 0, 0};
  s.CarriageWidthChars = 136;
  struct Case {
    int kind;
    std::string formFeed, pitch10;
    float width;
    bool wideNote;  // the page layout's note for a wide carriage
  } cases[] = {
      {0, "", "", 13.6f, false},
      {kCustomNarrow, B({27, 12}), B({7}), 8.0f, false},
      {kCustomWide, B({27, 12}), B({7}), 13.6f, true},
      {3, "", "", 13.6f, false},
      {kIbmNarrow, B({12}), B({18}), 8.0f, false},
      {kIbmWide, B({12}), B({18}), 13.6f, true},
      {6, "", "", 13.6f, false},
      {kEpsonNarrow, B({12}), B({27, 80}), 8.0f, false},
      {kEpsonWide, B({12}), B({27, 80}), 13.6f, true},
      {9, "", "", 13.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    s.PrinterKind = static_cast<int16_t>(c.kind);
    const PrinterCodeSet codes = BuildCodeSet(c.kind, s);
    EXPECT_EQ(codes.FormFeed, c.formFeed);
    EXPECT_EQ(codes.Pitch10, c.pitch10);
    EXPECT_FLOAT_EQ(MaxPrintWidth(14.0f, s), c.width);
    EXPECT_EQ(IsWidePrinter(c.kind), c.wideNote);
  }
}

TEST(CodeSet, CodeTripleText) {
  // Unlike in a custom code set, a zero byte is kept in the text, padded to three digits.
  EXPECT_EQ(CodeTripleText(27, 69, 0), "Chr$(027) + Chr$(069) + Chr$(000)");
  const std::string t = CodeTripleText(7, 255, 100);
  EXPECT_EQ(t, "Chr$(007) + Chr$(255) + Chr$(100)");
  // Three 9-character parts and two 3-character joins make 33, which puts the digits at 5, 17 and
  // 29, a step of 12. ASSERT stops the test here on a wrong length, since substr throws when its
  // start lies past the end.
  ASSERT_EQ(t.size(), 33u);
  EXPECT_EQ(t.substr(5, 3), "007");
  EXPECT_EQ(t.substr(17, 3), "255");
  EXPECT_EQ(t.substr(29, 3), "100");
}

}  // namespace
}  // namespace tvx
