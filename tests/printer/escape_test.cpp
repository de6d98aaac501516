/*
 * Checks how ParseEscape reads a printer control sequence whose text starts at the command byte:
 * how many bytes it takes up and which switches it sets. Length and effects are tested apart,
 * since a sequence can have a length and still change no tracked switch.
 */
#include "printer/escape.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_util.h"

namespace tvx {
namespace {

using test::B;

TEST(ParseEscape, Lengths) {
  struct Case {
    std::string text;
    int length;
  } cases[] = {
      {B({14}), 1},
      {B({15}), 1},
      {"0", 1},
      {"M", 1},
      {"@", 1},
      {"^", 1},
      {":", 1},
      {"E", 1},
      {"H", 1},
      {B({25, 1}), 2},
      {"3x", 2},
      {"x1", 2},
      {"W1", 2},
      {"-0", 2},
      {B({'5', 0}), 2},
      {B({'5', 1}), 2},
      {"52", 1},
      {B({'P', 1}), 2},
      {"PA", 1},
      {B({'R', 13}), 2},
      {B({'R', 14}), 1},
      {B({'C', 0, 11}), 3},
      {"C5", 2},
      {"%B....", 6},
      {"%A", 2},
      {"$ab", 3},
      {"Xab", 3},
      {"\\ab", 3},
      {"[1234567", 8},
      {B({'B', 5, 9, 0, 7}), 4},
      {B({'D', 0}), 2},
      {B({'b', 1, 2, 3}), 0},
      {std::string("B") + std::string(65, 'x'), 0},  // a "B" with no 0 in its 66 bytes
      {"Z", 0},
      {"", 0},
      {B({200}), 0},
  };
  // Length counts the command byte and its parameters; 0 means no length was found. Some commands
  // depend on the next byte: '5' with the byte 1 gives 2, but "52" gives 1. For 'B' the count runs
  // through the closing 0, so B 5 9 0 7 gives 4.
  for (const Case& c : cases) EXPECT_EQ(ParseEscape(c.text).Length, c.length) << c.text;
}

TEST(ParseEscape, Effects) {
  EXPECT_TRUE(ParseEscape(B({14})).WideLineOn);
  EXPECT_EQ(ParseEscape(B({15})).Compressed, Switch::On);
  EXPECT_EQ(ParseEscape(":").Compressed, Switch::Off);
  EXPECT_EQ(ParseEscape("G").Bold, Switch::On);
  EXPECT_EQ(ParseEscape("F").Bold, Switch::Off);
  // The byte 0 and the character "0" are off; every other parameter is on.
  for (int p : {0, int{'0'}}) {
    EXPECT_EQ(ParseEscape(B({'W', p})).DoubleWide, Switch::Off) << p;
    EXPECT_EQ(ParseEscape(B({'-', p})).Underline, Switch::Off) << p;
  }
  for (int p : {1, int{'1'}, 2, 255}) {
    EXPECT_EQ(ParseEscape(B({'W', p})).DoubleWide, Switch::On) << p;
    EXPECT_EQ(ParseEscape(B({'-', p})).Underline, Switch::On) << p;
  }
  const EscapeEffect none = ParseEscape("3x");
  EXPECT_EQ(none.Bold, Switch::None);
  EXPECT_EQ(none.Underline, Switch::None);
  EXPECT_EQ(none.DoubleWide, Switch::None);
  EXPECT_FALSE(none.WideLineOn);
}

TEST(ParseEscape, CutOffSequenceReportsItsLengthWithoutEffect) {
  // Length can exceed the bytes supplied: "W" is one byte but reports 2, so a caller must not
  // index the text by it unchecked.
  const EscapeEffect w = ParseEscape("W");
  EXPECT_EQ(w.Length, 2);
  EXPECT_EQ(w.DoubleWide, Switch::None);
  EXPECT_EQ(ParseEscape("-").Underline, Switch::None);
  EXPECT_EQ(ParseEscape("C").Length, 2);
  EXPECT_EQ(ParseEscape("[").Length, 8);
}

}  // namespace
}  // namespace tvx
