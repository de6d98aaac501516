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
    EXPECT_EQ(index.Count(), static_cast<int64_t>(c.entries.size()));
    EXPECT_EQ(index.Last(), c.entries.back());
    int handle = -1;
    files.OpenFile("C:\\T.TXT", handle);
    LineIndex fresh;
    LineReader reader(files, handle, fresh);
    bool complete = false;
    EXPECT_EQ(reader.AllEntries(complete), c.entries) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(complete);
    files.CloseFile(handle);
  }
}

TEST_F(LineIndexTest, LongLinesAreReadWholeAndBinaryFilesGiveUp) {
  const std::string paragraph(3000, 'p');
  // Crosses the 64 KiB read block, so the line is put together from two.
  const std::string acrossBlocks = std::string(70000, 'b') + "END";
  const std::string longest(static_cast<size_t>(LineReader::kLongestLine), 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // read before the last result
    LineRead last;
  } cases[] = {
      {"a paragraph per line", paragraph + "\n" + paragraph + "\n", {paragraph, paragraph}, LineRead::End},
      {"a line across read blocks", "a\r\n" + acrossBlocks + "\r\nz", {"a", acrossBlocks, "z"}, LineRead::End},
      {"the longest line held", longest + "\n", {longest}, LineRead::End},
      {"one character longer", "a\n" + longest + "x\n", {"a"}, LineRead::GiveUp},
      {"no line ends at all", longest + longest, {}, LineRead::GiveUp},
      {"a NUL byte", std::string("text\r\nbin\0ary\r\nmore\r\n", 22), {"text"}, LineRead::GiveUp},
      {"a NUL right after a line end", std::string("text\n\0", 6), {"text"}, LineRead::GiveUp},
  };
  for (const Case& c : cases) {
    LineIndex index;
    LineRead last{};
    const auto lines = ReadAll(c.bytes, index, last);
    EXPECT_EQ(lines.size(), c.lines.size()) << c.what;
    EXPECT_TRUE(lines == c.lines) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }

  // Giving up sets error status 14, as the viewer reports it.
  drive.Write("T.TXT", std::string("\0\1\2", 3));
  int handle = -1;
  files.OpenFile("C:\\T.TXT", handle);
  LineIndex index;
  LineReader reader(files, handle, index);
  std::string raw;
  EXPECT_EQ(reader.Read(1, raw), LineRead::GiveUp);
  EXPECT_EQ(files.IoErrorNumber(), kIoOutOfStringSpace);
  EXPECT_EQ(reader.IndexNext(), LineRead::GiveUp);  // indexing in idle time meets it too
  files.CloseFile(handle);
}

TEST_F(LineIndexTest, EveryLineOfALongFileIsReachedInAnyOrder) {
  // Far beyond what a table of every line start would hold, with line ends
  // of every kind so that the kept starts are not a fixed stride apart.
  std::string bytes;
  constexpr int kLines = 200000;
  for (int n = 1; n <= kLines; ++n)
    bytes += "Line " + std::to_string(n) + (n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\n" : "\r");
  drive.Write("BIG.TXT", bytes);
  int handle = -1;
  files.OpenFile("C:\\BIG.TXT", handle);
  LineIndex index;
  LineReader reader(files, handle, index);
  std::string raw;
  ASSERT_EQ(reader.Read(150000, raw), LineRead::Ok);
  EXPECT_EQ(raw, "Line 150000");
  EXPECT_EQ(index.Count(), 150001);
  EXPECT_FALSE(index.Complete());
  // Back across the kept starts, one line at a time, as Up scrolls.
  for (int64_t n : {17, 64, 65, 66, 129, 128, 127, 149999, 149937, 149936}) {
    ASSERT_EQ(reader.Read(n, raw), LineRead::Ok) << n;
    EXPECT_EQ(raw, "Line " + std::to_string(n));
  }
  EXPECT_EQ(reader.IndexAll(), LineRead::Ok);
  EXPECT_TRUE(index.Complete());
  EXPECT_EQ(index.Count(), kLines + 1);
  EXPECT_EQ(index.Last(), static_cast<int64_t>(bytes.size()) + 1);
  ASSERT_EQ(reader.Read(kLines, raw), LineRead::Ok);
  EXPECT_EQ(raw, "Line 200000");
  EXPECT_EQ(reader.Read(kLines + 1, raw), LineRead::End);
  files.CloseFile(handle);
}

}  // namespace
}  // namespace tvx
