// tarvenix-batch end to end: the executable on real files, its printer a file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/duplex_run.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::B;
using test::ReadAll;
using test::Rep;
using test::TempDir;

struct Ran {
  int status = -1;
  std::string out;
};

class BatchTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    SettingsRecord s = test::DefaultSettings();
    s.ReformatDocument = -1;
    s.RemoveCodes = -1;
    const auto bytes = s.ToBytes();
    dir.Write("worked.prm", std::string(bytes.begin(), bytes.end()));
    dir.MakeDir("out");
  }
  // Runs the command in the directory with stdin from a file; stdout and
  // stderr together.
  Ran Batch(const std::string& args, const std::string& input = "") {
    dir.Write("stdin.txt", input);
    const std::string command = "cd '" + dir.Str() + "' && TARVENIX_DRIVES='C=" + dir.Str() +
                                "' TARVENIX_LPT1='file:" + dir.Str() + "/lpt1.out' '" TVX_BATCH_PATH "' " + args +
                                " < stdin.txt 2>&1";
    Ran r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
};

const std::string kWorkedSide1 = B({18, 27, 51, 36, 10, 10, 10}) + Rep(10, ' ') + "AB\n\r" + Rep(10, ' ') + "CD\n\r" +
                                 Rep(58, '\n') + "\r" + B({12, 13}) + B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});
const std::string kWorkedSide2 = B({18, 27, 51, 36, 10, 10, 10}) + B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});

TEST_F(BatchTest, FilesWritesTheWorkedStream) {
  dir.Write("doc.txt", "AB\r\nCD\r\n");
  const Ran r = Batch("files doc.txt --settings worked.prm --dir out");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE1.PRN"), "    1" + kWorkedSide1);
  EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE2.PRN"), kWorkedSide2);

  // sides: the Print Side One text with the count, Enter, Side One, the
  // Print Side Two text, Enter, Side Two.
  const Ran sides = Batch("sides --settings worked.prm --dir out", "\n\n");
  EXPECT_EQ(sides.status, 0) << sides.out;
  EXPECT_NE(sides.out.find("will need 1 sheet plus a blank sheet"), std::string::npos) << sides.out;
  EXPECT_NE(sides.out.find("Total sheets with PULL tractor = 3 SHEETS."), std::string::npos);
  EXPECT_LT(sides.out.find("Print Side One"), sides.out.find("Print Side Two"));
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), kWorkedSide1 + kWorkedSide2);
}

TEST_F(BatchTest, PrintSendsBothSidesAndLeavesNoSideFiles) {
  dir.Write("doc.txt", "AB\r\nCD\r\n");
  const Ran r = Batch("print doc.txt --settings worked.prm --dir out", "\n\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"Analyze File\" under the \"Print\" Menu"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BEING SURE TO LEAVE A BLANK"), std::string::npos);
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), kWorkedSide1 + kWorkedSide2);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "out"));

  // The end of input at the first instruction cancels: nothing printed.
  std::filesystem::remove(dir.Path() / "lpt1.out");
  EXPECT_EQ(Batch("print doc.txt --settings worked.prm --dir out").status, 3);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out"));
}

TEST_F(BatchTest, PreviewShowsTheSheetsInReadingOrderWithTheirSidesMargins) {
  SettingsRecord s = test::DefaultSettings();
  s.ReformatDocument = -1;  // top margin and page numbers
  s.AutoPageNumbers = -1;
  const auto bytes = s.ToBytes();
  dir.Write("numbered.prm", std::string(bytes.begin(), bytes.end()));
  dir.Write("doc.txt", "First page\r\n\fSecond page\r\n\fThird\r\n\fFourth\r\n\fFifth\r\n");
  const Ran r = Batch("preview doc.txt out/all.pdf --settings numbered.prm");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "out/all.pdf: 5 pages on 3 sheets of paper.\n");
  const std::string pdf = (dir.Path() / "out/all.pdf").string();
  ASSERT_EQ(test::PdfPages(pdf), 5);
  const char* first[] = {"First", "Second", "Third", "Fourth", "Fifth"};
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    // Letter paper: the 8-inch print line starts a quarter inch in.
    const std::vector<test::Word> words = test::Words(pdf, page, 18);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words.front().Text, first[page - 1]);
    EXPECT_EQ(words.front().Line, 3);                         // below the top margin
    EXPECT_EQ(words.front().Column, page % 2 == 1 ? 10 : 5);  // inside margin in front, outside on the back
    EXPECT_NE(test::Layout(pdf, page).find("Page " + std::to_string(page) + "\n"), std::string::npos)
        << test::Layout(pdf, page);
  }
  EXPECT_EQ(Batch("preview doc.txt").status, 2);
  const Ran unwritable = Batch("preview doc.txt nowhere/all.pdf");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.out.find("nowhere/all.pdf"), std::string::npos) << unwritable.out;
}

TEST_F(BatchTest, AnalyzeShowsTheFinishedFigures) {
  std::string doc;
  for (int i = 0; i < 10000; ++i) doc += "line " + std::to_string(i % 10) + "\r\n";  // 80,000 bytes, 167 pages
  dir.Write("doc.txt", doc);
  const Ran r = Batch("analyze doc.txt --settings worked.prm");
  EXPECT_EQ(r.status, 0) << r.out;
  const size_t clock = r.out.find("Elapsed Time: ");
  ASSERT_NE(clock, std::string::npos) << r.out;
  std::string figures = r.out;
  figures.replace(clock, r.out.find('\n', clock) - clock, "Elapsed Time: -");
  EXPECT_EQ(figures,
            "File Size: 80,000 bytes\n"
            "Bytes Processed: 80,000 bytes\n"
            "Percent Done: 100.0%\n"
            "Elapsed Time: -\n"
            "Working on Side: 1\n"
            "Working on Page: 167\n"
            "Sheets of Paper Used: 84\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "out"));
}

TEST_F(BatchTest, ErrorsAreReportedWithAStatus) {
  SettingsRecord custom = test::DefaultSettings();
  custom.PrinterKind = 1;
  custom.PitchCpi = 12;
  const auto bytes = custom.ToBytes();
  dir.Write("custom.prm", std::string(bytes.begin(), bytes.end()));
  dir.Write("doc.txt", "x\n");
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"analyze missing.txt", 1, "missing.txt: no such file"},
      {"analyze out", 1, "out: is a directory, not a file"},
      {"analyze doc.txt --settings out", 1, "out: is a directory, not a file"},
      {"files doc.txt --dir nowhere", 1, "nowhere: no such directory"},
      {"files doc.txt --settings custom.prm --dir out", 1, "no code for 12 pitch"},
      {"sides --dir out", 1, "SIDE1.PRN"},
      {"files", 2, "files needs a FILE"},
      {"frobnicate x", 2, "unknown command frobnicate"},
      {"analyze doc.txt --colour", 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "out"));
  const Ran help = Batch("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--settings PRM"), std::string::npos);
}

}  // namespace
}  // namespace tvx
