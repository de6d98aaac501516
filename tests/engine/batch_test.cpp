// tarvenix-batch end to end: the executable on real files, its printer a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/duplex_run.h"
#include "host/testing/loopback_listener.h"
#include "printer/carrier.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::B;
using test::ReadAll;
using test::Rep;
using test::TempDir;

struct Ran {
  int status = -1;
  std::string out;       // stdout and stderr together, without the settings line
  std::string settings;  // the settings line every run says on stderr
};

// Reads a command's output to its end; the settings line apart.
Ran RunCommand(const std::string& command) {
  Ran r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  std::string all;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) all.append(buffer.data(), n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\n', at), all.size() - 1) + 1;
    const std::string line = all.substr(at, end - at);
    (line.starts_with("tarvenix-batch: settings from ") ? r.settings : r.out) += line;
    at = end;
  }
  return r;
}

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
    return RunCommand(command);
  }
  // stdout alone (stderr to err.txt in the directory), through the
  // command `then` when given.
  Ran BatchStdout(const std::string& args, const std::string& then = "") {
    dir.Write("stdin.txt", "\n\n");
    return RunCommand("cd '" + dir.Str() + "' && TARVENIX_DRIVES='" + drives + "' TARVENIX_LPT1='file:" + dir.Str() +
                      "/lpt1.out' '" TVX_BATCH_PATH "' " + args + " < stdin.txt 2>err.txt" +
                      (then.empty() ? "" : " | " + then));
  }
  void WriteRecord(const std::string& name, const SettingsRecord& record, const std::string& after = "") {
    const auto bytes = record.ToBytes();
    dir.Write(name, std::string(bytes.begin(), bytes.end()) + after);
  }
};

// A value of "key": N in a JSON object (the tests' own documents hold each key once).
int64_t JsonNumber(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + key.size() + 3);
}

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
  // A first sheet past the end is refused before the paper is asked for or
  // a byte reaches the port, on a raw port and on a rendered one.
  dir.MakeDir("pdf");
  for (const std::string& printer : {std::string(), "pdf:" + dir.Str() + "/pdf"}) {
    std::filesystem::remove(dir.Path() / "lpt1.out");
    const Ran beyond = Batch("print doc.txt --settings worked.prm --dir out --sheets 5-6", "\n\n", printer);
    EXPECT_EQ(beyond.status, 1) << printer;
    EXPECT_EQ(beyond.out, "tarvenix-batch: DOC.TXT: there is no sheet 5: it has 4 sheets\n") << printer;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out")) << printer;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "pdf")) << printer;
  }
  for (const char* wrong : {"--sheets 3-2", "--sheets 0-2", "--sheets two", "--sheets"}) {
    const Ran bad = Batch(std::string("print doc.txt --settings worked.prm ") + wrong);
    EXPECT_EQ(bad.status, 2) << wrong;
  }
  const Ran files = Batch("files doc.txt --settings worked.prm --dir out --sheets 2-3");
  EXPECT_EQ(files.status, 2);
  EXPECT_NE(files.out.find("--sheets goes with print, sides and preview"), std::string::npos) << files.out;
}

// The stream of a side file cut after each form feed: its pages.
std::vector<std::string> SidePages(const std::string& stream) {
  std::vector<std::string> pages(1);
  for (char c : stream) {
    pages.back() += c;
    if (c == '\f') pages.emplace_back();
  }
  return pages;
}

// A pair of seven pages made by files, its codes kept: bold goes on in page
// 1 and off in page 5, so sheet 2's front and back both start bold, sheet
// 4's front not.
class SidesSheetsTest : public BatchTest {
 protected:
  std::string side1, side2;  // the pair's streams, Side One without its header
  void SetUp() override {
    BatchTest::SetUp();
    SettingsRecord s = test::DefaultSettings();
    s.ReformatDocument = -1;
    WriteRecord("kept.prm", s);
    std::string doc = Pages(7);
    doc.insert(doc.find("P1") + 2, B({27, 'E'}));
    doc.insert(doc.find("P5") + 2, B({27, 'F'}));
    dir.Write("doc.txt", doc);
    ASSERT_EQ(Batch("files doc.txt --settings kept.prm --dir out").status, 0);
    side1 = ReadAll(dir.Path() / "out/SIDE1.PRN").substr(5);
    side2 = ReadAll(dir.Path() / "out/SIDE2.PRN");
  }
};

TEST_F(SidesSheetsTest, ARawPortGetsThosePagesOfTheWholeRunInTheirModes) {
  // Seven pages and what follows the last one on each side.
  const std::vector<std::string> fronts = SidePages(side1), backs = SidePages(side2);
  ASSERT_EQ(fronts.size(), 5u);
  ASSERT_EQ(backs.size(), 4u);
  const std::string modes = B({18, 27, 51, 36}), bold = B({27, 'E'});
  const std::string closing = B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});
  struct Case {
    const char* sheets;
    std::string printed;
    std::vector<int> marks;
  } cases[] = {
      // Pages after the range left out: each side ends with its closing.
      {"2-3",
       modes + bold + fronts[1] + fronts[2] + closing + modes + bold + backs[1] + backs[2] + closing,
       {3, 5, 4, 6}},
      // The last sheet of an odd count has no back: Side Two's last page
      // holds only its top feeds and the closing.
      {"4", modes + fronts[3] + closing + modes + backs[3], {7}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.Path() / "lpt1.out");
    const Ran r = Batch(std::string("sides --settings kept.prm --dir out --sheets ") + c.sheets, "\n\n");
    ASSERT_EQ(r.status, 0) << c.sheets << r.out;
    const std::string printed = ReadAll(dir.Path() / "lpt1.out");
    EXPECT_EQ(Marks(printed), c.marks) << c.sheets;
    EXPECT_EQ(printed, c.printed) << c.sheets;
  }
  // The whole pair still prints as it is.
  std::filesystem::remove(dir.Path() / "lpt1.out");
  ASSERT_EQ(Batch("sides --settings kept.prm --dir out", "\n\n").status, 0);
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), side1 + side2);
}

TEST_F(SidesSheetsTest, SheetsThePairDoesNotHoldAreAUsageErrorAndPrintNothing) {
  struct Case {
    const char* sheets;
    const char* says;
  } cases[] = {
      {"5", "SIDE1.PRN: there is no sheet 5: it has 4 sheets"},
      {"3-9", "SIDE1.PRN: there is no sheet 9: it has 4 sheets"},
      {"6-", "SIDE1.PRN: there is no sheet 6: it has 4 sheets"},
      {"3-2", "--sheets takes K-L"},
      {"0-2", "--sheets takes K-L"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(std::string("sides --settings kept.prm --dir out --sheets ") + c.sheets, "\n\n");
    EXPECT_EQ(r.status, 2) << c.sheets << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.sheets << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out")) << c.sheets;
  }
}

TEST_F(SidesSheetsTest, APdfPortGetsThoseSheetsOnTheSamePaperPath) {
  dir.MakeDir("pdf");
  const std::string port = "pdf:" + dir.Str() + "/pdf";
  // Each page's text in the whole run, by its mark.
  ASSERT_EQ(Batch("sides --settings kept.prm --dir out", "\n\n", port).status, 0);
  std::map<int, std::string> whole;
  for (const char* side : {"/pdf/SIDE1.PDF", "/pdf/SIDE2.PDF"})
    for (int p = 1; p <= test::PdfPages(dir.Str() + side); ++p) {
      const std::string text = test::Layout(dir.Str() + side, p);
      whole[Marks(text).at(0)] = text;
    }
  ASSERT_EQ(whole.size(), 7u);
  const Ran r = Batch("sides --settings kept.prm --dir out --sheets 2-3", "\n\n", port);
  ASSERT_EQ(r.status, 0) << r.out;
  // Face down: the fronts last first, the backs too.
  const std::pair<const char*, std::vector<int>> sides[] = {{"/pdf/SIDE1.PDF", {5, 3}}, {"/pdf/SIDE2.PDF", {6, 4}}};
  for (const auto& [side, marks] : sides) {
    ASSERT_EQ(test::PdfPages(dir.Str() + side), static_cast<int>(marks.size())) << side;
    for (size_t p = 0; p < marks.size(); ++p)
      EXPECT_EQ(test::Layout(dir.Str() + side, static_cast<int>(p) + 1), whole[marks[p]]) << side << " page " << p + 1;
  }
  EXPECT_NE(r.out.find("Please load at least 2 sheets"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Page 5 is now on top"), std::string::npos) << r.out;
}

// A UTF-8 pair: the stream's announcement leads the cut-out sheets to a
// rendered port, so the euro sign still prints, and never reaches a raw one.
// A reprint from the document keeps it as well.
TEST_F(BatchTest, SidesSheetsOfAUtf8PairKeepTheirCarriedCharacters) {
  std::string doc;
  for (int p = 1; p <= 4; ++p) doc += (p > 1 ? "\f" : "") + std::string("P") + std::to_string(p) + " \xE2\x82\xAC\r\n";
  dir.Write("doc.txt", doc);
  ASSERT_EQ(Batch("files doc.txt --settings worked.prm --dir out").status, 0);
  ASSERT_EQ(ReadAll(dir.Path() / "out/SIDE2.PRN").substr(0, 3), "\x1b\x7f\x7f");
  ASSERT_EQ(Batch("sides --settings worked.prm --dir out --sheets 2", "\n\n").status, 0);
  const std::string raw = ReadAll(dir.Path() / "lpt1.out");
  EXPECT_EQ(Marks(raw), (std::vector<int>{3, 4}));
  EXPECT_EQ(raw.find("\x1b\x7f"), std::string::npos);
  EXPECT_NE(raw.find("P3 E"), std::string::npos);
  dir.MakeDir("pdf");
  // The same for a reprint from the document.
  for (const char* command : {"sides --sheets 2", "print doc.txt --sheets 2"}) {
    const Ran r = Batch(std::string(command) + " --settings worked.prm --dir out", "\n\n", "pdf:" + dir.Str() + "/pdf");
    ASSERT_EQ(r.status, 0) << command << r.out;
    for (const char* side : {"/pdf/SIDE1.PDF", "/pdf/SIDE2.PDF"}) {
      ASSERT_EQ(test::PdfPages(dir.Str() + side), 1) << command << side;
      const std::string text = test::Layout(dir.Str() + side, 1);
      EXPECT_NE(text.find("\xE2\x82\xAC"), std::string::npos) << command << side << text;
    }
  }
}

// A one-page document ends after Side One: its window promises no other
// window, while a two-page one still says the next window follows.
TEST_F(BatchTest, ASinglePageOnARenderedPortIsNotToldToWaitForAWindowThatNeverComes) {
  dir.MakeDir("pdf");
  dir.Write("one.txt", Pages(1));
  const Ran one = Batch("print one.txt --settings worked.prm --dir out", "\n\n", "pdf:" + dir.Str() + "/pdf");
  ASSERT_EQ(one.status, 0) << one.out;
  EXPECT_EQ(one.out.find("Print Side Two"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("until the next\nwindow says"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("If the sheet gets a back, leave it in the output tray until\nthe next window"),
            std::string::npos)
      << one.out;
  dir.Write("two.txt", Pages(2));
  const Ran two = Batch("print two.txt --settings worked.prm --dir out", "\n\n", "pdf:" + dir.Str() + "/pdf");
  ASSERT_EQ(two.status, 0) << two.out;
  EXPECT_NE(two.out.find("If the sheet gets a back"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("Print Side Two"), std::string::npos) << two.out;
}

// A document that lays out no page, printed to pages, says so instead of
// ending with nothing written and status 0; the earlier pair stays.
TEST_F(BatchTest, ADocumentWithoutAPageOnARenderedPortSaysSoAndKeepsTheEarlierPair) {
  dir.Write("empty.txt", "");
  dir.MakeDir("pdf");
  dir.Write("pdf/SIDE1.PDF", "earlier one");
  dir.Write("pdf/SIDE2.PDF", "earlier two");
  const Ran r = Batch("print empty.txt --settings worked.prm --dir out", "\n\n", "pdf:" + dir.Str() + "/pdf");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "tarvenix-batch: EMPTY.TXT prints no page: SIDE1.PDF and SIDE2.PDF are not written in " + dir.Str() +
                       "/pdf\n");
  EXPECT_EQ(ReadAll(dir.Path() / "pdf/SIDE1.PDF"), "earlier one");
  EXPECT_EQ(ReadAll(dir.Path() / "pdf/SIDE2.PDF"), "earlier two");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path() / "pdf")) ++entries;
  EXPECT_EQ(entries, 2u);  // no work file left behind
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
  // A text that ends exactly at a page end: the sheets that come out, and
  // why Analyze File counts one more.
  std::string full;
  for (int line = 0; line < 6 * 60; ++line) full += "line\r\n";
  dir.Write("full.txt", full);
  const Ran ends = Batch("preview full.txt out/full.pdf --settings numbered.prm");
  EXPECT_EQ(ends.out,
            "out/full.pdf: 6 pages on 3 sheets of paper; page 7 is begun but stays empty, so Analyze File counts 4 "
            "sheets.\n");
  EXPECT_EQ(test::PdfPages((dir.Path() / "out/full.pdf").string()), 6);
  const Ran analyzed = Batch("analyze full.txt --settings numbered.prm");
  EXPECT_NE(analyzed.out.find("Working on Page: 7\n"), std::string::npos) << analyzed.out;
  EXPECT_NE(analyzed.out.find("Sheets of Paper Used: 4\n"), std::string::npos) << analyzed.out;

  // An empty page keeps its place in reading order.
  dir.Write("gaps.txt", "A\r\n\f\fC\r\n\fD\r\n\fE\r\n");
  const Ran gaps = Batch("preview gaps.txt out/gaps.pdf --settings numbered.prm");
  EXPECT_EQ(gaps.out, "out/gaps.pdf: 5 pages on 3 sheets of paper.\n");
  const std::string gapsPdf = (dir.Path() / "out/gaps.pdf").string();
  ASSERT_EQ(test::PdfPages(gapsPdf), 5);
  const char* firstWord[] = {"A", "Page", "C", "D", "E"};  // page 2 holds only its number
  for (int page = 1; page <= 5; ++page) {
    const std::vector<test::Word> words = test::Words(gapsPdf, page, 18);
    ASSERT_FALSE(words.empty()) << page;
    EXPECT_EQ(words.front().Text, firstWord[page - 1]) << page;
  }

  // Where the monospaced font is an OpenType font of CFF outlines, its
  // faces are embedded as such and the text reads back.
  if (std::filesystem::exists("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf")) {
    dir.MakeDir("fc");
    dir.Write("fc/fonts.conf",
              "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts/opentype/urw-base35</dir>"
              "<cachedir>" +
                  dir.Str() +
                  "/fc/cache</cachedir><alias><family>monospace</family><prefer>"
                  "<family>Nimbus Mono PS</family></prefer></alias></fontconfig>");
    const std::string pdfOtf = (dir.Path() / "out/otf.pdf").string();
    const Ran cff = RunCommand("cd '" + dir.Str() + "' && FONTCONFIG_FILE='" + dir.Str() +
                               "/fc/fonts.conf' '" TVX_BATCH_PATH
                               "' preview doc.txt out/otf.pdf --settings numbered.prm 2>/dev/null");
    EXPECT_EQ(cff.status, 0) << cff.out;
    const std::string fonts = test::Output("pdffonts '" + pdfOtf + "'");
    EXPECT_NE(fonts.find("NimbusMonoPS-Regular"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID Type 0C"), std::string::npos) << fonts;
    EXPECT_NE(test::Layout(pdfOtf, 2).find("Second page"), std::string::npos) << test::Layout(pdfOtf, 2);
    EXPECT_EQ(test::Output("pdftoppm -r 20 -f 1 -l 1 '" + pdfOtf + "' '" + dir.Str() + "/otf' 2>&1"), "");
  }

  // A document that prints no page makes no PDF file and says so; an
  // older file of that name is not taken for its preview.
  dir.Write("empty.txt", "");
  dir.Write("out/empty.pdf", "an older preview");
  const Ran empty = Batch("preview empty.txt out/empty.pdf --settings numbered.prm");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out,
            "tarvenix-batch: empty.txt prints no page: out/empty.pdf is not written (Analyze File counts 1 sheet)\n");
  EXPECT_EQ(ReadAll(dir.Path() / "out/empty.pdf"), "an older preview");

  // The document named again as the output, or through a link, is left as
  // it was.
  dir.Write("keep.txt", "Keep me.\r\n");
  std::filesystem::create_symlink("../keep.txt", dir.Path() / "out/keep.pdf");
  for (const std::string out : {"keep.txt", "./keep.txt", "out/keep.pdf"}) {
    const Ran same = Batch("preview keep.txt " + out);
    EXPECT_EQ(same.status, 1) << out;
    EXPECT_EQ(same.out, "tarvenix-batch: " + out + ": is the document itself; the preview is not written over it\n");
    EXPECT_EQ(ReadAll(dir.Path() / "keep.txt"), "Keep me.\r\n") << out;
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
  const std::string doc = "Caf\xC3\xA9 \xE2\x82\xAC\r\n";  // 11 bytes
  dir.Write("doc.txt", doc);
  // Read as UTF-8, the side files carry the euro sign after its stand-in,
  // and say so at the start of each stream.
  const std::string carried = "Caf\x82 E\x1b\x7f\xE2\x82\xAC";
  struct Case {
    std::string option, line;
    bool carrying;
  } cases[] = {
      {"", carried, true},
      {" --encoding auto", carried, true},
      {" --encoding=utf-8", carried, true},
      {" --encoding cp437", "Caf\xC3\xA9 \xE2\x82\xAC", false},
  };
  for (const Case& c : cases) {
    const Ran r = Batch("files doc.txt --settings worked.prm --dir out" + c.option);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string side1 = ReadAll(dir.Path() / "out/SIDE1.PRN"), side2 = ReadAll(dir.Path() / "out/SIDE2.PRN");
    EXPECT_NE(side1.find(Rep(10, ' ') + c.line + "\n\r"), std::string::npos) << c.option;
    EXPECT_EQ(side1.substr(5, 3) == "\x1b\x7f\x7f", c.carrying) << c.option;
    EXPECT_EQ(side2.starts_with("\x1b\x7f\x7f"), c.carrying) << c.option;
  }
  const Ran analyzed = Batch("analyze doc.txt --settings worked.prm");
  EXPECT_NE(analyzed.out.find("File Size: 11 bytes\nBytes Processed: 11 bytes\nPercent Done: 100.0%"),
            std::string::npos)
      << analyzed.out;
  const Ran wrong = Batch("analyze doc.txt --encoding latin1");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.out.find("unknown encoding latin1"), std::string::npos) << wrong.out;
}

// A UTF-8 document of many chunks, read from the file itself: past a raw
// printer's door the side files are those of its text in CP437 with the
// euro sign's one-cell stand-in.
TEST_F(BatchTest, ALargeUtf8DocumentPrintsAsItsCp437Text) {
  std::string utf8, cp437;
  for (int i = 0; utf8.size() < 900000; ++i) {
    utf8 += i % 5 ? "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 " : "na\xC3\xAFve \xE2\x82\xAC\r\n";
    cp437 += i % 5 ? "caf\x82 \xC4\xC4 " : "na\x8Bve E\r\n";
  }
  dir.Write("utf8.txt", utf8);
  dir.Write("cp437.txt", cp437);
  ASSERT_EQ(Batch("files cp437.txt --settings worked.prm --dir out").status, 0);
  const std::string want1 = ReadAll(dir.Path() / "out/SIDE1.PRN"), want2 = ReadAll(dir.Path() / "out/SIDE2.PRN");
  const Ran r = Batch("files utf8.txt --settings worked.prm --dir out");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto raw = [](const std::string& stream) {
    StringSink printer;
    RawPrinterDoor door(printer);
    door.Send(stream);
    door.Flush();
    return printer.bytes;
  };
  const std::string got1 = ReadAll(dir.Path() / "out/SIDE1.PRN");
  EXPECT_TRUE(got1.substr(0, 5) + raw(got1.substr(5)) == want1);
  EXPECT_TRUE(raw(ReadAll(dir.Path() / "out/SIDE2.PRN")) == want2);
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
  // Each option is described once, in one entry.
  std::map<std::string, int> described;
  for (size_t at = 0; (at = help.out.find("\n  --", at)) != std::string::npos; ++at) {
    const size_t end = help.out.find_first_of(" ,\n", at + 3);
    ++described[help.out.substr(at + 3, end - at - 3)];
  }
  EXPECT_TRUE(described.contains("--sheets"));
  for (const auto& [option, times] : described) EXPECT_EQ(times, 1) << option;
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
  auto runOwn = [&] { return RunCommand(own); };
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

// Files on a drive are named in messages as the user typed them, as those
// off the drives are: never by their DOS paths.
TEST_F(BatchTest, MessagesNameFilesOnADriveAsTyped) {
  std::filesystem::create_directories(dir.Path() / "out");
  dir.Write("bad.pdf", "%PDF-1.4\nnot a PDF document at all\n");
  struct Case {
    std::string args, said;
  } cases[] = {
      {"sides --settings worked.prm --dir out", "Cannot open out/SIDE1.PRN: File not found"},
      {"sides --settings worked.prm --dir out/", "Cannot open out/SIDE1.PRN: File not found"},
      {"files bad.pdf --settings worked.prm --dir out", "bad.pdf "},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(c.args, "\n\n");
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.out.find("tarvenix-batch: " + c.said), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("C:\\"), std::string::npos) << c.args << "\n" << r.out;
  }
}

// A TARVENIX_DRIVES with entries that name no drive says so once, on
// stderr, and the run goes on with the drives it does name (or the
// defaults).
TEST_F(BatchTest, AJunkDriveMapIsNamedOnceAndTheRunGoesOn) {
  dir.Write("doc.txt", "one line\r\n");
  const std::string good = "C=" + dir.Str();
  struct Case {
    std::string drives, said;
  } cases[] = {
      {"=",
       "tarvenix-batch: TARVENIX_DRIVES: \"=\" names no drive (write LETTER=DIRECTORY, such as C=/srv/docs); C: "
       "is the root directory and D: on the mounted volumes\n"},
      {"CC=/tmp", "tarvenix-batch: TARVENIX_DRIVES: \"CC=/tmp\" names no drive"},
      {"C = /tmp," + good,
       "tarvenix-batch: TARVENIX_DRIVES: \"C = /tmp\" names no drive (write LETTER=DIRECTORY, "
       "such as C=/srv/docs); it is left out\n"},
      {good, ""},
  };
  for (const Case& c : cases) {
    drives = c.drives;
    const Ran r = Batch("analyze doc.txt");
    EXPECT_EQ(r.status, 0) << c.drives << "\n" << r.out;
    const size_t at = r.out.find("TARVENIX_DRIVES");
    if (c.said.empty()) {
      EXPECT_EQ(at, std::string::npos) << r.out;
      continue;
    }
    EXPECT_EQ(r.out.find(c.said), 0U) << c.drives << "\n" << r.out;
    EXPECT_EQ(r.out.find("TARVENIX_DRIVES", at + 1), std::string::npos) << "said twice\n" << r.out;
  }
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
  // Named as typed, not by its path on drive C:.
  EXPECT_NE(ReadAll(dir.Path() / "said.txt").find("tarvenix-batch: doc.txt changed while it was being printed"),
            std::string::npos)
      << ReadAll(dir.Path() / "said.txt");
  EXPECT_EQ(ReadAll(dir.Path() / "said.txt").find("C:\\"), std::string::npos) << ReadAll(dir.Path() / "said.txt");
  EXPECT_EQ(ReadAll(dir.Path() / "said.txt").find("Print Side Two"), std::string::npos);
}

// A network printer that drops the connection on Side One and on Side Two:
// each loss asks the retry question, and after Enter every page arrives.
TEST_F(BatchTest, PrintTellsOfEachLostConnectionAndLosesNoPage) {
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
  // Enter for Side One and Side Two; without a terminal to ask, each loss
  // is told and printing goes on after the last page certainly printed.
  const Ran r = Batch("print doc.txt --settings worked.prm --dir out", "\n\n",
                      "socket://127.0.0.1:" + std::to_string(printer.Port()));
  EXPECT_EQ(r.status, 0) << r.out;
  size_t asked = 0;
  for (size_t at = r.out.find("The connection to the printer was lost. Page"); at != std::string::npos;
       at = r.out.find("The connection to the printer was lost. Page", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << r.out;
  EXPECT_NE(r.out.find("may not have printed.\nPrinting goes on after page "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("out of the printed stack: those pages print again."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("A problem with your printer"), std::string::npos) << r.out;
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

// "Document page N" of each page of a PDF.
std::string PdfPageList(const std::string& pdf) {
  std::string list;
  for (int p = 1; p <= test::PdfPages(pdf); ++p) {
    const std::string text = test::Layout(pdf, p);
    const size_t at = text.find("Document page ");
    list += (list.empty() ? "" : ",") + (at == std::string::npos ? std::string("-") : text.substr(at + 14, 1));
  }
  return list;
}

TEST_F(BatchTest, APdfDocumentPrintsItsPagesAndReprintsSheets) {
  dir.Write("report.pdf", test::MakePdf(7));
  dir.MakeDir("pdf");
  const std::string printer = "pdf:" + dir.Str() + "/pdf?faceup,rotate";
  const Ran r = Batch("print report.pdf --settings worked.prm --dir out --sheets 3-4", "\n\n", printer);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Please load at least 2 sheets"), std::string::npos) << r.out;
  EXPECT_NE(r.settings.find("letter paper 8.50 x 11.00 (a PDF document: its pages are fitted to the paper; the "
                            "text settings do not apply)"),
            std::string::npos)
      << r.settings;
  EXPECT_EQ(r.out.find("print head"), std::string::npos) << r.out;  // no tractor text before a PDF's fronts
  // Face up on the lower side: the fronts last first, the backs in order.
  EXPECT_EQ(PdfPageList((dir.Path() / "pdf" / "SIDE1.PDF").string()), "7,5");
  EXPECT_EQ(PdfPageList((dir.Path() / "pdf" / "SIDE2.PDF").string()), "6");
  EXPECT_NE(test::Output("pdfinfo -f 1 -l 2 '" + dir.Str() + "/pdf/SIDE2.PDF'").find("rot:   180"), std::string::npos);

  // Print to Two Files, then the pair from the files, sheet 2 alone.
  const Ran files = Batch("files report.pdf --settings worked.prm --dir out");
  EXPECT_EQ(files.status, 0) << files.out;
  EXPECT_NE(files.out.find("SIDE1.PDF and SIDE2.PDF written in"), std::string::npos) << files.out;
  const Ran sides = Batch("sides --settings worked.prm --dir out --sheets 2", "\n\n", "pdf:" + dir.Str() + "/pdf");
  EXPECT_EQ(sides.status, 0) << sides.out;
  EXPECT_EQ(PdfPageList((dir.Path() / "pdf" / "SIDE1.PDF").string()), "3");
  EXPECT_EQ(PdfPageList((dir.Path() / "pdf" / "SIDE2.PDF").string()), "4");

  const Ran preview = Batch("preview report.pdf out.pdf --settings worked.prm --sheets 4-");
  EXPECT_EQ(preview.status, 0) << preview.out;
  EXPECT_NE(preview.out.find("out.pdf: 1 page on 1 sheet of paper."), std::string::npos) << preview.out;
  EXPECT_EQ(PdfPageList((dir.Path() / "out.pdf").string()), "7");

  // An output that is a dangling link is replaced by the preview: the file
  // the link names is not made.
  dir.Write("doc.txt", "Some text.\r\n");
  for (const char* document : {"report.pdf", "doc.txt"}) {
    SCOPED_TRACE(document);
    std::filesystem::remove(dir.Path() / "link.pdf");
    std::filesystem::create_symlink("made-through-link.pdf", dir.Path() / "link.pdf");
    const Ran linked = Batch(std::string("preview ") + document + " link.pdf --settings worked.prm");
    EXPECT_EQ(linked.status, 0) << linked.out;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "link.pdf"));
    EXPECT_GE(test::PdfPages((dir.Path() / "link.pdf").string()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "made-through-link.pdf"));
  }
}

TEST_F(BatchTest, APdfDocumentIsRefusedWhereItCannotPrint) {
  dir.Write("report.pdf", test::MakePdf(3));
  const Ran raw = Batch("print report.pdf --settings worked.prm --dir out", "\n\n");
  EXPECT_EQ(raw.status, 1);
  EXPECT_NE(raw.out.find("REPORT.PDF is a PDF document; LPT1 takes only text"), std::string::npos) << raw.out;
  EXPECT_EQ(raw.out.find("Press Enter"), std::string::npos) << raw.out;  // refused before any instruction
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out"));

  const std::string pdf = "pdf:" + dir.Str();
  struct Case {
    std::string args, message;
  } cases[] = {
      {"print report.pdf --sheets 3", "REPORT.PDF: there is no sheet 3: it has 2 sheets"},
      {"print report.pdf --sheets 0-1", "--sheets takes K-L, K or K- (sheets counted from 1), not 0-1"},
      {"print report.pdf --sheets 2-1", "--sheets takes K-L, K or K- (sheets counted from 1), not 2-1"},
      {"analyze report.pdf --sheets 1", "--sheets goes with print"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch(c.args + " --settings worked.prm --dir out", "\n\n", pdf);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
  // A PDF pair's sheets past its end are a usage error, as a text pair's are.
  ASSERT_EQ(Batch("files report.pdf --settings worked.prm --dir out").status, 0);
  const Ran past = Batch("sides --settings worked.prm --dir out --sheets 3", "\n\n", pdf);
  EXPECT_EQ(past.status, 2) << past.out;
  EXPECT_NE(past.out.find("SIDE1.PDF: there is no sheet 3: it has 2 sheets"), std::string::npos) << past.out;
  // A text document's preview is the whole job.
  dir.Write("doc.txt", "AB\r\n");
  const Ran text = Batch("preview doc.txt out.pdf --settings worked.prm --sheets 1");
  EXPECT_EQ(text.status, 2);
  EXPECT_NE(text.out.find("preview takes --sheets for a PDF document"), std::string::npos) << text.out;
}

// 200 lines: 66 to a letter page unformatted, 60 with margins of 3 and 3.
std::string TwoHundredLines() {
  std::string doc;
  for (int i = 1; i <= 200; ++i) doc += "line " + std::to_string(i) + "\r\n";
  return doc;
}

// Each set of options prints as the settings file holding the same values
// does, byte for byte, with the pages and sheets of that layout.
TEST_F(BatchTest, OptionsPrintAsTheSettingsFileHoldingTheirValues) {
  dir.Write("doc.txt", TwoHundredLines());
  dir.MakeDir("by-file");
  struct Case {
    std::string options;
    void (*set)(SettingsRecord&);
    int pages, sheets;
  } cases[] = {
      {"", [](SettingsRecord&) {}, 4, 2},
      {"--lpi 8", [](SettingsRecord& r) { r.LinesPerInch = 8; }, 3, 2},
      {"--paper LEGAL", [](SettingsRecord& r) { r.PaperHeightHundredths = 1400, r.PaperSizeRow = 6; }, 3, 2},
      {"--reformat", [](SettingsRecord& r) { r.ReformatDocument = -1; }, 4, 2},
      {"--reformat --numbers --margins 10,5,3,4",
       [](SettingsRecord& r) { r.ReformatDocument = -1, r.AutoPageNumbers = -1, r.BottomMarginLines = 4; }, 4, 2},
      // 101 lines to a page: two pages, not a third begun after a full one.
      {"--paper=legal --lpi=8 --reformat --margins=10,5,6,5",
       [](SettingsRecord& r) {
         r.PaperHeightHundredths = 1400, r.PaperSizeRow = 6, r.LinesPerInch = 8, r.ReformatDocument = -1;
         r.TopMarginLines = 6, r.BottomMarginLines = 5;
       },
       2, 1},
      {"--paper a5 --pitch 17 --margins 0,0 --reformat",
       [](SettingsRecord& r) {
         r.PaperWidthHundredths = 582, r.PaperHeightHundredths = 827, r.PaperSizeRow = 2, r.PitchCpi = 17;
         r.InsideMarginChars = 0, r.OutsideMarginChars = 0, r.ReformatDocument = -1;
       },
       5, 3},
      {"--printer epson-wide --carriage 136 --paper wide --codes translate --port lpt1",
       [](SettingsRecord& r) {
         r.PrinterKind = 8, r.CarriageWidthChars = 136, r.PaperWidthHundredths = 1388, r.PaperSizeRow = 8;
         r.RemoveCodes = -1, r.TranslateCodes = -1;
       },
       4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    SettingsRecord record = test::DefaultSettings();
    WriteRecord("plain.prm", record);
    c.set(record);
    WriteRecord("same.prm", record);
    const Ran byOptions = Batch("files doc.txt --settings plain.prm --dir out " + c.options);
    ASSERT_EQ(byOptions.status, 0) << byOptions.out;
    const Ran byFile = Batch("files doc.txt --settings same.prm --dir by-file");
    ASSERT_EQ(byFile.status, 0) << byFile.out;
    EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE1.PRN"), ReadAll(dir.Path() / "by-file/SIDE1.PRN"));
    EXPECT_EQ(ReadAll(dir.Path() / "out/SIDE2.PRN"), ReadAll(dir.Path() / "by-file/SIDE2.PRN"));
    // The settings line says the same layout both ways.
    EXPECT_EQ(byOptions.settings.substr(byOptions.settings.rfind(": ")),
              byFile.settings.substr(byFile.settings.rfind(": ")));

    const Ran json = BatchStdout("analyze doc.txt --json --settings plain.prm " + c.options);
    ASSERT_EQ(json.status, 0) << json.out;
    EXPECT_EQ(JsonNumber(json.out, "pages"), c.pages) << json.out;
    EXPECT_EQ(JsonNumber(json.out, "sheets"), c.sheets) << json.out;
  }
}

TEST_F(BatchTest, OptionsLeaveTheSettingsFileAsItWas) {
  dir.Write("doc.txt", TwoHundredLines());
  // A record with bytes after it, and a flag held as 1 rather than -1.
  SettingsRecord record = test::DefaultSettings();
  record.ReformatDocument = 1;
  WriteRecord("mine.prm", record, "later fields");
  const std::string before = ReadAll(dir.Path() / "mine.prm");
  const std::string options =
      " --settings mine.prm --paper a4 --pitch 12 --lpi 8 --margins 12,6,2,5 --no-reformat --numbers --printer "
      "epson --codes remove --port LPT2";
  for (const std::string command : {"analyze doc.txt", "files doc.txt --dir out", "settings"}) {
    const Ran r = Batch(command + options);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.out;
    EXPECT_EQ(ReadAll(dir.Path() / "mine.prm"), before) << command;
  }
  EXPECT_NE(Batch("settings" + options).out.find("With, for this run only: --paper a4 --pitch 12"), std::string::npos);

  // The program's own file is neither written nor made.
  std::filesystem::create_directories(dir.Path() / "bin");
  std::filesystem::copy_file(TVX_BATCH_PATH, dir.Path() / "bin/tarvenix-batch");
  const Ran own = RunCommand("cd '" + dir.Str() + "' && TARVENIX_DRIVES='C=" + dir.Str() +
                             "' bin/tarvenix-batch analyze doc.txt --paper a4 2>&1");
  EXPECT_EQ(own.status, 0) << own.out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bin/TARVENIX.PRM"));
  EXPECT_EQ(own.settings, "tarvenix-batch: settings from " + dir.Str() +
                              "/bin/TARVENIX.PRM (none there: the defaults) with --paper a4: a4 paper 8.27 x 11.68, "
                              "pitch 10, 6 lines per inch, margins 10,5,3,3, reformat off, page numbers off\n");
}

// A value the windows would not take is a usage error that names the
// option and what it may be; nothing runs.
TEST_F(BatchTest, BadValuesNameTheirOption) {
  dir.Write("doc.txt", TwoHundredLines());
  struct Case {
    std::string args, said;
  } cases[] = {
      {"--pitch 11", "--pitch 11: the pitch is 10, 12 or 17 characters per inch"},
      {"--pitch=", "--pitch : the pitch is 10, 12 or 17"},
      {"--lpi 7", "--lpi 7: the spacing is 6 or 8 lines per inch"},
      {"--paper a6", "--paper a6: unknown paper (a5, b5, a4, letter, legal, a3, wide or wide-legal, or its inches"},
      {"--paper a3", "--paper a3: a narrow-carriage printer takes paper up to 8.50 inches wide"},
      {"--margins 10", "--margins 10: give INSIDE,OUTSIDE in characters"},
      {"--margins 10,5,3", "--margins 10,5,3: give INSIDE,OUTSIDE"},
      {"--margins -1,5", "--margins -1,5: give INSIDE,OUTSIDE"},
      {"--margins 60,20",
       "--margins 60,20: the inside margin may be 0 to 59 characters beside an outside margin of 20"},
      {"--reformat --numbers --margins 10,5,3,2",
       "--margins 10,5,3,2: the bottom margin may be 4 to 62 lines below a top margin of 3 while pages are numbered"},
      {"--margins 10,5,60,6", "--margins 10,5,60,6: the top margin may be 0 to 59 lines"},
      {"--printer laser", "--printer laser: unknown printer (custom, custom-wide, ibm, ibm-wide, epson or epson-wide)"},
      {"--printer ibm-wide", "--printer ibm-wide: a wide-carriage printer needs its carriage width"},
      {"--carriage 0", "--carriage 0: the carriage width is 1 to 999 characters at 10 pitch"},
      {"--carriage 1360", "--carriage 1360: the carriage width is 1 to 999"},
      {"--codes strip", "--codes strip: keep, remove or translate"},
      {"--port LPT4", "--port LPT4: LPT1, LPT2 or LPT3"},
      {"--paper", "--paper needs a value (a5|b5|a4|letter|legal|a3|wide|wide-legal)"},
      {"--reformat=yes", "unknown option --reformat=yes"},
      {"--save", "--save is an option of the settings command"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch("files doc.txt --settings worked.prm --dir out " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("tarvenix-batch: " + c.said), 0u) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find("Try 'tarvenix-batch --help'."), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "out")) << c.args;
  }
  const Ran sides = Batch("sides --settings worked.prm --pitch 12");
  EXPECT_EQ(sides.status, 2);
  EXPECT_EQ(sides.out.find("tarvenix-batch: sides prints the pages the side files hold: --pitch 12 does not apply"), 0u)
      << sides.out;
  EXPECT_EQ(Batch("sides --json").status, 2);
  // A port that prints nowhere, where the port is used.
  for (const std::string command : {"print doc.txt", "sides", "settings --save"}) {
    const Ran r = Batch(command + " --settings worked.prm --port lpt3", "\n\n");
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.out.find("tarvenix-batch: --port lpt3: no printer is set for LPT3 (TARVENIX_LPT3 names one)"), 0u)
        << command << "\n"
        << r.out;
  }
  EXPECT_EQ(Batch("analyze doc.txt --settings worked.prm --port lpt3").status, 0);
}

TEST_F(BatchTest, SettingsShowsTheFileAndSaveWritesTheOptionsIntoIt) {
  WriteRecord("mine.prm", test::DefaultSettings(), "kept after the record");
  const Ran shown = Batch("settings --settings mine.prm");
  EXPECT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("Settings file: mine.prm\nSet Page Layout\n  Reformat document: NO\n"), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("  Printer: IBM Proprinter or Compatible (Narrow Carriage) (ibm)\n"), std::string::npos);
  EXPECT_NE(shown.out.find("  Port: LPT1 (file:" + dir.Str() + "/lpt1.out)\n"), std::string::npos) << shown.out;

  const Ran saved = Batch("settings --save --settings mine.prm --paper a4 --reformat --numbers --codes translate");
  EXPECT_EQ(saved.status, 0) << saved.out;
  EXPECT_EQ(saved.out.find("Saved in mine.prm\n"), 0u) << saved.out;
  const std::string bytes = ReadAll(dir.Path() / "mine.prm");
  ASSERT_EQ(bytes.size(), SettingsRecord::Size + 21);
  EXPECT_EQ(bytes.substr(SettingsRecord::Size), "kept after the record");
  SettingsRecord expected = test::DefaultSettings();
  expected.PaperWidthHundredths = 827, expected.PaperHeightHundredths = 1168, expected.PaperSizeRow = 4;
  expected.ReformatDocument = -1, expected.AutoPageNumbers = -1, expected.BottomMarginLines = 4;
  expected.RemoveCodes = -1, expected.TranslateCodes = -1;
  const auto want = expected.ToBytes();
  EXPECT_EQ(bytes.substr(0, SettingsRecord::Size), std::string(want.begin(), want.end()));
  // The next run reads them.
  EXPECT_NE(Batch("settings --settings mine.prm").out.find("  Paper Size (W x H, inches): 8.27 x 11.68 (a4)\n"),
            std::string::npos);

  // A refused value saves nothing; a new file is made, where its directory is.
  EXPECT_EQ(Batch("settings --save --settings mine.prm --margins 99,99").status, 2);
  const Ran nowhere = Batch("settings --save --settings nodir/new.prm --pitch 12");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.out, "tarvenix-batch: nodir/new.prm: cannot be made: its directory is not there\n");
  EXPECT_EQ(ReadAll(dir.Path() / "mine.prm"), bytes);
  const Ran made = Batch("settings --save --settings new.prm --pitch 12");
  EXPECT_EQ(made.status, 0) << made.out;
  SettingsRecord fresh;
  const std::string madeBytes = ReadAll(dir.Path() / "new.prm");
  ASSERT_EQ(madeBytes.size(), SettingsRecord::Size);
  fresh.FromBytes(std::span(reinterpret_cast<const uint8_t*>(madeBytes.data()), madeBytes.size()));
  EXPECT_EQ(fresh.PitchCpi, 12);
  EXPECT_EQ(fresh.PaperWidthHundredths, 850);
}

// An installed copy run by a user whose settings directory is not there
// yet names the file it reads and the one --save makes.
TEST_F(BatchTest, ANewUsersSettingsFileIsNamedBeforeItIsMade) {
  dir.Write("doc.txt", TwoHundredLines());
  std::filesystem::create_directories(dir.Path() / "bin");
  std::filesystem::create_directories(dir.Path() / "share/tarvenix");
  std::filesystem::copy_file(TVX_BATCH_PATH, dir.Path() / "bin/tarvenix-batch");
  dir.Write("share/tarvenix/TARVENIX.DOC", "The manual.\n");
  const std::string prm = dir.Str() + "/home/.config/tarvenix/TARVENIX.PRM";
  auto run = [&](const std::string& args) {
    return RunCommand("cd '" + dir.Str() + "' && HOME='" + dir.Str() + "/home' XDG_CONFIG_HOME= TARVENIX_DRIVES='C=" +
                      dir.Str() + "' bin/tarvenix-batch " + args + " 2>&1");
  };
  const Ran analyzed = run("analyze doc.txt");
  EXPECT_EQ(analyzed.status, 0) << analyzed.out;
  EXPECT_EQ(analyzed.settings.find("tarvenix-batch: settings from " + prm + " (none there: the defaults): letter"), 0u)
      << analyzed.settings;
  EXPECT_NE(run("settings").out.find("Settings file: " + prm + " (none there: the defaults)\n"), std::string::npos);
  EXPECT_NE(run("settings --json").out.find("\"file\":\"" + prm + "\""), std::string::npos);
  const Ran saved = run("settings --save --pitch 12");
  EXPECT_EQ(saved.status, 0) << saved.out;
  EXPECT_EQ(saved.out.find("Saved in " + prm + "\n"), 0u) << saved.out;
  EXPECT_EQ(std::filesystem::file_size(prm), SettingsRecord::Size);
}

// JSON that a JSON reader takes, whatever the file's name holds.
TEST_F(BatchTest, JsonFiguresParse) {
  const std::string name = "odd \"name\" \\ \x01 caf\xC3\xA9 \xFF.txt";
  dir.Write(name, TwoHundredLines());
  dir.Write("doc.txt", TwoHundredLines());
  const std::string quoted = "'" + name + "'";
  const std::string check =
      "python3 -c 'import json,sys; d=json.load(sys.stdin); "
      "print(d[\"command\"], d[\"file\"].encode(\"unicode_escape\").decode(), d[\"pages\"], d[\"sheets\"], "
      "d[\"settings\"][\"paper\"], d[\"settings\"][\"margins\"][\"inside\"])'";
  struct Case {
    std::string args, printed;
  } cases[] = {
      {"analyze " + quoted + " --paper legal", "analyze odd \"name\" \\\\ \\x01 caf\\xe9 \\ufffd.txt 3 2 legal 10\n"},
      {"files doc.txt --dir out --margins 12,5", "files doc.txt 4 2 letter 12\n"},
      {"preview doc.txt out/doc.pdf", "preview doc.txt 4 2 letter 10\n"},
      {"print doc.txt", "print doc.txt 4 2 letter 10\n"},
  };
  for (const Case& c : cases) {
    const Ran r = BatchStdout(c.args + " --json --settings worked.prm --no-reformat", check);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << ReadAll(dir.Path() / "err.txt");
    EXPECT_EQ(r.out, c.printed) << c.args << "\n" << ReadAll(dir.Path() / "err.txt");
  }
  const Ran settings = BatchStdout("settings --json --settings worked.prm", "python3 -m json.tool");
  EXPECT_EQ(settings.status, 0);
  EXPECT_NE(settings.out.find("\"codes\": \"remove\""), std::string::npos) << settings.out;
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Two runs at once in one side-file directory, again and again: each round
// ends with one whole pair, both files from one run, and every run either
// succeeded or said why not. Then `sides` refuses a pair whose files come
// from two runs, and still prints a pair an older version left (no tag).
TEST_F(BatchTest, TwoRunsAtOnceLeaveOnePairFromOneRun) {
  auto document = [](const std::string& word) {
    std::string doc;
    for (int p = 1; p <= 30; ++p) doc += word + " page " + std::to_string(p) + "\f";
    return doc;
  };
  dir.Write("a.txt", document("alpha"));
  dir.Write("b.txt", document("beta"));
  std::map<std::string, std::pair<std::string, std::string>> pairs;
  for (const char* run : {"a", "b"}) {
    ASSERT_EQ(Batch(std::string("files ") + run + ".txt --settings worked.prm --dir out").status, 0);
    pairs[run] = {ReadAll(dir.Path() / "out/SIDE1.PRN"), ReadAll(dir.Path() / "out/SIDE2.PRN")};
  }
  auto run = [&](const char* name) {
    return std::string("(TARVENIX_DRIVES='") + drives + "' '" TVX_BATCH_PATH "' files " + name +
           ".txt --settings worked.prm --dir out >" + name + ".log 2>&1 </dev/null; echo $? >" + name + ".rc)";
  };
  for (int round = 0; round < 25; ++round) {
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "out")) std::filesystem::remove(e.path());
    const std::string command = "cd '" + dir.Str() + "' && { " + run("a") + " & " + run("b") + " & wait; }";
    ASSERT_EQ(std::system(("sh -c \"" + command + "\"").c_str()), 0);
    int succeeded = 0;
    for (const char* name : {"a", "b"}) {
      const std::string rc = ReadAll(dir.Path() / (std::string(name) + ".rc"));
      if (rc == "0\n") {
        ++succeeded;
      } else {
        EXPECT_NE(ReadAll(dir.Path() / (std::string(name) + ".log")).find("tarvenix-batch: "), std::string::npos)
            << round << " " << name << " failed without a word";
      }
    }
    EXPECT_GE(succeeded, 1) << round;
    const std::pair<std::string, std::string> left = {ReadAll(dir.Path() / "out/SIDE1.PRN"),
                                                      ReadAll(dir.Path() / "out/SIDE2.PRN")};
    EXPECT_TRUE(left == pairs["a"] || left == pairs["b"]) << "round " << round << ": not one run's pair";
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "out"))
      EXPECT_NE(e.path().extension(), ".NEW") << round << " " << e.path();
  }

  // Side Two of another run in place of this one's: refused, nothing printed.
  ASSERT_EQ(Batch("files a.txt --settings worked.prm --dir out").status, 0);
  dir.Write("out/SIDE2.PRN", pairs["b"].second);
  std::filesystem::remove(dir.Path() / "lpt1.out");
  Ran r = Batch("sides --dir out", "\n\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("SIDE2.PRN are not from one run. Print the document to two files again."), std::string::npos)
      << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out"));
  // A pair without its tag, as older versions leave it, prints.
  std::filesystem::remove(dir.Path() / "out/SIDES.TAG");
  r = Batch("sides --dir out", "\n\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadAll(dir.Path() / "lpt1.out"), pairs["a"].first.substr(5) + pairs["b"].second);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A destination that cannot be one is named with what is wrong with it
// before anything runs: no paper question, no retry, status 1.
TEST_F(BatchTest, AMistypedDestinationIsNamedWithWhatIsWrongBeforeAnythingRuns) {
  dir.Write("doc.txt", "one\fthree\n");
  struct Case {
    std::string destination, reason;
  } cases[] = {
      {"garbage", "there is no device garbage"},
      {"lpt:foo", "it is none of the kinds of destination"},
      {"file:/nonexistent/x", "there is no directory /nonexistent/"},
      {"socket://", "it names no printer host"},
      {"SOCKET://127.0.0.1:9100", "write its kind as socket:// in small letters"},
      {"socket://127.0.0.1:-1", "its port -1 is not a number from 1 to 65535"},
      {"socket://127.0.0.1:70000", "its port 70000 is not a number from 1 to 65535"},
      {"pdf:", "it names no directory"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch("print doc.txt --settings worked.prm --dir out", "\n\n\n", c.destination);
    EXPECT_EQ(r.status, 1) << c.destination << "\n" << r.out;
    EXPECT_NE(r.out.find("tarvenix-batch: The printer destination of LPT1, \"" + c.destination +
                         "\", cannot be used: " + c.reason + ". Set TARVENIX_LPT1 to a device,"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("A problem with your printer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Side One"), std::string::npos) << "asked for paper first:\n" << r.out;
  }
}

// An option no route knows is named with the ones there are, before the
// paper is asked for or a file is made; the known ones still print.
TEST_F(BatchTest, AnUnknownDestinationOptionIsNamedBeforeAnythingRuns) {
  dir.Write("doc.txt", "one\fthree\n");
  dir.MakeDir("pdf");
  const std::string pdf = "pdf:" + dir.Str() + "/pdf", file = "file:" + dir.Str() + "/lpt1.out";
  struct Case {
    std::string destination, option;
  } cases[] = {
      {pdf + "?fasceup", "fasceup"},
      {pdf + "?faceup,sideways,alsobad", "sideways"},
      {file + "?raw", "raw"},  // raw and pdf choose only how a queue takes the sides
      {file + "?Rotate", "Rotate"},
  };
  for (const Case& c : cases) {
    const Ran r = Batch("print doc.txt --settings worked.prm --dir out", "\n\n\n", c.destination);
    EXPECT_EQ(r.status, 1) << c.destination << "\n" << r.out;
    EXPECT_EQ(r.out, "tarvenix-batch: The printer destination of LPT1, \"" + c.destination + "\", has no option " +
                         c.option +
                         ": the options are faceup, facedown, upperside, lowerside, rotate, norotate. Set "
                         "TARVENIX_LPT1 again, or choose another port in Printer Setup.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lpt1.out")) << c.destination;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "pdf")) << c.destination;
  }
  const Ran known = Batch("print doc.txt --settings worked.prm --dir out", "\n\n\n", pdf + "?faceup,norotate");
  EXPECT_EQ(known.status, 0) << known.out;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "pdf/SIDE1.PDF"));
}

}  // namespace
}  // namespace tvx
