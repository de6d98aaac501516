// Menus and list windows through a real terminal: the windows demo in a
// pseudo-terminal under libvterm.
#include <gtest/gtest.h>

#include "tests/e2e/vterm_harness.h"

namespace tvx::e2e {
namespace {

constexpr int kRed = 4, kCyan = 3, kLightGrey = 7;

VtOptions Demo() {
  VtOptions o;
  o.argv = {TVX_WINDOWS_DEMO};
  return o;
}

struct WindowsE2eTest : ::testing::Test {
  VtSession s{Demo()};
  void SetUp() override {
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText("Alpha"));
    s.Settle();
  }
  // The status line starts with the text.
  bool Status(const std::string& text) {
    bool ok = s.WaitForTextAt(25, 1, " " + text);
    if (!ok) ADD_FAILURE() << "status line: [" << s.Row(25) << "]";
    return ok;
  }
};

TEST_F(WindowsE2eTest, AltLetterOpensTheMenuAndArrowsChoose) {
  EXPECT_EQ(s.Text(1, 4, 4), "File");
  EXPECT_EQ(s.Bg(1, 4), kCyan);
  s.Type("f", kVtAlt);  // ESC f
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "View File"));
  EXPECT_EQ(s.Text(2, 2, 1), "┌");
  EXPECT_EQ(s.Bg(3, 4), kRed);  // item 1 highlighted
  EXPECT_EQ(s.Bg(1, 4), kRed);  // and its title
  s.Key(VtKey::Down);
  s.Key(VtKey::Down);
  s.Key(VtKey::Down);  // over the separator to "Dos Shell"
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(7, 4) == kRed; }));
  EXPECT_EQ(s.Bg(3, 4), kCyan);
  s.Key(VtKey::Enter);
  ASSERT_TRUE(Status("Menu 0 item 5"));
  EXPECT_NE(s.Text(3, 4, 9), "View File");  // the box is gone
}

TEST_F(WindowsE2eTest, F10WalksTheBarAndOpensAMenu) {
  s.Key(VtFunction(10));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(1, 5) == kRed; }));  // "File" selected
  s.Key(VtKey::Right);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(1, 11) == kRed && s.Bg(1, 5) == kCyan; }));
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(4, 10, "Print to Printer"));
  s.Key(VtKey::Down);
  s.Key(VtKey::Enter);
  ASSERT_TRUE(Status("Menu 1 item 2"));

  s.Key(VtFunction(10));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(1, 5) == kRed; }));
  s.Key(VtFunction(10));  // a second F10 leaves the bar
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(1, 5) == kCyan; }));
  s.Key(VtKey::Down);  // keys reach the list again
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(16, 42) == kRed; }));
}

TEST_F(WindowsE2eTest, MousePressOnATitleOpensAndDragChooses) {
  s.MouseMove(1, 18);
  s.MouseButton(VtButton::Left, true);
  ASSERT_TRUE(s.WaitForTextAt(3, 17, "Set Page Layout..."));
  s.MouseMove(2, 20);
  s.MouseMove(4, 20);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(4, 17) == kRed; }));
  s.MouseButton(VtButton::Left, false);
  ASSERT_TRUE(Status("Menu 2 item 2"));

  s.MouseMove(1, 18);
  s.MouseButton(VtButton::Left, true);
  ASSERT_TRUE(s.WaitForTextAt(3, 17, "Set Page Layout..."));
  s.MouseButton(VtButton::Left, false);  // let go on the title: the menu stays open
  s.Settle();
  EXPECT_EQ(s.Text(3, 17, 18), "Set Page Layout...");
  s.Key(VtKey::Down);
  s.Key(VtKey::Down);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(5, 17) == kRed; }));
  s.Key(VtKey::Enter);
  ASSERT_TRUE(Status("Menu 2 item 3"));
}

TEST_F(WindowsE2eTest, LineEditorShowsBlockCursorForInsert) {
  s.Key(VtFunction(2));
  ASSERT_TRUE(s.WaitForTextAt(3, 10, "abc"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.CursorVisible(); }));
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 10);
  const size_t before = s.Output().size();
  s.Key(VtKey::Insert);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[2 q", before) != std::string::npos; }));  // block
  s.Type("X");
  ASSERT_TRUE(s.WaitForTextAt(3, 10, "Xabc"));
  const size_t inserted = s.Output().size();
  s.Key(VtKey::Insert);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[4 q", inserted) != std::string::npos; }));  // underline
  s.Key(VtKey::End);
  s.Type("y");
  s.Key(VtKey::Enter);
  ASSERT_TRUE(Status("Edited [Xabcy] exit 0"));
  EXPECT_FALSE(s.CursorVisible());
}

TEST_F(WindowsE2eTest, ListWindowTakesKeysAndDoubleClicks) {
  EXPECT_EQ(s.Text(14, 40, 1), "╔");
  // The highlight may reach the terminal after the item's text.
  EXPECT_TRUE(s.WaitUntil([&] { return s.Bg(15, 42) == kRed; })) << s.Bg(15, 42);
  s.Key(VtKey::Down);
  s.Key(VtKey::Down);  // over the rule
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bg(18, 42) == kRed; }));
  s.Key(VtKey::Enter);
  ASSERT_TRUE(Status("List item 4"));
  s.Click(16, 45);
  s.Click(16, 45);
  ASSERT_TRUE(Status("List item 2"));
  EXPECT_EQ(s.Fg(15, 42), 0);  // back to black on light grey
  EXPECT_EQ(s.Bg(15, 42), kLightGrey);
  s.Key(VtKey::Esc);
  int code = -1;
  EXPECT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tvx::e2e
