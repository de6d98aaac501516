// The virtual printer's pages through cairo, read back with poppler-utils.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/pdf_pages.h"
#include "render/virtual_printer.h"
#include "tests/engine/engine_test_util.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::B;
using test::Layout;
using test::Output;
using test::Word;
using test::Words;

class PdfRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tvx-pdf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(PdfRenderTest, EachFamilysStreamReadsBackPageByPageAtItsLinesAndColumns) {
  SettingsRecord ibm = test::DefaultSettings();
  SettingsRecord epson = ibm;
  epson.PrinterKind = kEpsonNarrow;
  epson.PaperWidthHundredths = 827;  // A4
  epson.PaperHeightHundredths = 1169;
  SettingsRecord custom = ibm;
  custom.PrinterKind = kCustomNarrow;
  custom.CodeFormFeed = {'~', 'F', 0};
  custom.CodeBoldOn = {27, 'G', 0};
  custom.CodeBoldOff = {27, 'H', 0};
  custom.CodeUnderlineOn = {'~', 'U', 0};
  custom.CodeUnderlineOff = {'~', 'u', 0};
  for (const SettingsRecord& s : {ibm, epson, custom}) {
    SCOPED_TRACE(s.PrinterKind);
    const PrinterCodeSet codes = BuildCodeSet(s.PrinterKind, s);
    std::string stream = codes.Pitch10 + codes.Spacing6Lpi;
    for (int page = 1; page <= 3; ++page) {
      stream += "     Page " + std::to_string(page) + "\n\r\n\r";
      stream += "          " + codes.BoldOn + "Bold" + codes.BoldOff + " plain " + codes.UnderlineOn + "Under" +
                codes.UnderlineOff + "\n\r";
      // A bell, an escape sequence of no family, DEL and NUL print nothing.
      stream += "A" + B({7, 27, 'z', 127, 0}) + "B " + B({0xC4, 0xB3, 0xDB}) + "\r\n";
      stream += codes.FormFeed;
    }
    const std::string pdf = (dir_ / ("side" + std::to_string(s.PrinterKind) + ".pdf")).string();
    PdfPageSink sink(pdf);
    const PaperSetup paper = PaperSetupFor(s);
    VirtualPrinter printer(paper, sink);
    ASSERT_EQ(printer.Send(stream), SendStatus::Sent);
    ASSERT_EQ(printer.Finish(), SendStatus::Sent);
    ASSERT_EQ(sink.Finish(), "");

    const std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    const std::string size = s.PaperWidthHundredths == 850 ? "612 x 792 pts" : "595.28 x 841.89 pts";
    EXPECT_NE(info.find("Page size:       " + size), std::string::npos) << info;
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      const std::vector<Word> words = Words(pdf, page, paper.LineLeftPoints, paper.Scale, paper.ShiftX, paper.ShiftY);
      std::string seen;
      for (const Word& w : words) seen += w.Text + "@" + std::to_string(w.Line) + "," + std::to_string(w.Column) + " ";
      ASSERT_EQ(words.size(), 7u) << seen;
      const std::vector<std::tuple<int, int, std::string>> want = {{0, 5, "Page"},   {0, 10, std::to_string(page)},
                                                                   {2, 10, "Bold"},  {2, 15, "plain"},
                                                                   {2, 21, "Under"}, {3, 0, "AB"},
                                                                   {3, 3, "─│█"}};
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(words[i].Line, std::get<0>(want[i])) << words[i].Text;
        EXPECT_EQ(words[i].Column, std::get<1>(want[i])) << words[i].Text;
        EXPECT_EQ(words[i].Text, std::get<2>(want[i]));
      }
      const std::string text = Layout(pdf, page);
      EXPECT_NE(text.find("Page " + std::to_string(page) + "\n"), std::string::npos) << text;
      EXPECT_NE(text.find("Bold plain Under\n"), std::string::npos) << text;
      EXPECT_NE(text.find("AB ─│█\n"), std::string::npos) << text;
    }
    // Bold text is set in the bold face of the monospaced font.
    const std::string fonts = Output("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.find("Mono-Bold"), std::string::npos) << fonts;
  }
}

// Underlines are drawn: the row just below the baseline is dark under the
// underlined word and blank under the plain one (rendered at 72 dpi).
TEST_F(PdfRenderTest, UnderlinedRunsHaveTheirLine) {
  const SettingsRecord s = test::DefaultSettings();
  const PrinterCodeSet codes = BuildCodeSet(s.PrinterKind, s);
  const std::string pdf = (dir_ / "u.pdf").string();
  PdfPageSink sink(pdf);
  const PaperSetup paper = PaperSetupFor(s);
  VirtualPrinter printer(paper, sink);
  printer.Send("basic " + codes.UnderlineOn + "under" + codes.UnderlineOff + "\n\r");
  printer.Finish();
  ASSERT_EQ(sink.Finish(), "");
  const std::string pgm = (dir_ / "u").string();
  Output("pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + pgm + "'");
  std::ifstream in(pgm + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  std::string pixels((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
  auto darkIn = [&](int row, double fromX, double toX) {
    int dark = 0;
    fromX = paper.ShiftX + paper.Scale * fromX;
    toX = paper.ShiftX + paper.Scale * toX;
    for (int x = static_cast<int>(fromX); x < static_cast<int>(toX); ++x)
      if (static_cast<unsigned char>(pixels[static_cast<size_t>(row * width + x)]) < 128) ++dark;
    return dark;
  };
  // The baseline is 9.36 points below the head, the line about 1.1 below it.
  const int row = static_cast<int>(paper.ShiftY + paper.Scale * (9.36 + 1.1));
  EXPECT_GT(darkIn(row, 18 + 6 * 7.2 + 1, 18 + 11 * 7.2 - 1), 25);
  EXPECT_EQ(darkIn(row, 18 + 1, 18 + 5 * 7.2 - 1), 0);
}

}  // namespace
}  // namespace tvx
