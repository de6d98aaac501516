/*
 * Checks the fixed-width text lines of a directory list and the sort that orders them. FileLine
 * turns a record into 60 columns, and ListLineSize and NameColumn read the size and name back out
 * of such a line, so the layout has to hold in both directions. SortLines works in place on an
 * index range, ignoring the case of letters, and is compared with hand-picked orders and with
 * std::sort on random input.
 */
#include "dirlist/dir_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tvx {
namespace {

FileInfoRecord Info(int64_t size, int attr, int y, int mo, int d, int h, int mi) {
  FileInfoRecord r;
  r.Size = size;
  r.Attribute = attr;
  r.Year = y;
  r.Month = mo;
  r.Day = d;
  r.Hour = h;
  r.Minute = mi;
  return r;
}

// Columns first..last (1-based) of a line.
std::string Cols(const std::string& line, int first, int last) {
  // Columns 16 to 22 become substr(15, 7); a line shorter than first - 1 makes substr throw.
  return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

TEST(FileLine, ColumnsOfAFile) {
  std::string line = FileLine("LETTER.TXT", Info(1234, kAttrArchive, 1991, 3, 5, 14, 7));
  EXPECT_EQ(line, "LETTER.TXT        1234   N...A   03-05-1991    2:07 pm      ");
  EXPECT_EQ(line.size(), 60u);
  EXPECT_EQ(Cols(line, 16, 22), "   1234");
  EXPECT_EQ(Cols(line, 34, 43), "03-05-1991");
  EXPECT_EQ(Cols(line, 47, 54), " 2:07 pm");
}

// Hours 0 and 12 both show as 12, with am and pm telling them apart; 14 becomes 2, padded to keep
// the field eight wide.
TEST(FileLine, TwelveHourTimes) {
  struct Case {
    int hour, minute;
    const char* shown;
  } cases[] = {{0, 15, "12:15 am"}, {12, 40, "12:40 pm"}, {14, 7, " 2:07 pm"},
               {9, 0, " 9:00 am"},  {11, 59, "11:59 am"}, {23, 59, "11:59 pm"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cols(FileLine("A", Info(0, 0, 2000, 1, 1, c.hour, c.minute)), 47, 54), c.shown) << c.hour;
  }
}

// In these cases N stands first when read-only, hidden and system are all clear; the archive bit
// leaves it in place.
TEST(FileLine, AttributeLetters) {
  struct Case {
    int attr;
    const char* letters;
  } cases[] = {{kAttrReadOnly | kAttrArchive, ".R..A"},
               {kAttrArchive, "N...A"},
               {0, "N...."},
               {kAttrHidden, "..H.."},
               {kAttrSystem | kAttrHidden | kAttrReadOnly | kAttrArchive, ".RHSA"}};
  for (const Case& c : cases) EXPECT_EQ(Cols(FileLine("A", Info(0, c.attr, 2000, 1, 1, 0, 0)), 26, 30), c.letters);
}

// Seven digits fill columns 16 to 22, and longer sizes use the blanks from column 13, up to ten
// digits. An eleventh digit switches to a unit: 10000000000 / 1024 = 9765625 with K, which reads
// back exactly.
TEST(FileLine, LargeSizesWidenLeftwardsAndStayTrue) {
  struct Case {
    int64_t size;
    const char* field;  // columns 13-22
    int64_t readBack;
  } cases[] = {
      {0, "         0", 0},
      {9999999, "   9999999", 9999999},
      {10000000, "  10000000", 10000000},
      {4294967296LL, "4294967296", 4294967296LL},  // beyond 32 bits
      {9999999999LL, "9999999999", 9999999999LL},
      {10000000000LL, "  9765625K", 10000000000LL},  // 9765625 x 1024
  };
  for (const Case& c : cases) {
    std::string line = FileLine("ABCDEFGH.TXT", Info(c.size, 0, 2000, 1, 1, 0, 0));
    EXPECT_EQ(Cols(line, 1, 12), "ABCDEFGH.TXT") << c.size;
    EXPECT_EQ(Cols(line, 13, 22), c.field) << c.size;
    EXPECT_EQ(Cols(line, 23, 25), "   ");
    EXPECT_EQ(ListLineSize(line), c.readBack) << c.size;
  }
  // The largest size still fits the widened field, in a unit.
  std::string huge = FileLine("X", Info(INT64_MAX, 0, 2000, 1, 1, 0, 0));
  EXPECT_EQ(huge.size(), 60u);
  int64_t shown = ListLineSize(huge);
  // A unit drops low digits, so the size read back need only be above half the true one.
  EXPECT_GT(shown, INT64_MAX / 2);
  EXPECT_LE(shown, INT64_MAX);
  // The parent line has no size; -1 keeps it apart from an empty file, which reads back 0.
  EXPECT_EQ(ListLineSize(ParentLine()), -1);
}

TEST(DirLines, FixedLines) {
  EXPECT_EQ(ParentLine(), "..                <Parent Directory>");
  EXPECT_EQ(SubdirLine("DOCS"), "DOCS                <Subdirectory>");
  EXPECT_EQ(SubdirLine("DOCS").size(), 34u);
  EXPECT_EQ(NameColumn(ParentLine()), "..");
  EXPECT_EQ(NameColumn(FileLine("A.B", Info(1, 0, 2000, 1, 1, 0, 0))), "A.B");
  EXPECT_EQ(DriveNotReadyLine('A'), "               Drive A: is not ready!");
  EXPECT_EQ(DriveNotReadyHint(), "Check it and reselect it, or Select a different Drive.\xFF");
  EXPECT_EQ(NoFilesLine(), "         <No Files or Subdirectories found...>");
}

TEST(SortLines, FoldsOnlyLettersAndPutsPrefixesFirst) {
  std::vector<std::string> lines = {"work", "b", "_x", "a", "B2", "ab", "Ab", "[", "A"};
  SortLines(lines, 1, static_cast<int>(lines.size()) - 1, 0);
  // "[" (91) and "_" (95) sort after every letter folded to A..Z (65..90).
  ASSERT_EQ(lines[0], "work");  // element 0 untouched
  std::vector<std::string> sorted(lines.begin() + 1, lines.end());
  ASSERT_EQ(sorted.size(), 8u);
  // "a" and "A" fold to the same key, so either may come first.
  EXPECT_TRUE(sorted[0] == "a" || sorted[0] == "A");
  EXPECT_TRUE(sorted[1] == "a" || sorted[1] == "A");
  EXPECT_TRUE(sorted[2] == "ab" || sorted[2] == "Ab");
  EXPECT_EQ(sorted[4], "b");
  EXPECT_EQ(sorted[5], "B2");
  EXPECT_EQ(sorted[6], "[");
  EXPECT_EQ(sorted[7], "_x");
}

TEST(SortLines, AgreesWithAReferenceSortBothWays) {
  std::mt19937 rng(7);
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> lines(1);
    // n can be 0, which hands SortLines the empty range 1 to 0.
    int n = static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
      std::string s;
      // At most three characters out of six give 259 different strings, so duplicates and empty
      // lines are common.
      int len = static_cast<int>(rng() % 4);
      for (int k = 0; k < len; ++k) s += "aAbB_1"[rng() % 6];
      lines.push_back(s);
    }
    for (int descending : {0, -1}) {
      std::vector<std::string> mine = lines;
      SortLines(mine, 1, n, descending);
      // Lines equal but for case may land in either order, so both sides are compared folded.
      std::vector<std::string> folded;
      for (int i = 1; i <= n; ++i) folded.push_back(fold(mine[static_cast<size_t>(i)]));
      std::vector<std::string> expect = folded;
      std::sort(expect.begin(), expect.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
      });
      // Equal folded strings are identical, so a plain reverse gives the exact descending order.
      if (descending) std::reverse(expect.begin(), expect.end());
      EXPECT_EQ(folded, expect);
    }
  }
}

}  // namespace
}  // namespace tvx
