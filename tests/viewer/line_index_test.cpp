#include "viewer/line_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace tvx {
namespace {

struct LineIndexTest : test::ViewerTest {
  // Reads every line of a file through a fresh index.
  std::vector<std::string> ReadAll(const std::string& bytes, LineIndex& index, LineRead& last) {
    drive.Write("T.TXT", bytes);
    int handle = -1;
    files.OpenFile("C:\\T.TXT", handle);
    EXPECT_GE(handle, 0);
    LineReader reader(files, handle, index);
    std::vector<std::string> lines;
    std::string raw;
    for (int n = 1;; ++n) {
      last = reader.Read(n, raw);
      if (last != LineRead::Ok) break;
      lines.push_back(raw);
    }
    files.CloseFile(handle);
    return lines;
  }
};

TEST_F(LineIndexTest, EveryKindOfLineEndAdvancesByItsRealLength) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<int64_t> entries;
  } cases[] = {
      {"ab\r\ncde\r\n", {"ab", "cde"}, {1, 5, 10}},      // CR LF: 2 bytes
      {"ab\ncde\n", {"ab", "cde"}, {1, 4, 8}},           // Unix: 1 byte
      {"ab\rcde\r", {"ab", "cde"}, {1, 4, 8}},           // lone CR
      {"ab\n\r\ncde", {"ab", "", "cde"}, {1, 4, 6, 9}},  // mixed, last line without an end
      {"\n\n", {"", ""}, {1, 2, 3}},
      {"", {}, {1}},
  };
  for (const Case& c : cases) {
    LineIndex index;
    LineRead last{};
    EXPECT_EQ(ReadAll(c.bytes, index, last), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(last, LineRead::End);
    EXPECT_TRUE(index.Complete());
    EXPECT_EQ(index.Entries(), c.entries) << testing::PrintToString(c.bytes);
  }
}

TEST_F(LineIndexTest, LinesOf328CharactersAreReadAndLongerOnesGiveUp) {
  LineIndex index;
  LineRead last{};
  std::string fits(328, 'x');  // four whole pieces: the fourth one ends at the line end
  auto lines = ReadAll(fits + "\r\nnext\r\n", index, last);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], fits);
  EXPECT_EQ(index.Entry(2), 331);

  LineIndex longer;
  lines = ReadAll("first\r\n" + std::string(329, 'x') + "\r\n", longer, last);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(last, LineRead::GiveUp);
  EXPECT_EQ(files.IoErrorNumber(), 0);  // CloseFile cleared it; the reader had set 14
  LineIndex endless;
  drive.Write("T.TXT", std::string(400, 'y'));
  int handle = -1;
  files.OpenFile("C:\\T.TXT", handle);
  LineReader reader(files, handle, endless);
  std::string raw;
  EXPECT_EQ(reader.Read(1, raw), LineRead::GiveUp);
  EXPECT_EQ(files.IoErrorNumber(), kIoOutOfStringSpace);
  files.CloseFile(handle);
}

TEST_F(LineIndexTest, TheTableStopsAt16384EntriesAndReadsLinesOutOfOrder) {
  LineIndex index;
  drive.Write("BIG.TXT", test::NumberedLines(20000, "\n"));
  int handle = -1;
  files.OpenFile("C:\\BIG.TXT", handle);
  LineReader reader(files, handle, index);
  std::string raw;
  ASSERT_EQ(reader.Read(5000, raw), LineRead::Ok);
  EXPECT_EQ(raw, "Line 5000");
  EXPECT_EQ(index.Count(), 5001);
  ASSERT_EQ(reader.Read(17, raw), LineRead::Ok);
  EXPECT_EQ(raw, "Line 17");
  EXPECT_EQ(reader.IndexAll(), LineRead::Ok);
  EXPECT_EQ(index.Count(), LineIndex::kMaxEntries);
  EXPECT_FALSE(index.Complete());
  EXPECT_TRUE(index.Finished());
  ASSERT_EQ(reader.Read(16383, raw), LineRead::Ok);
  EXPECT_EQ(raw, "Line 16383");
  EXPECT_EQ(reader.Read(16384, raw), LineRead::End);
  files.CloseFile(handle);
}

}  // namespace
}  // namespace tvx
