#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx {
namespace {

constexpr int kRow = 6, kCol = 32;
constexpr ScreenAttr kEditing = 0x70, kAfter = 0x1F;

struct EditFieldTest : ::testing::Test {
  test::ScriptBackend backend;
  Console con{backend};
  EditFieldState state;
  int length = -1;

  // Runs one edit of `text` and gives back the exit key.
  int Edit(std::string& text, int exitKey = 0, bool numeric = false, bool upper = false) {
    EditField(con, state, text, length, exitKey, numeric, upper, kAfter, kEditing, kRow, kCol);
    return exitKey;
  }
  std::string Shown(int width) const { return test::DumpChars(con.Screen(), kRow, kCol, kRow, kCol + width - 1); }
};

const std::string kEnter = "\r";
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST_F(EditFieldTest, OvertypeByDefaultAndPaintedAfterTheEdit) {
  std::string text = "abc  ";
  backend.Type("XY").Key(kEnter);
  EXPECT_EQ(Edit(text), 13);
  EXPECT_EQ(text, "XYc  ");
  EXPECT_EQ(length, 3);
  EXPECT_EQ(Shown(5), "XYc  ");
  EXPECT_EQ(test::DumpAttrs(con.Screen(), kRow, kCol - 1, kRow, kCol + 5), "07 1F 1F 1F 1F 1F 07");
}

TEST_F(EditFieldTest, TallCursorStartsInInsertModeAndInsToggles) {
  con.SetCursorShape(3, 7);
  std::string text = "abc  ";
  backend.Type("X").Extended(82).Type("Y").Key(kEnter);
  EXPECT_EQ(Edit(text), 13);
  EXPECT_EQ(text, "XYbc ");  // X inserted, then Y typed over the a
  EXPECT_FALSE(state.insert);
  EXPECT_EQ(con.Cursor().startLine, 6);  // underline in overtype mode
}

TEST_F(EditFieldTest, InsertDropsTheLastCharacter) {
  con.SetCursorShape(4, 7);
  std::string text = "abcd";
  backend.Type("X").Key(kEnter);
  Edit(text);
  EXPECT_EQ(text, "Xabc");
}

TEST_F(EditFieldTest, KeysThatEndTheEdit) {
  struct Case {
    std::vector<std::string> keys;
    int exitKey;
    const char* text;
  };
  const Case cases[] = {
      {{Ext(75)}, -75, "ab"},           // Left in the first column
      {{Ext(77), Ext(77)}, -77, "ab"},  // Right in the last column
      {{Ext(77), "z"}, 'z', "az"},      // typing into the last column
      {{"\b"}, 8, "ab"},                // Backspace in the first column
      {{"\x1b"}, 27, "ab"},
      {{"\t"}, 9, "ab"},
      {{Ext(61)}, -61, "ab"},  // F3
      {{Ext(72)}, -72, "ab"},  // Up
  };
  for (const Case& c : cases) {
    std::string text = "ab";
    for (const std::string& k : c.keys) backend.Key(k);
    EXPECT_EQ(Edit(text), c.exitKey);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(EditFieldTest, EditingKeys) {
  struct Case {
    std::vector<std::string> keys;
    const char* text;
  };
  const Case cases[] = {
      {{Ext(83)}, "bcd  "},                     // Del closes the gap
      {{Ext(77), Ext(77), "\b"}, "acd  "},      // Backspace
      {{Ext(79), Ext(75), "X"}, "abcX "},       // End: after the last non-blank
      {{Ext(79), Ext(71), "X"}, "Xbcd "},       // Home
      {{"X", Ext(46)}, "     "},                // Alt+C blanks
      {{"X", "Y", Ext(46), Ext(19)}, "abcd "},  // Alt+R: the text of entry
  };
  for (const Case& c : cases) {
    std::string text = "abcd ";
    for (const std::string& k : c.keys) backend.Key(k);
    backend.Key(kEnter);
    EXPECT_EQ(Edit(text), 13);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(EditFieldTest, NumericAndUpperCaseFilters) {
  std::string number = "     ";
  backend.Type("1a2E-").Key(kEnter);
  Edit(number, 0, true);
  EXPECT_EQ(number, "12E- ");
  EXPECT_EQ(length, 4);
  std::string name = "    ";
  backend.Type("ab1").Key(kEnter);
  Edit(name, 0, false, true);
  EXPECT_EQ(name, "AB1 ");
}

TEST_F(EditFieldTest, ResumesAtTheRememberedCursorOrAGivenColumn) {
  std::string text = "abcdef";
  backend.Extended(77).Extended(77).Key("\t");
  EXPECT_EQ(Edit(text), 9);
  backend.Type("Z").Key(kEnter);
  EXPECT_EQ(Edit(text, 1), 13);
  EXPECT_EQ(text, "abZdef");
  state.resumeColumn = kCol + 5;
  backend.Type("Q");
  EXPECT_EQ(Edit(text, 2), 'Q');  // the last column
  EXPECT_EQ(text, "abZdeQ");
  // A new edit starts at the first column and Alt+R goes back to its text.
  backend.Type("!").Extended(19).Key(kEnter);
  Edit(text);
  EXPECT_EQ(text, "abZdeQ");
}

}  // namespace
}  // namespace tvx
