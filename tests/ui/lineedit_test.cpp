/*
 * Plays key lists and mouse presses into a one-line edit field and checks the returned text, the
 * exit code and the painted row. The field starts at the console's cursor, so the cursor is placed
 * before each call. Exit code 0 means finished or moved on, 1 moved back, 2 Esc, -1 a mouse button
 * and -2 a help key.
 */
#include "ui/lineedit.h"

#include <gtest/gtest.h>

#include "tests/ui/windows_fixture.h"

namespace tvx {
namespace {

// The brace lists build two-character strings whose first character is NUL; a plain literal passed
// as a C string would end at that NUL and come out empty.
const std::string kLeft{'\0', 75}, kRight{'\0', 77}, kHome{'\0', 71}, kEnd{'\0', 79}, kIns{'\0', 82}, kDel{'\0', 83},
    kCtrlLeft{'\0', 115}, kCtrlRight{'\0', 116}, kCtrlEnd{'\0', 117}, kAltC{'\0', 46}, kAltR{'\0', 19}, kUp{'\0', 72},
    kDown{'\0', 80}, kShiftTab{'\0', 15}, kF1{'\0', 59}, kAltH{'\0', 35};

struct LineEditTest : test::ConsoleFixture {
  int exitCode = 99;
  // Edits text in a field at row 5, column 10 with the keys given.
  std::string Edit(std::string text, int maxLen, const std::vector<std::string>& keys, int digits = 0, int upper = 0,
                   int attr = 0x1F) {
    // LineEdit runs until something ends the edit, so the keys are queued first and the list must
    // finish the edit itself, with an ending key or by filling the field.
    for (const std::string& k : keys) script.Key(k);
    con.Locate(5, 10);
    LineEdit(con, text, maxLen, digits, upper, exitCode, attr);
    return text;
  }
};

TEST_F(LineEditTest, DigitsOnlyFieldReplacesTheOldNumberAndRefusesLetters) {
  EXPECT_EQ(Edit("80", 4, {"1", "3", "2", "\r"}, 1), "132");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Row(5, 10, 13), "132 ");
  EXPECT_TRUE(script.sounds.empty());

  EXPECT_EQ(Edit("80", 4, {"x", "\r"}, 1), "80");  // refused: old value stays
  ASSERT_EQ(script.sounds.size(), 2u);             // the two-note tune
  EXPECT_GT(script.sounds[0].first, script.sounds[1].first);

  EXPECT_EQ(Edit("80", 4, {"1", " ", "5", "\r"}, 1), "105");  // a blank is a zero
}

TEST_F(LineEditTest, UpperCaseFieldAppendsRestoresAndClears) {
  EXPECT_EQ(Edit("*.DOC", 12, {kEnd, "x", "\r"}, 0, 1), "*.DOCX");
  EXPECT_EQ(Edit("*.DOC", 12, {kEnd, "x", "y", kAltR, "\r"}, 0, 1), "*.DOC");
  EXPECT_EQ(Row(5, 10, 21), "*.DOC       ");
  EXPECT_EQ(Edit("*.DOC", 12, {kAltC, "\r"}, 0, 1), "");
  EXPECT_EQ(Row(5, 10, 21), std::string(12, ' '));
  EXPECT_EQ(Edit("*.DOC", 12, {kAltC, "a", "\r"}, 0, 1), "A");
}

TEST_F(LineEditTest, FieldIsWrittenInItsAttributeOrKeepsTheScreens) {
  con.PaintRect(5, 10, 5, 20, 0x47);
  Edit("ab", 5, {"\r"}, 0, 0, 0x1F);
  // The field is five wide and covers columns 10 to 14, blanks included; column 15 must keep its
  // old attribute.
  EXPECT_TRUE(RowAttr(5, 10, 14, 0x1F));
  EXPECT_EQ(AttrOf(5, 15), 0x47);
  con.PaintRect(5, 10, 5, 20, 0x47);
  for (int keep : {kKeepAttr, -1}) {
    Edit("ab", 5, {"c", "\r"}, 0, 0, keep);
    EXPECT_TRUE(RowAttr(5, 10, 14, 0x47)) << keep;
    EXPECT_EQ(Row(5, 10, 14), "cb   ");
  }
}

TEST_F(LineEditTest, LeavingTheFieldGivesTheExitCodes) {
  struct Case {
    std::vector<std::string> keys;
    std::string text;
    int exit;
  };
  // In the five-wide field, four Rights reach the last column and a fifth leaves it. Blanks merely
  // crossed are not added, so the text stays "ab", but a "z" typed in the last column turns the
  // gap into text: "ab  z".
  const Case cases[] = {
      {{"\r"}, "ab", 0},
      {{"\t"}, "ab", 0},
      {{kDown}, "ab", 0},
      {{kUp}, "ab", 1},
      {{kShiftTab}, "ab", 1},
      {{"X", kLeft, kLeft}, "Xb", 1},  // Left in the first column, edits kept
      {{"\x1b"}, "ab", 2},
      {{kF1}, "ab", -2},
      {{kAltH}, "ab", -2},
      {{kRight, kRight, kRight, kRight, kRight}, "ab", 0},  // moved past the last column
      {{kEnd, "c", "d", "e"}, "abcde", 0},                  // filled by typing
      {{kRight, kRight, kRight, kRight, "z"}, "ab  z", 0},  // typed into the last column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit("ab", 5, c.keys), c.text);
    EXPECT_EQ(exitCode, c.exit) << c.text;
  }
}

TEST_F(LineEditTest, EditingKeys) {
  struct Case {
    std::string start;
    std::vector<std::string> keys;
    std::string text;
  };
  // Typing overwrites until Ins switches to inserting. In the last row x is inserted before "ab",
  // the second Ins switches back, and y replaces the "a", giving "xyb".
  const Case cases[] = {
      {"one two", {kRight, kDel, "\r"}, "oe two"},
      {"one two", {kDel, kDel, kDel, kDel, "\r"}, "two"},
      {"one two", {kEnd, "\b", "\b", "\r"}, "one t"},
      {"one two", {"\b", "\r"}, "one two"},  // Backspace in the first column
      {"one two three", {kCtrlRight, "X", "\r"}, "one Xwo three"},
      {"one two three", {kCtrlRight, kCtrlRight, kCtrlRight, "X", "\r"}, "one two Xhree"},  // no word after
      {"one two three", {kEnd, kCtrlLeft, "X", "\r"}, "one two Xhree"},
      {"one two three", {kEnd, kCtrlLeft, kCtrlLeft, kCtrlLeft, kCtrlLeft, "X", "\r"}, "Xne two three"},
      {"one two three", {kCtrlRight, kCtrlEnd, "\r"}, "one "},
      {"one two", {kEnd, kCtrlEnd, "\r"}, "one two"},  // Ctrl+End after the text
      {"one two", {kHome, kIns, "X", "Y", "\r"}, "XYone two"},
      {"ab", {kEnd, kIns, kHome, "X", "\r"}, "Xb"},  // Ins after the text stays overwrite
      {"ab", {kEnd, " ", "c", "\r"}, "ab c"},        // a typed blank inside is text
      {"ab", {kEnd, " ", "\r"}, "ab "},
      {"ab", {kIns, "x", kIns, "y", "\r"}, "xyb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.start, 20, c.keys), c.text) << c.start;
    EXPECT_EQ(exitCode, 0);
  }
}

TEST_F(LineEditTest, CursorShapeShowsInsertAndHidesOnReturn) {
  // The first Ins comes after the text and has no effect. Left steps back onto the "b", where the
  // second Ins turns inserting on.
  Edit("ab", 5, {kEnd, kIns, kLeft, kIns, kHome, "\r"});
  EXPECT_TRUE(script.shapes.count({0, 7}));  // block while inserting
  EXPECT_TRUE(script.shapes.count({6, 7}));  // underline for overwrite
  EXPECT_FALSE(con.Cursor().visible);
  EXPECT_EQ(con.Cursor().startLine, 6);

  // The edit above already recorded the block shape, so the record is emptied before checking that
  // it does not appear.
  script.shapes.clear();
  Edit("ab", 5, {kEnd, kIns, "\r"});  // Ins after the text is refused
  EXPECT_FALSE(script.shapes.count({0, 7}));
}

TEST_F(LineEditTest, InsertingUntilTheFieldIsFullFinishes) {
  // Inserting x and y grows "ab" to the full four characters; the edit ends without Enter, and z
  // does not get into the text.
  EXPECT_EQ(Edit("ab", 4, {kIns, "x", "y", "z"}), "xyab");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Row(5, 10, 13), "xyab");
}

TEST_F(LineEditTest, MouseButtonEndsTheEditKeepingIt) {
  script.Key("Q").Wait(0.05).MouseAt(20, 70, 1).Wait(0.05).MouseAt(20, 70, 0);
  std::string text = "abc";
  con.Locate(5, 10);
  LineEdit(con, text, 6, 0, 0, exitCode, 0x1F);
  EXPECT_EQ(exitCode, -1);
  EXPECT_EQ(text, "Qbc");
}

TEST_F(LineEditTest, TooLongTextIsReturnedUntouched) {
  const Display before = con.Screen();
  std::string text = "toolong";
  con.Locate(5, 10);
  // Seven characters do not fit a field of four, so the call must return without any key being
  // scripted, with nothing drawn and the exit code set to 0.
  LineEdit(con, text, 4, 0, 0, exitCode, 0x1F);
  EXPECT_EQ(text, "toolong");
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(con.Screen() == before);
}

}  // namespace
}  // namespace tvx
