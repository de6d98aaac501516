/*
 * Checks the text helpers with fixed inputs and exact results: numbers set into masks, clock
 * times, bit flags, and the searching, cutting and shifting of strings. The calls need no screen
 * and share no state, so the tests can run in any order. Several helpers change their argument in
 * place, and the array helpers count items from 1, with 0 for none.
 */
#include "ui/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvx {
namespace {

TEST(FormatNumberTest, MasksOfTheProgram) {
  struct Case {
    const char* number;
    const char* mask;
    const char* text;
  };
  // The number is rounded first and measured afterwards: 99.995 becomes 100.00, too wide for
  // ##.##, and gets a %. A minus sign takes up a digit place, so -12 fits ### and -123 does not.
  // Commas do not cause a %: 1234567 comes out one character wider than its mask without it. Text
  // that is no number counts as 0, and a mask without a place before the point drops the leading
  // zero.
  const Case cases[] = {
      {"1234567", "#######,", "1,234,567"},  // commas after the first and the fourth digit
      {"123456", "#######,", " 123,456"},
      {"123", "#######,", "     123"},
      {"0", "#######,", "       0"},
      {"123456789", "#######,", "%123,456,789"},
      {"5", "###", "  5"},
      {"255", "###", "255"},
      {"1000", "###", "%1000"},
      {"-12", "###", "-12"},
      {"-123", "###", "%-123"},
      {"2.5", "###", "  3"},  // half rounds away from zero
      {"-2.5", "###", " -3"},
      {"1.5", "##.##", " 1.50"},
      {"8.5", "##.##", " 8.50"},
      {"0.125", "##.##", " 0.13"},
      {"-0.125", "##.##", "-0.13"},
      {"-0.001", "##.##", " 0.00"},  // rounds to zero: no sign
      {"11", "##.##", "11.00"},
      {"99.995", "##.##", "%100.00"},
      {"33.333333", "####.#", "  33.3"},
      {"100", "####.#", " 100.0"},
      {"0.05", "####.#", "   0.1"},
      {"0.04", "####.#", "   0.0"},
      {"42", "#####", "   42"},
      {"7", "####", "   7"},
      {"1E3", "#####", " 1000"},
      {"1.5e-1", "##.##", " 0.15"},
      {"not a number", "###", "  0"},
      {"0.5", ".##", ".50"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.number, c.mask), c.text) << c.number << " by " << c.mask;
}

TEST(FormatNumberTest, SignDollarAndAsteriskForms) {
  EXPECT_EQ(FormatNumber("12", "+###"), " +12");
  EXPECT_EQ(FormatNumber("-5", "+###"), "  -5");
  EXPECT_EQ(FormatNumber("12.5", "$$##.##"), " $12.50");
  // The two asterisks fill the blanks and are digit places too, so six digits still fit on the
  // next line.
  EXPECT_EQ(FormatNumber("12", "**####"), "****12");
  EXPECT_EQ(FormatNumber("123456", "**####"), "123456");
  EXPECT_EQ(FormatNumber(1234567LL, "#######,"), "1,234,567");
  EXPECT_EQ(FormatNumber(100.0 * 1 / 3, "####.#"), "  33.3");
  // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
  // 2.67.
  EXPECT_EQ(FormatNumber(2.675, "##.##"), " 2.68");  // decimal text, not the binary value
}

TEST(SecondsToClockTest, EightCharactersOfTheAbsoluteValue) {
  EXPECT_EQ(SecondsToClock(3725), "01:02:05");
  EXPECT_EQ(SecondsToClock(-60), "00:01:00");
  EXPECT_EQ(SecondsToClock(0), "00:00:00");
  EXPECT_EQ(SecondsToClock(86399), "23:59:59");
  // A hundred hours need three digits, yet the result must keep its eight characters.
  EXPECT_EQ(SecondsToClock(100 * 3600 + 1).size(), 8u);
}

TEST(BitSetTest, MostSignificantBitIsFlagZero) {
  std::string empty;
  for (int n : {0, 1, 7, 8, 100}) EXPECT_EQ(GetBit(empty, n), 0);
  SetBit(empty, 3, -1);
  EXPECT_TRUE(empty.empty());

  std::string flags(1, '\0');
  // Flag n is in byte n div 8, counted from the high bit: flag 0 is 0x80 and flag 7 is 0x01. Any
  // value but zero sets it, as -1 and 1 show, and GetBit reports a set flag as -1.
  SetBit(flags, 0, -1);
  // The cast is needed where char is signed, as 0x80 would otherwise compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(flags[0]), 0x80);
  SetBit(flags, 7, 1);
  EXPECT_EQ(static_cast<uint8_t>(flags[0]), 0x81);
  EXPECT_EQ(GetBit(flags, 0), -1);
  EXPECT_EQ(GetBit(flags, 1), 0);
  EXPECT_EQ(GetBit(flags, 7), -1);
  SetBit(flags, 8, -1);  // beyond the string: not written
  EXPECT_EQ(flags.size(), 1u);
  EXPECT_EQ(GetBit(flags, 8), 0);
  SetBit(flags, 0, 0);
  EXPECT_EQ(static_cast<uint8_t>(flags[0]), 0x01);
}

TEST(StringHelpersTest, CountsCodesAndLastItems) {
  EXPECT_EQ(CountMatches("aaaa", "aa"), 2);
  // The question mark stands for any one character.
  EXPECT_EQ(CountMatches("abcabc", "a?c"), 2);
  EXPECT_EQ(CountMatches("aaa", "aa"), 1);  // non-overlapping
  EXPECT_EQ(CountMatches("abc", ""), 0);
  EXPECT_EQ(CountMatches("a", "abc"), 0);
  EXPECT_EQ(AsciiOrMinus1(""), -1);
  EXPECT_EQ(AsciiOrMinus1("A"), 65);
  // High characters must come back as 128 to 255, because -1 is kept for the empty string.
  EXPECT_EQ(AsciiOrMinus1("\xff"), 255);
  EXPECT_EQ(MaxInt(-3, 2), 2);
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(TextLength("abc"), 3);

  std::vector<std::string> items = {"a", "", "b", "", ""};
  // The count limits the search: within 5 the last filled item is "b" at place 3, within 2 it is
  // "a" at place 1. A count beyond the array is cut to its size.
  EXPECT_EQ(LastNonEmpty(items, 5), 3);
  EXPECT_EQ(LastNonEmpty(items, 2), 1);
  EXPECT_EQ(LastNonEmpty(items, 99), 3);
  std::vector<std::string> none(3);
  EXPECT_EQ(LastNonEmpty(none, 3), 0);
}

TEST(StringHelpersTest, CleaningText) {
  // Clearing the top bit turns C1 into 41, an A, and E1 into 61, an a.
  std::string high = "\xC1\x42\xE1";
  StripHighBits(high);
  EXPECT_EQ(high, "ABa");
  std::string controls = "a\tb\x01\x1f ";
  ReplaceControls(controls, "");
  EXPECT_EQ(controls, "a b   ");
  controls = "x\ny";
  // Only the first character of the replacement is used; an empty one, as above, means a blank.
  ReplaceControls(controls, ".:");
  EXPECT_EQ(controls, "x.y");
}

// The dots count towards the width: 14 columns hold three dots and the last 11 characters. At
// width 3 or less they would leave no text, so the bare end is shown.
TEST(StringHelpersTest, CutLeftKeepsTheEndOfALongPath) {
  struct Case {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"C:\\DOCS\\", 10, "C:\\DOCS\\"},                     // fits: unchanged
      {"C:\\DOCS\\A.TXT", 13, "C:\\DOCS\\A.TXT"},           // exactly the width
      {"C:\\DOCS\\LETTERS\\A.TXT", 14, "...TTERS\\A.TXT"},  // cut at the left
      {"ABCDEF", 3, "DEF"},                                 // no room for the dots
      {"ABCDEF", 4, "...F"},
      {"ABCDEF", 0, ""},
  };
  for (const Case& c : cases) {
    std::string shown = CutLeft(c.text, c.width);
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.width;
    EXPECT_LE(shown.size(), static_cast<size_t>(c.width));
  }
}

// The width applies to each word with a slash or backslash in it, not to the message. Punctuation
// joined to the path counts as part of it, and runs of blanks are kept.
TEST(StringHelpersTest, ShortenPathsCutsOnlyLongPathsInAMessage) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"pdf: /srv/out/a/b/c/d cannot be written.", "pdf: ...t/a/b/c/d cannot be written."},  // 12 wide, its end kept
      {"short /srv/out stays", "short /srv/out stays"},
      {"C:\\DOCS\\LETTERS\\A.TXT: File not found", "...RS\\A.TXT: File not found"},
      {"averyveryverylongwordwithoutaslash stays", "averyveryverylongwordwithoutaslash stays"},
      {"two  blanks /a/b/c/d/e/f/g/h kept", "two  blanks ...d/e/f/g/h kept"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPaths(c.text, 12), c.shown) << c.text;
}

// The array keeps its size and only the first count items move. Deleting drops the first item and
// empties place 3, while "4" stays put; inserting at the front pushes the last counted item out.
TEST(StringHelpersTest, ArrayItemsMoveUpAndDown) {
  std::vector<std::string> items = {"1", "2", "3", "4"};
  DeleteArrayItem(items, 3);
  EXPECT_EQ(items, (std::vector<std::string>{"2", "3", "", "4"}));
  InsertArrayItem(items, "0", 3);
  EXPECT_EQ(items, (std::vector<std::string>{"0", "2", "3", "4"}));
  InsertArrayItem(items, "x", 9);  // count beyond the array: the whole array
  EXPECT_EQ(items, (std::vector<std::string>{"x", "0", "2", "3"}));
}

}  // namespace
}  // namespace tvx
