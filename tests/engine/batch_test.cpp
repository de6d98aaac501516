// tarvenix-batch end to end: the executable on real files, its printer a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/duplex_run.h"
#include "host/testing/loopback_listener.h"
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
  std::string drives = "C=" + dir.Str();  // TARVENIX_DRIVES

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
  // printer: the LPT1 destination, a file in the directory unless given.
  Ran Batch(const std::string& args, const std::string& input = "", const std::string& printer = "") {
    dir.Write("stdin.txt", input);
    const std::string lpt1 = printer.empty() ? "file:" + dir.Str() + "/lpt1.out" : printer;
    const std::string command = "cd '" + dir.Str() + "' && TARVENIX_DRIVES='" + drives + "' TARVENIX_LPT1='" + lpt1 +
                                "' TARVENIX_LPT_TIMEOUT=5 '" TVX_BATCH_PATH "' " + args + " < stdin.txt 2>&1";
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

// A document of pages "P1" to "Pn", one a page.
std::string Pages(int n) {
  std::string text;
  for (int p = 1; p <= n; ++p) text += (p > 1 ? "\f" : "") + std::string("P") + std::to_string(p) + "\r\n";
  return text;
}

// The "Pn" marks in a stream, in order.
std::vector<int> Marks(const std::string& stream) {
  std::vector<int> marks;
  for (size_t at = stream.find('P'); at != std::string::npos; at = stream.find('P', at + 1))
    if (at + 1 < stream.size() && std::isdigit(static_cast<unsigned char>(stream[at + 1])))
      marks.push_back(stream[at + 1] - '0');
  return marks;
}

TEST_F(BatchTest, SheetsReprintsExactlyThoseSheetsFrontsThenBacks) {
  dir.Write("doc.txt", Pages(7));
  const Ran r = Batch("print doc.txt --settings worked.prm --dir out --sheets 2-3", "\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string printed = ReadAll(dir.Path() / "lpt1.out");
  // Sheets 2 and 3: fronts 3 and 5, then backs 4 and 6.
  EXPECT_EQ(Marks(printed), (std::vector<int>{3, 5, 4, 6}));
  // Each side starts in the run's modes and ends with its closing codes.
  const std::string setup = B({18, 27, 51, 36}), closing = B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});
  EXPECT_EQ(printed.substr(0, setup.size()), setup);
  const size_t backs = printed.find("P4");
  EXPECT_NE(printed.rfind(closing, backs), std::string::npos);
  EXPECT_TRUE(printed.ends_with(closing));

  struct Case {
    const char* sheets;
    std::vector<int> marks;
  } cases[] = {{"4", {7}}, {"3-", {5, 7, 6}}, {"1-1", {1, 2}}, {"1-99", {1, 3, 5, 7, 2, 4, 6}}};
  for (const Case& c : cases) {
    std::filesystem::remove(dir.Path() / "lpt1.out");
    const Ran one = Batch(std::string("print doc.txt --settings worked.prm --dir out --sheets ") + c.sheets, "\n\n");
    EXPECT_EQ(one.status, 0) << c.sheets << one.out;
    EXPECT_EQ(Marks(ReadAll(dir.Path() / "lpt1.out")), c.marks) << c.sheets;
  }
  const Ran beyond = Batch("print doc.txt --settings worked.prm --dir out --sheets 5-6", "\n\n");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.out.find("doc.txt has 4 sheets: nothing was printed"), std::string::npos) << beyond.out;
  for (const char* wrong : {"--sheets 3-2", "--sheets 0-2", "--sheets two", "--sheets"}) {
    const Ran bad = Batch(std::string("print doc.txt --settings worked.prm ") + wrong);
    EXPECT_EQ(bad.status, 2) << wrong;
  }
  const Ran sides = Batch("sides --settings worked.prm --dir out --sheets 2-3");
  EXPECT_EQ(sides.status, 2);
  EXPECT_NE(sides.out.find("--sheets goes with print"), std::string::npos) << sides.out;
}

TEST_F(BatchTest, SheetsOnARenderedPortFollowThePaperPathAndNameTheirPages) {
  dir.Write("doc.txt", Pages(7));
  dir.MakeDir("pdf");
  const Ran r =
      Batch("print doc.txt --settings worked.prm --dir out --sheets 2-3", "\n\n", "pdf:" + dir.Str() + "/pdf");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = [&](const std::string& pdf) {
    std::vector<int> marks;
    for (int p = 1; p <= test::PdfPages(pdf); ++p) {
      const std::vector<int> m = Marks(test::Layout(pdf, p));
      marks.push_back(m.empty() ? 0 : m.front());
    }
    return marks;
  };
  EXPECT_EQ(pages(dir.Str() + "/pdf/SIDE1.PDF"), (std::vector<int>{5, 3}));  // face down: last first
  EXPECT_EQ(pages(dir.Str() + "/pdf/SIDE2.PDF"), (std::vector<int>{6, 4}));
  EXPECT_NE(r.out.find("Please load at least 2 sheets"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Page 5 is now on top"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reading order: page 3 on top"), std::string::npos) << r.out;
}

TEST_F(BatchTest, TestSheetStoresThePathItsAnswersShowBesideTheSettings) {
  dir.MakeDir("pdf");
  // Load, printed side up?, put back, on the blank side?, upside down?
  const Ran r = Batch("testsheet --settings worked.prm", "\ny\n\nyes\nmaybe\nN\n", "pdf:" + dir.Str() + "/pdf");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Please answer Y or N."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Paper path of LPT1: face up (faceup,lowerside,norotate)"), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(dir.Path() / "worked.pth"),
            "LPT1=faceup,lowerside,norotate\r\nLPT2=facedown,lowerside,norotate\r\n"
            "LPT3=facedown,lowerside,norotate\r\n");
  EXPECT_NE(test::Layout(dir.Str() + "/pdf/SIDE1.PDF", 1).find("test sheet: FRONT"), std::string::npos);
  // The stored path is the next print's: face up, the backs first first.
  dir.Write("doc.txt", Pages(4));
  ASSERT_EQ(Batch("print doc.txt --settings worked.prm --dir out", "\n\n", "pdf:" + dir.Str() + "/pdf").status, 0);
  EXPECT_NE(test::Layout(dir.Str() + "/pdf/SIDE2.PDF", 1).find("P2"), std::string::npos);

  EXPECT_EQ(Batch("testsheet --settings worked.prm").status, 1);  // a raw port cannot run it
  EXPECT_EQ(Batch("testsheet doc.txt").status, 2);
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

TEST_F(BatchTest, EncodingOfTheDocument) {
  const std::string doc = "Caf\xC3\xA9 \xE2\x82\xAC\r\n";  // 11 bytes, 10 in CP437
  dir.Write("doc.txt", doc);
  struct Case {
    std::string option, line;
  } cases[] = {
      {"", "Caf\x82 EUR"},
      {" --encoding auto", "Caf\x82 EUR"},
      {" --encoding=utf-8", "Caf\x82 EUR"},
      {" --encoding cp437", "Caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch("files doc.txt --settings worked.prm --dir out" + c.option);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(ReadAll(dir.Path() / "out/SIDE1.PRN").find(Rep(10, ' ') + c.line + "\n\r"), std::string::npos)
        << c.option;
  }
  const Ran analyzed = Batch("analyze doc.txt --settings worked.prm");
  EXPECT_NE(analyzed.out.find("File Size: 11 bytes\nBytes Processed: 11 bytes\nPercent Done: 100.0%"),
            std::string::npos)
      << analyzed.out;
  const Ran wrong = Batch("analyze doc.txt --encoding latin1");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.out.find("unknown encoding latin1"), std::string::npos) << wrong.out;
}

// A UTF-8 document large enough to be read by the helpers, from the file
// itself: the side files are those of its text in CP437.
TEST_F(BatchTest, ALargeUtf8DocumentPrintsAsItsCp437Text) {
  std::string utf8, cp437;
  for (int i = 0; utf8.size() < 900000; ++i) {
    utf8 += i % 5 ? "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 " : "na\xC3\xAFve \xE2\x82\xAC\r\n";
    cp437 += i % 5 ? "caf\x82 \xC4\xC4 " : "na\x8Bve EUR\r\n";
  }
  dir.Write("utf8.txt", utf8);
  dir.Write("cp437.txt", cp437);
  ASSERT_EQ(Batch("files cp437.txt --settings worked.prm --dir out").status, 0);
  const std::string want1 = ReadAll(dir.Path() / "out/SIDE1.PRN"), want2 = ReadAll(dir.Path() / "out/SIDE2.PRN");
  const Ran r = Batch("files utf8.txt --settings worked.prm --dir out");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ReadAll(dir.Path() / "out/SIDE1.PRN") == want1);
  EXPECT_TRUE(ReadAll(dir.Path() / "out/SIDE2.PRN") == want2);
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
  EXPECT_NE(help.out.find("TARVENIX_DRIVES"), std::string::npos);
  EXPECT_NE(help.out.find("side files        "), std::string::npos);
  const Ran version = Batch("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tarvenix-batch " TVX_VERSION "\n");
}

// A shell user's paths, relative or absolute, on no drive: the same bytes
// as from a drive, and messages that name the paths as typed.
TEST_F(BatchTest, PathsOffEveryDriveAreTakenAsTheyAreGiven) {
  TempDir unrelated;
  drives = "C=" + unrelated.Str();
  const std::string folder = "Letters from Ann", letter = folder + "/a long letter to the bank.txt";
  dir.MakeDir(folder);
  dir.Write(letter, "AB\r\nCD\r\n");
  const std::string odd = folder + "/re: what? *.txt";  // no DOS name, no wildcards
  dir.Write(odd, "AB\r\nCD\r\n");
  dir.MakeDir("out 2");
  struct Case {
    std::string args, dir;
  } cases[] = {
      {"files '" + letter + "' --settings worked.prm --dir out", "out"},
      {"files '" + dir.Str() + "/" + odd + "' --settings='" + dir.Str() + "/worked.prm' --dir '" + dir.Str() +
           "/out 2/'",
       "out 2"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(c.args);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out,
              "SIDE1.PRN and SIDE2.PRN written in " + dir.Str() + "/" + c.dir + ": 1 page begun, 1 sheet of paper.\n");
    EXPECT_EQ(ReadAll(dir.Path() / c.dir / "SIDE1.PRN"), "    1" + kWorkedSide1) << c.args;
    EXPECT_EQ(ReadAll(dir.Path() / c.dir / "SIDE2.PRN"), kWorkedSide2) << c.args;
  }
  const Ran sides = Batch("sides --settings worked.prm --dir 'out 2'", "\n\n");
  EXPECT_EQ(sides.status, 0) << sides.out;
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), kWorkedSide1 + kWorkedSide2);
  const Ran analyzed = Batch("analyze '" + letter + "' --settings worked.prm");
  EXPECT_NE(analyzed.out.find("File Size: 8 bytes\n"), std::string::npos) << analyzed.out;
  const Ran preview = Batch("preview '" + letter + "' 'out 2/letter.pdf'");
  EXPECT_EQ(preview.out, "out 2/letter.pdf: 1 page on 1 sheet of paper.\n");
  EXPECT_EQ(test::PdfPages((dir.Path() / "out 2/letter.pdf").string()), 1);
  EXPECT_TRUE(std::filesystem::is_empty(unrelated.Path()));

  struct Failure {
    std::string args, said;
  } failures[] = {
      {"files '" + folder + "/missing letter.txt' --dir out",
       "tarvenix-batch: " + folder + "/missing letter.txt: no such file\n"},
      {"files '" + letter + "' --settings 'no such.prm'", "tarvenix-batch: no such.prm: no such file\n"},
      {"files '" + letter + "' --dir 'no such dir'", "tarvenix-batch: no such dir: no such directory\n"},
      {"sides --settings worked.prm --dir '" + folder + "'",
       "tarvenix-batch: Cannot open " + folder + "/SIDE1.PRN: File not found\n"},
      {"preview '" + letter + "' nowhere/all.pdf", "tarvenix-batch: nowhere/all.pdf: No such file or directory\n"},
  };
  for (const Failure& f : failures) {
    const Ran r = Batch(f.args);
    EXPECT_EQ(r.status, 1) << f.args;
    if (!f.said.empty()) {
      EXPECT_EQ(r.out, f.said) << f.args;
    }
    EXPECT_EQ(r.out.find(dir.Str()), std::string::npos) << r.out;  // no path the user did not type
  }
}

TEST_F(BatchTest, SidesShowsOnlyTheDigitsOfTheHeader) {
  dir.Write("out/SIDE1.PRN", "\x1b]0;X" + std::string("side one"));
  dir.Write("out/SIDE2.PRN", "side two");
  const Ran r = Batch("sides --settings worked.prm --dir out", "\n\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("will need ??0?? sheet plus a blank sheet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), "side one" + std::string("side two"));

  // A cancelled run's pair says what it holds.
  dir.Write("out/SIDE1.PRN", "P   5side one");
  const Ran partial = Batch("sides --settings worked.prm --dir out", "c\n");
  EXPECT_EQ(partial.status, 3) << partial.out;
  EXPECT_NE(partial.out.find("These files hold pages 1 to 5 only: their run was cancelled."), std::string::npos)
      << partial.out;
  EXPECT_NE(partial.out.find("will need 3 sheets plus a blank sheet"), std::string::npos) << partial.out;
}

TEST_F(BatchTest, ParameterFiles) {
  dir.Write("doc.txt", "AB\r\nCD\r\n");
  // The executable beside its own TARVENIX.PRM.
  std::filesystem::create_directories(dir.Path() / "bin");
  std::filesystem::copy_file(TVX_BATCH_PATH, dir.Path() / "bin/tarvenix-batch");
  const std::string own = "cd '" + dir.Str() + "' && TARVENIX_DRIVES='C=" + dir.Str() +
                          "' TARVENIX_LPT1='file:" + dir.Str() +
                          "/lpt1.out' bin/tarvenix-batch files doc.txt --dir out 2>&1";
  auto runOwn = [&] {
    Ran r;
    FILE* pipe = popen(own.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  };
  const Ran none = runOwn();
  ASSERT_EQ(none.status, 0) << none.out;
  const std::string defaults = ReadAll(dir.Path() / "out/SIDE1.PRN");

  // An empty parameter file, given or beside the program: the defaults, no word.
  dir.Write("bin/TARVENIX.PRM", "");
  const Ran emptyOwn = runOwn();
  EXPECT_EQ(emptyOwn.out, none.out);
  EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE1.PRN"), defaults);
  dir.Write("empty.prm", "");
  const Ran emptyGiven = Batch("files doc.txt --settings empty.prm --dir out");
  EXPECT_EQ(emptyGiven.status, 0) << emptyGiven.out;
  EXPECT_EQ(emptyGiven.out.find("damaged"), std::string::npos) << emptyGiven.out;
  EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE1.PRN"), defaults);

  // Pitch 0 on an IBM printer is a damaged record: repaired to 10, said once.
  SettingsRecord zero = test::DefaultSettings();
  zero.PitchCpi = 0;
  zero.MonitorSetting[0] = 'A';
  const auto bytes = zero.ToBytes();
  dir.Write("zero.prm", std::string(bytes.begin(), bytes.end()));
  const Ran repaired = Batch("files doc.txt --settings zero.prm --dir out");
  EXPECT_EQ(repaired.status, 0) << repaired.out;
  EXPECT_NE(repaired.out.find("tarvenix-batch: the parameter file zero.prm was damaged"), std::string::npos)
      << repaired.out;
  EXPECT_EQ(repaired.out.find("pitch"), std::string::npos) << repaired.out;
  EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE1.PRN"), defaults);
  dir.Write("bin/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
  const Ran repairedOwn = runOwn();
  EXPECT_NE(repairedOwn.out.find("/bin/TARVENIX.PRM was damaged"), std::string::npos) << repairedOwn.out;
}

TEST_F(BatchTest, ASymbolicLinkLoopIsNamedAsSuch) {
  std::filesystem::create_symlink("loop", dir.Path() / "loop");
  const Ran r = Batch("analyze loop");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("loop: too many levels of symbolic links"), std::string::npos) << r.out;
}

// The document is cut short while the Print Side One instruction waits.
TEST_F(BatchTest, ADocumentThatShrinksBeforeItIsPrintedEndsTheRunWithStatusOne) {
  std::string doc;
  for (int i = 0; i < 2000; ++i) doc += "line " + std::to_string(i) + "\r\n";
  dir.Write("doc.txt", doc);
  const std::string fifo = dir.Str() + "/answers";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string command =
      "cd '" + dir.Str() + "' && TARVENIX_DRIVES='C=" + dir.Str() + "' TARVENIX_LPT1='file:" + dir.Str() +
      "/lpt1.out' '" TVX_BATCH_PATH "' print doc.txt --settings worked.prm --dir out < answers > said.txt 2>&1";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  FILE* answers = fopen(fifo.c_str(), "w");  // the program has opened its end
  ASSERT_NE(answers, nullptr);
  // Wait (boundedly) for the instruction, then cut the document.
  for (int i = 0; i < 1000 && ReadAll(dir.Path() / "said.txt").find("print Side One") == std::string::npos; ++i)
    usleep(10000);
  ASSERT_NE(ReadAll(dir.Path() / "said.txt").find("print Side One"), std::string::npos);
  std::filesystem::resize_file(dir.Path() / "doc.txt", 1000);
  fputs("\n\n", answers);
  fclose(answers);
  const int status = pclose(child);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(ReadAll(dir.Path() / "said.txt").find("DOC.TXT changed while it was being printed"), std::string::npos)
      << ReadAll(dir.Path() / "said.txt");
  EXPECT_EQ(ReadAll(dir.Path() / "said.txt").find("Print Side Two"), std::string::npos);
}

// A network printer that drops the connection on Side One and on Side Two:
// each loss asks the retry question, and after Enter every page arrives.
TEST_F(BatchTest, PrintAsksAtEachLostConnectionAndLosesNoPage) {
  using host::LoopbackListener;
  std::string doc;
  for (int p = 1; p <= 60; ++p)
    for (int l = 1; l <= 50; ++l) doc += "page " + std::to_string(p) + " line " + std::to_string(l) + " of text\r\n";
  dir.Write("doc.txt", doc);
  ASSERT_EQ(Batch("files doc.txt --settings worked.prm --dir out").status, 0);
  const std::string side1 = ReadAll(dir.Path() / "out/SIDE1.PRN").substr(5),
                    side2 = ReadAll(dir.Path() / "out/SIDE2.PRN");
  std::filesystem::remove(dir.Path() / "out/SIDE1.PRN");
  std::filesystem::remove(dir.Path() / "out/SIDE2.PRN");

  LoopbackListener printer(4096);
  printer.Plan({{0, LoopbackListener::FaultKind::Reset, 20000}, {2, LoopbackListener::FaultKind::Close, 9000}});
  // Enter for Side One, the retry, Side Two and its retry.
  const Ran r = Batch("print doc.txt --settings worked.prm --dir out", "\n\n\n\n\n\n",
                      "socket://127.0.0.1:" + std::to_string(printer.Port()));
  EXPECT_EQ(r.status, 0) << r.out;
  size_t asked = 0;
  for (size_t at = r.out.find("A problem with your printer"); at != std::string::npos;
       at = r.out.find("A problem with your printer", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << r.out;
  const std::vector<std::string> got = printer.WaitForConnections(4, 10);
  ASSERT_EQ(got.size(), 4u);
  auto whole = [](const std::string& stream, const std::string& received) {
    size_t at = 0, start = 0;
    for (size_t ff = stream.find('\f');; ff = stream.find('\f', ff + 1)) {
      const std::string page = stream.substr(start, ff == std::string::npos ? std::string::npos : ff + 1 - start);
      if (!page.empty()) {
        at = received.find(page, at);
        if (at == std::string::npos) return false;
        at += page.size();
      }
      if (ff == std::string::npos) return true;
      start = ff + 1;
    }
  };
  EXPECT_TRUE(whole(side1, got[0] + got[1])) << "a page of Side One is missing";
  EXPECT_TRUE(whole(side2, got[2] + got[3])) << "a page of Side Two is missing";
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "out"));
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A destination that cannot be reached ends the run with a message of its
// own, not the printer-error question that is about paper and ribbons.
TEST_F(BatchTest, ADestinationThatCannotBeReachedIsNamedAndEndsWithStatusOne) {
  const std::string closed = "127.0.0.1:" + std::to_string(host::ClosedLoopbackPort());
  setenv("CUPS_SERVER", closed.c_str(), 1);
  dir.Write("doc.txt", "one\fthree\n");
  ASSERT_EQ(Batch("files doc.txt --dir out").status, 0);
  struct Case {
    std::string args, printer, message;
  } cases[] = {
      {"sides --dir out", "socket://" + closed,
       "The printer on LPT1 cannot be used: " + closed + " refused the connection."},
      {"print doc.txt --dir out", "socket://" + closed,
       "The printer on LPT1 cannot be used: " + closed + " refused the connection. Check that the printer is"},
      {"print doc.txt --dir out", "cups:QUEUE",
       "The printer on LPT1 cannot be used: the print scheduler at " + closed +
           " cannot be reached. Check that the print scheduler (CUPS) is running"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(c.args, "\n\n\n", c.printer);
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find("tarvenix-batch: " + c.message), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("A problem with your printer"), std::string::npos) << r.out;
    // The pair of Print to Two Files is still there for the next try.
    if (c.args == "sides --dir out") {
      EXPECT_EQ(Batch("sides --dir out", "\n\n").status, 0);
    }
  }
  unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace tvx
