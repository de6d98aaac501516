#include "viewer/file_viewer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "ui/help_contexts.h"

namespace tvx {
namespace {

using test::NumberedLines;
using test::RowText;

std::string Rep(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

constexpr int kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79, kLeft = 75, kRight = 77,
              kCtrlLeft = 115, kCtrlRight = 116, kF2 = 60;

struct FileViewerTest : test::ViewerTest {
  int View(const std::string& path, int width, int rows, int clean = 0, int top = 1, int left = 1) {
    con.Locate(top, left);
    ViewerServices services{con, files, "C:"};
    int mode = 0;
    FileViewer(services, path, width, rows, 48, clean, mode, 0);
    return mode;
  }
  const Display& Snap(size_t i) const { return backend.snaps.at(i); }
};

TEST_F(FileViewerTest, ShortFileInTheFullWindowWithItsFrameAndScrollBars) {
  drive.Write("DOC.TXT", NumberedLines(10));
  con.FillRect(1, 1, 25, 80, 0x1F, 'x');
  const Display before = con.Screen();
  backend.Snap().Extended(kDown).Extended(kPgDn).Extended(kEnd).Snap().Key("\x1b");
  EXPECT_EQ(View("C:\\doc.txt", 78, 22), 0);
  ASSERT_EQ(backend.snaps.size(), 2u);
  const Display& d = Snap(0);
  EXPECT_EQ(RowText(d, 1), "╔═[F3-Search]" + Rep("═", 19) + "[ C:\\DOC.TXT ]" + Rep("═", 33) + "╗");
  EXPECT_EQ(RowText(d, 2), "║Line 1" + Blanks(72) + "↑");
  EXPECT_EQ(RowText(d, 3), "║Line 2" + Blanks(72) + "▒");  // the whole file fits: no thumb
  EXPECT_EQ(RowText(d, 11), "║Line 10" + Blanks(71) + "▒");
  EXPECT_EQ(RowText(d, 12), "║" + Blanks(78) + "▒");
  EXPECT_EQ(RowText(d, 23), "║" + Blanks(78) + "↓");
  EXPECT_EQ(RowText(d, 24), "╚←♦" + Rep("▒", 75) + "→╝");
  EXPECT_EQ(RowText(d, 25), Rep("x", 80));
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(d.At(r, 1).attr, 0x30) << r;
    EXPECT_EQ(d.At(r, 80).attr, r == 1 || r == 24 ? 0x30 : 0x03) << r;  // scroll bar inverted
  }
  EXPECT_EQ(d.At(5, 40).attr, 0x30);
  for (int c = 2; c <= 79; ++c) EXPECT_EQ(d.At(24, c).attr, 0x03) << c;
  EXPECT_EQ(Snap(1), Snap(0));  // Down, PgDn and End change nothing
  EXPECT_EQ(con.Screen(), before);
}

TEST_F(FileViewerTest, LongPathsKeepTheirEndBesideF3Search) {
  struct Case {
    std::string path, title;
  } cases[] = {
      // 48 characters still stand whole, centred after "[F3-Search]".
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEE\\T.TXT",
       "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEE\\T.TXT"},
      // Longer ones lose their start.
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\T.TXT",
       "...BBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\T.TXT"},
      // The longest name a file can be opened by: it used to lose "[F3-Search]".
      {"C:\\GGGGGGGG\\HHHHHHHH\\IIIIIIII\\JJJJJJJJ\\KKKKKKKK\\LLLLLLLL\\END.TXT",
       "...H\\IIIIIIII\\JJJJJJJJ\\KKKKKKKK\\LLLLLLLL\\END.TXT"},
  };
  for (const Case& c : cases) {
    std::string host = c.path.substr(3);
    for (char& ch : host)
      if (ch == '\\') ch = '/';
    drive.Write(host, "x\r\n");
    backend.snaps.clear();
    backend.Snap().Key("\x1b");
    View(c.path, 78, 3);
    ASSERT_EQ(c.title.size(), std::min<size_t>(c.path.size(), 48)) << c.path;
    const int before = (80 - static_cast<int>(c.title.size()) - 4) / 2 - 14;
    EXPECT_EQ(RowText(Snap(0), 1), "╔═[F3-Search]" + Rep("═", before) + "[ " + c.title + " ]" +
                                       Rep("═", 80 - 13 - before - static_cast<int>(c.title.size()) - 4 - 1) + "╗")
        << c.path;
  }
}

TEST_F(FileViewerTest, PagingKeysLandOnTheRightLines) {
  struct Case {
    int lines;
    std::vector<int> keys;
    int first;
  } cases[] = {
      {30, {kPgDn}, 16},      {30, {kPgDn, kPgDn}, 16}, {30, {kEnd}, 16},         {30, {kEnd, kPgUp}, 1},
      {30, {kEnd, kHome}, 1}, {20, {kPgDn}, 6},         {20, {kPgDn, kUp}, 5},    {30, {kDown, kDown, kDown}, 4},
      {30, {kUp}, 1},         {30, {kPgDn, kDown}, 16}, {31, {kPgDn, kPgDn}, 17}, {15, {kPgDn, kDown}, 1},
  };
  for (const Case& c : cases) {
    drive.Write("PAGES.TXT", NumberedLines(c.lines));
    for (int k : c.keys) backend.Extended(k);
    backend.Snap().Key("\x1b");
    View("C:\\PAGES.TXT", 30, 15, 0, 3, 5);
    const Display& d = backend.LastSnap();
    std::string trace = std::to_string(c.lines) + " lines, " + testing::PrintToString(c.keys);
    EXPECT_EQ(RowText(d, 4, 6, 35),
              "Line " + std::to_string(c.first) + Blanks(25 - static_cast<int>(std::to_string(c.first).size())))
        << trace;
    int last = std::min(c.first + 14, c.lines);
    std::string lastRow = last == c.first + 14 ? "Line " + std::to_string(last) : "";
    lastRow.resize(30, ' ');
    EXPECT_EQ(RowText(d, 18, 6, 35), lastRow) << trace;
  }
}

TEST_F(FileViewerTest, UnixAndOldMacFilesShowLineByLineLikeDosFiles) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    drive.Write("ENDS.TXT", "first line\tx" + std::string(end) + "second" + end + end + "fourth" + end);
    backend.Snap().Key("\x1b");
    EXPECT_EQ(View("C:\\ENDS.TXT", 20, 5), 0);
    EXPECT_EQ(test::DumpChars(backend.LastSnap(), 2, 2, 6, 21),
              "first line      x   \n"
              "second              \n"
              "                    \n"
              "fourth              \n"
              "                    ")
        << testing::PrintToString(end);
  }
}

TEST_F(FileViewerTest, ColumnsScrollUpToTheLongestLineAndMoveTheThumb) {
  std::string longLine;
  for (int i = 0; i < 10; ++i) longLine += "0123456789";
  drive.Write("WIDE.TXT", longLine + "\r\nshort\r\n");
  backend.Snap();
  for (int i = 0; i < 5; ++i) backend.Extended(kRight);
  backend.Snap().Extended(kCtrlLeft).Snap().Extended(kLeft).Snap();
  for (int i = 0; i < 120; ++i) backend.Extended(kRight);
  backend.Snap().Key("\x1b");
  View("C:\\WIDE.TXT", 40, 5);
  auto thumbAt = [](const Display& d) {
    int found = 0;
    for (int c = 3; c <= 40; ++c)
      if (d.At(7, c).ch == 4) found = found ? -1 : c;
    return found;
  };
  EXPECT_EQ(RowText(Snap(0), 2, 2, 11), "0123456789");
  EXPECT_EQ(thumbAt(Snap(0)), 3);
  EXPECT_EQ(RowText(Snap(1), 2, 2, 6), "56789");
  EXPECT_EQ(thumbAt(Snap(1)), 3 + 38 * 6 / 100);
  EXPECT_EQ(RowText(Snap(2), 2, 2, 6), "01234");
  EXPECT_EQ(Snap(3), Snap(2));                  // Left in column 1 stays there
  EXPECT_EQ(RowText(Snap(4), 2, 2, 4), "9  ");  // stops at the longest line's last column
  EXPECT_EQ(RowText(Snap(4), 3, 2, 4), "   ");
  EXPECT_EQ(thumbAt(Snap(4)), 40);
}

TEST_F(FileViewerTest, VerticalThumbFollowsOnceTheIndexIsComplete) {
  drive.Write("T30.TXT", NumberedLines(30));
  auto thumbRow = [](const Display& d) {
    int found = 0;
    for (int r = 3; r <= 10; ++r)
      if (d.At(r, 22).ch == 4) found = found ? -1 : r;
    return found;
  };
  // Without idle time the index is not complete after PgDn: the thumb stays.
  backend.Extended(kPgDn).Snap();
  // Idle passes index the rest of the file, one line each.
  backend.Wait(1.0).Extended(kPgUp).Extended(kPgDn).Snap();
  backend.Extended(kEnd).Snap().Extended(kPgUp).Snap().Key("\x1b");
  View("C:\\T30.TXT", 20, 10);
  EXPECT_EQ(thumbRow(Snap(0)), 3);
  EXPECT_EQ(thumbRow(Snap(1)), 3 + (11 * 8) / 31);
  EXPECT_EQ(thumbRow(Snap(2)), 3 + (21 * 8) / 31);
  EXPECT_EQ(thumbRow(Snap(3)), 3 + (11 * 8) / 31);
}

TEST_F(FileViewerTest, FormFeedShowsAsItsSymbolExceptInCleanMode) {
  drive.Write("FF.TXT", "one\r\n\x0cPage \xC2\r\n");
  backend.Snap().Key("\x1b").Snap().Key("\x1b");
  View("C:\\FF.TXT", 20, 3);
  View("C:\\FF.TXT", 20, 3, 1);
  EXPECT_EQ(RowText(Snap(0), 3, 2, 8), "♀Page ┬");
  EXPECT_EQ(RowText(Snap(1), 3, 2, 8), " Page B");
}

TEST_F(FileViewerTest, AParagraphPerLineScrollsToItsEnd) {
  // A 3,000-character line as editors write a paragraph: digits mark the
  // columns, and its last characters say where it ends.
  std::string paragraph;
  while (paragraph.size() < 2990) paragraph += "0123456789";
  paragraph += "LAST WORDS";
  ASSERT_EQ(paragraph.size(), 3000u);
  drive.Write("PARA.MD", "# Title\n" + paragraph + "\nshort\n");
  backend.Snap().Extended(kCtrlRight).Snap().Extended(kRight).Snap().Extended(kCtrlLeft).Snap();
  for (int i = 0; i < 300; ++i) backend.Extended(kRight);
  backend.Snap().Key("\x1b");
  EXPECT_EQ(View("C:\\PARA.MD", 78, 22), 0);
  EXPECT_EQ(RowText(Snap(0), 3, 2, 79), paragraph.substr(0, 78));
  // Ctrl+Right: the end of the longest line at the right edge.
  EXPECT_EQ(RowText(Snap(1), 3, 2, 79), paragraph.substr(3000 - 78));
  EXPECT_EQ(RowText(Snap(1), 3, 70, 79), "LAST WORDS");
  EXPECT_EQ(RowText(Snap(1), 2, 2, 79), Blanks(78));                         // the short lines scrolled away
  EXPECT_EQ(Snap(1).At(24, 3 + 76 * 2923 / 3000).ch, 4);                     // the thumb near the right end
  EXPECT_EQ(RowText(Snap(2), 3, 2, 79), paragraph.substr(3000 - 77) + " ");  // one column on
  EXPECT_EQ(RowText(Snap(3), 3, 2, 79), paragraph.substr(0, 78));
  EXPECT_EQ(RowText(Snap(4), 3, 2, 79), paragraph.substr(300, 78));  // well past 256 columns
}

// F2 wraps each line onto as many rows as it takes; the keys then move by
// rows, End shows the last row of the last line, and F2 again unwraps.
TEST_F(FileViewerTest, F2WrapsLongLinesAndTheKeysMoveByRows) {
  std::string paragraph;  // ten pieces of 20 characters: aaa..., bbb..., ...
  for (char c = 'a'; c < 'a' + 10; ++c) paragraph += std::string(20, c);
  drive.Write("W.MD", "# T\n" + paragraph + "\nshort\n");
  backend.Extended(kF2).Snap().Extended(kDown).Snap().Extended(kDown).Snap().Extended(kEnd).Snap();
  backend.Extended(kUp).Snap().Extended(kPgUp).Snap().Extended(kRight).Snap().Extended(kF2).Snap().Key("\x1b");
  EXPECT_EQ(View("C:\\W.MD", 20, 5), 0);
  auto rows = [&](size_t snap) {
    std::string out;
    for (int r = 2; r <= 6; ++r) out += RowText(Snap(snap), r, 2, 21).substr(0, 1);
    return out;
  };
  const std::vector<std::string> firsts = {
      "#abcd",  // wrapped from the top: the heading, then the paragraph's first pieces
      "abcde",  // Down: the paragraph's first piece at the top
      "bcdef",  // Down within the paragraph: its second piece
      "ghijs",  // End: its last four pieces and "short"
      "fghij",  // Up by one row
      "abcde",  // PgUp: five rows back
      "abcde",  // Right does nothing in the wrapped view
      "as   ",  // F2 again: line 2 on top, cut at the window's width
  };
  for (size_t i = 0; i < firsts.size(); ++i) EXPECT_EQ(rows(i), firsts[i]) << "snap " << i;
  EXPECT_EQ(RowText(Snap(0), 3, 2, 21), std::string(20, 'a'));
  EXPECT_EQ(RowText(Snap(3), 6, 2, 21), "short" + Blanks(15));

  // A search match in the wrapped view: its row at the top, painted.
  backend.snaps.clear();
  backend.Extended(kF2).Extended(61).Type("hhhh").Key("\r").Snap().Key("\x1b");
  EXPECT_EQ(View("C:\\W.MD", 20, 5), 0);
  EXPECT_EQ(RowText(Snap(0), 2, 2, 21), std::string(20, 'h'));
  EXPECT_EQ(RowText(Snap(0), 3, 2, 21), std::string(20, 'i'));
  EXPECT_EQ(Snap(0).At(2, 2).attr, 112);
  EXPECT_EQ(Snap(0).At(2, 5).attr, 112);
  EXPECT_EQ(Snap(0).At(2, 6).attr, 48);
}

TEST_F(FileViewerTest, HelpKeysOpenTheViewersHelpTopics) {
  drive.Write("H.TXT", NumberedLines(3));
  std::vector<int> topics;
  backend.Extended(59).Extended(84).Key("?").Key("\x1b");
  con.Locate(1, 1);
  ViewerServices services{con, files, "C:"};
  services.showHelp = [&](int topic) { topics.push_back(topic); };
  int mode = 0;
  FileViewer(services, "C:\\H.TXT", 78, 22, 48, 0, mode, 0);
  EXPECT_EQ(topics, (std::vector<int>{kHelpViewFile, -kHelpViewFile, kHelpUsingHelp}));
  EXPECT_TRUE(backend.Done());
}

TEST_F(FileViewerTest, BinaryFilesAreRefused) {
  drive.Write("PROG.BIN", std::string("\x7f"
                                      "ELF\x02\x01\x01\0\0\0",
                                      10));
  con.FillRect(1, 1, 25, 80, 0x1F, 'x');
  EXPECT_EQ(View("C:\\PROG.BIN", 78, 22), kViewerRefused);
  EXPECT_EQ(files.IoErrorNumber(), kIoOutOfStringSpace);
  EXPECT_EQ(RowText(con.Screen(), 1, 1, 3), "╔═[");  // the window stays for the caller to repaint

  // Two megabytes without a line end.
  drive.Write("ENDLESS.TXT", std::string(2u << 20, 'a'));
  EXPECT_EQ(View("C:\\ENDLESS.TXT", 78, 22), kViewerRefused);

  // Found only while End indexes the rest.
  drive.Write("LATE.TXT", NumberedLines(40) + std::string("b\0b\r\n", 5));
  backend.Snap().Extended(kEnd);
  EXPECT_EQ(View("C:\\LATE.TXT", 78, 22), kViewerRefused);
  EXPECT_EQ(RowText(Snap(0), 2, 2, 7), "Line 1");
}

TEST_F(FileViewerTest, UnopenableFileLeavesOnlyTheEmptyFrame) {
  EXPECT_EQ(View("C:\\MISSING.TXT", 20, 3), 0);
  EXPECT_NE(files.IoErrorNumber(), 0);
  EXPECT_EQ(RowText(con.Screen(), 2), "║" + Blanks(20) + "↑" + Blanks(58));
}

TEST_F(FileViewerTest, RightMouseButtonCloses) {
  drive.Write("M.TXT", NumberedLines(3));
  const Display before = con.Screen();
  backend.Snap().MouseAt(5, 5, 2).Wait(0.05).MouseAt(5, 5, 0);
  EXPECT_EQ(View("C:\\M.TXT", 20, 5), 0);
  EXPECT_EQ(RowText(Snap(0), 2, 2, 7), "Line 1");
  EXPECT_EQ(con.Screen(), before);
  EXPECT_TRUE(backend.Done());
}

TEST_F(FileViewerTest, EndReachesTheLastLineOfAFileOfAnyLength) {
  drive.Write("HUGE.TXT", NumberedLines(120000, "\n"));
  auto thumbRow = [](const Display& d) {
    for (int r = 3; r <= 10; ++r)
      if (d.At(r, 22).ch == 4) return r;
    return 0;
  };
  backend.Extended(kEnd).Snap().Extended(kDown).Extended(kPgDn).Snap().Extended(kUp).Snap();
  backend.Extended(kHome).Extended(kPgDn).Snap().Key("\x1b");
  View("C:\\HUGE.TXT", 20, 10);
  EXPECT_EQ(RowText(Snap(0), 2, 2, 12), "Line 119991");
  EXPECT_EQ(RowText(Snap(0), 11, 2, 12), "Line 120000");
  EXPECT_EQ(thumbRow(Snap(0)), 3 + static_cast<int>(int64_t{119991} * 8 / 120001));
  EXPECT_EQ(Snap(1), Snap(0));  // nothing below the last line
  EXPECT_EQ(RowText(Snap(2), 2, 2, 12), "Line 119990");
  // The thumb follows the real position on the way back.
  EXPECT_EQ(RowText(Snap(3), 2, 2, 12), "Line 11    ");
  EXPECT_EQ(thumbRow(Snap(3)), 3);
}

}  // namespace
}  // namespace tvx
