/*
 * Plays scripted keys into the file viewer and checks what its text search leaves on the screen.
 * Each test writes a file to the temporary drive, queues keys and snapshots in the backend, and
 * then calls View, which runs the viewer until the script closes it. The checks therefore read
 * stored snapshots, not the live screen, and the queue must hold its closing Esc before View
 * starts.
 */
#include <gtest/gtest.h>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/file_viewer.h"

namespace tvx {
namespace {

using test::DumpAttrs;
using test::NumberedLines;
using test::RowText;

// Scan codes; such keys reach the program as a NUL followed by this byte.
constexpr int kF3 = 61, kPgDn = 81;

struct SearchTest : test::ViewerTest {
  // With the corner at row 1, column 1, line n of the file is expected at row n + 1 and its column
  // n at screen column n + 1, until the window scrolls.
  void View(const std::string& path, int width = 40, int rows = 10) {
    con.Locate(1, 1);
    ViewerServices services{con, files, "C:"};
    int mode = 0;
    FileViewer(services, path, width, rows, 48, 0, mode, 0);
    EXPECT_EQ(mode, 0);
  }
  // F3, the text (when given) and Enter.
  void Find(const std::string& text = "") { backend.Extended(kF3).Type(text).Key("\r"); }
  // An index with no snapshot throws and fails the test, so a script that ended early is not read
  // past its end.
  const Display& Snap(size_t i) const { return backend.snaps.at(i); }
  // Columns of row whose attribute is the match highlight.
  static std::string Marked(const Display& d, int row) {
    std::string cols;
    // Columns 2 to 41 are the text area of the default width of 40; a test with another width
    // would need other bounds.
    for (int c = 2; c <= 41; ++c)
      if (d.At(row, c).attr == 0x70) cols += std::to_string(c) + " ";
    return cols;
  }
};

TEST_F(SearchTest, PromptBoxAndEscLeaveTheWindowAsItWas) {
  drive.Write("A.TXT", NumberedLines(12));
  // Snapshot 0 is the plain window, 1 the open prompt and 2 the screen after the first Esc; the
  // second Esc leaves the viewer.
  backend.Snap().Extended(kF3).Snap().Key("\x1b").Snap().Key("\x1b");
  View("C:\\A.TXT");
  const Display& d = Snap(1);
  // The box glyphs take several bytes in UTF-8, so the count-and-character constructor of
  // std::string cannot repeat them.
  auto rule = [](const char* glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
  };
  EXPECT_EQ(RowText(d, 4, 10, 70), "╔" + rule("═", 59) + "╗");
  EXPECT_EQ(RowText(d, 5, 10, 70), "║" + std::string(20, ' ') + "┌" + rule("─", 37) + "┐║");
  EXPECT_EQ(RowText(d, 6, 10, 70), "║ Enter Search Text: │" + std::string(37, ' ') + "│║");
  EXPECT_EQ(RowText(d, 7, 10, 70), "║" + std::string(20, ' ') + "└" + rule("─", 37) + "┘║");
  EXPECT_EQ(RowText(d, 8, 10, 70), "╚" + rule("═", 59) + "╝");
  for (int r = 4; r <= 8; ++r) EXPECT_EQ(d.At(r, 40).attr, 0x70) << r;
  // The shadow: two columns right, one row below, shifted by two.
  for (int r = 5; r <= 8; ++r) EXPECT_EQ(DumpAttrs(d, r, 70, r, 72), "70 08 08") << r;
  // The shadow starts one row below the top edge, so this cell must keep the attribute it had
  // before the prompt opened.
  EXPECT_EQ(d.At(4, 71).attr, Snap(0).At(4, 71).attr);
  EXPECT_EQ(DumpAttrs(d, 9, 11, 9, 13), "30 08 08");
  EXPECT_EQ(d.At(9, 72).attr, 0x08);
  EXPECT_EQ(Snap(2), Snap(0));
}

TEST_F(SearchTest, SmallLettersFindAnyCaseThenTheNextAndWrapAround) {
  drive.Write("W.TXT", "Alpha\r\nthe WORD here\r\nnothing\r\nWord again, word\r\nend\r\n");
  Find("word");
  backend.Snap();
  Find();  // the field keeps the text: the same search goes on
  backend.Snap();
  Find();
  backend.Snap();
  Find();
  backend.Snap().Key("\x1b");
  // The message shows only while the search runs, so no queued snapshot would catch it; Present
  // looks for it in every screen shown.
  backend.watchText = "Searching ...";
  View("C:\\W.TXT");
  EXPECT_TRUE(backend.watchSeen);
  EXPECT_EQ(Marked(Snap(0), 3), "6 7 8 9 ");  // line 2, columns 5 to 8
  EXPECT_EQ(Marked(Snap(0), 5), "");
  EXPECT_EQ(Marked(Snap(1), 5), "2 3 4 5 ");
  EXPECT_EQ(Marked(Snap(1), 3), "");
  // The second match in the same line: "word" starts at column 13, which is screen column 14.
  EXPECT_EQ(Marked(Snap(2), 5), "14 15 16 17 ");
  EXPECT_EQ(Marked(Snap(3), 3), "6 7 8 9 ");  // wrapped to the first match
  EXPECT_EQ(RowText(Snap(3), 2, 2, 6), "Alpha");
}

TEST_F(SearchTest, MissingTextShowsMatchNotFoundAndKeepsTheWindow) {
  drive.Write("A.TXT", NumberedLines(30));
  // Paging down first makes the test notice a failed search that jumps back to the top.
  backend.Extended(kPgDn).Snap();
  Find("zebra");
  backend.Snap().Key("x").Snap().Key("\x1b");
  View("C:\\A.TXT");
  const Display& d = Snap(1);
  EXPECT_EQ(RowText(d, 4, 30, 49), "╔══════════════════╗");
  EXPECT_EQ(RowText(d, 5, 30, 49), "║ Match not found! ║");
  EXPECT_EQ(RowText(d, 6, 30, 49), "╚══════════════════╝");
  // The box ends at column 49, columns 50 and 51 are its shadow, and column 52 must be untouched.
  EXPECT_EQ(DumpAttrs(d, 5, 48, 5, 52), "70 70 08 08 " + DumpAttrs(Snap(0), 5, 52, 5, 52));
  EXPECT_EQ(DumpAttrs(d, 7, 31, 7, 33), DumpAttrs(Snap(0), 7, 31, 7, 31) + " 08 08");
  EXPECT_EQ(d.At(7, 51).attr, 0x08);
  EXPECT_EQ(Snap(2), Snap(0));
}

TEST_F(SearchTest, MatchesOutsideTheWindowBringItThere) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "Line " + std::to_string(i) + (i == 5 || i == 60 ? " needle" : "") + "\r\n";
  drive.Write("N.TXT", text);
  backend.Extended(kPgDn);
  Find("NEEDLE");  // from the first line shown (11): line 60 first
  backend.Snap();
  Find();  // past the end: wraps to line 5
  backend.Snap().Key("\x1b");
  View("C:\\N.TXT");
  // The line found is expected in the second text row, with one line of context above it.
  EXPECT_EQ(RowText(Snap(0), 2, 2, 8), "Line 59");
  EXPECT_EQ(Marked(Snap(0), 3), "10 11 12 13 14 15 ");
  EXPECT_EQ(RowText(Snap(1), 2, 2, 7), "Line 4");
  EXPECT_EQ(Marked(Snap(1), 3), "9 10 11 12 13 14 ");

  // The backend keeps the snapshots of the first run, so this second run is read through LastSnap.
  drive.Write("LAST.TXT", NumberedLines(99) + "the end\r\n");
  Find("END");
  backend.Snap().Key("\x1b");
  View("C:\\LAST.TXT");
  EXPECT_EQ(RowText(backend.LastSnap(), 2, 2, 8), "Line 91");  // the last ten lines
  EXPECT_EQ(Marked(backend.LastSnap(), 11), "6 7 8 ");
}

TEST_F(SearchTest, MatchRightOfTheWindowScrollsItToTheMiddle) {
  drive.Write("R.TXT", "short\r\n" + std::string(69, '.') + "target here\r\n");
  Find("target");
  backend.Snap().Key("\x1b");
  View("C:\\R.TXT");
  // The match starts in column 70; the window now starts at column 50.
  EXPECT_EQ(RowText(Snap(0), 3, 2, 41), std::string(20, '.') + "target here" + std::string(9, ' '));
  // Column 70 in a window starting at column 50 is screen column 70 - 50 + 2 = 22.
  EXPECT_EQ(Marked(Snap(0), 3), "22 23 24 25 26 27 ");
}

}  // namespace
}  // namespace tvx
