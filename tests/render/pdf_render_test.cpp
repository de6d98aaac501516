// The virtual printer's pages as PDF, read back with poppler-utils.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "host/pdf/pdf_document.h"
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

// Styles read back where they land: italic in the font's oblique face,
// super- and subscript as half-height glyphs in the upper and lower half of
// the cell, every pitch at the full height and as wide as its cell.
TEST_F(PdfRenderTest, StylesAndPitchesLandAsThePrinterPrintsThem) {
  SettingsRecord s = test::DefaultSettings();
  s.PrinterKind = kEpsonNarrow;
  s.ReformatDocument = -1;  // no scaling: form points are sheet points
  const std::string pdf = (dir_ / "styles.pdf").string();
  PdfPageSink sink(pdf);
  const PaperSetup paper = PaperSetupFor(s);
  ASSERT_EQ(paper.Scale, 1);
  VirtualPrinter printer(paper, sink);
  printer.Send("plain " + B({27, '4'}) + "slanted" + B({27, '5'}) + " " + B({27, 'S', 0}) + "up" + B({27, 'T'}) + " " +
               B({27, 'S', 1}) + "down" + B({27, 'T'}) + " " + B({15}) + "small" + B({27, 'M'}) + "smaller" +
               B({18, 27, 'W', 1}) + " wide\r\n");
  ASSERT_EQ(printer.Finish(), SendStatus::Sent);
  ASSERT_EQ(sink.Finish(), "");
  EXPECT_NE(Output("pdffonts '" + pdf + "'").find("Oblique"), std::string::npos);
  struct Box {
    double x0, y0, x1, y1;
  };
  std::map<std::string, Box> boxes;
  const std::string xml = Output("pdftotext -bbox '" + pdf + "' -");
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
    boxes[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  ASSERT_EQ(boxes.count("plain") + boxes.count("up") + boxes.count("down") + boxes.count("wide"), 4u) << xml;
  const Box plain = boxes["plain"], up = boxes["up"], down = boxes["down"], wide = boxes["wide"];
  const double full = plain.y1 - plain.y0;
  EXPECT_NEAR(up.y1 - up.y0, full / 2, 0.5);
  EXPECT_NEAR(down.y1 - down.y0, full / 2, 0.5);
  EXPECT_NEAR(up.y0, plain.y0, 1.0);    // the upper half of the cell
  EXPECT_NEAR(down.y1, plain.y1, 1.0);  // the lower half
  EXPECT_NEAR(wide.y1 - wide.y0, full, 0.5);
  // Widths: 10 pitch 7.2 points a character; double width of the 12 pitch
  // still in force (DC2 ends only compressed print on Epson) 12.
  EXPECT_NEAR(plain.x1 - plain.x0, 5 * 7.2, 0.1);
  EXPECT_NEAR(wide.x1 - wide.x0, 4 * 12.0, 0.1);
  // Compressed print at 10 and then at 12 pitch (Epson keeps it under ESC M):
  // 17.14 and 20 characters an inch.
  ASSERT_EQ(boxes.count("smallsmaller"), 1u) << xml;
  const Box small = boxes["smallsmaller"];
  EXPECT_NEAR(small.x1 - small.x0, 5 * 72 / 17.14 + 7 * 3.6, 0.1);
  EXPECT_NEAR(small.y1 - small.y0, full, 0.5);
}

// A face of a font collection is embedded as a font file of its own: the
// monospaced font wrapped into a collection of two comes back out whole
// (fontconfig reads it as the family it was), and damage gives nothing.
TEST_F(PdfRenderTest, AFontCollectionsFaceBecomesAFontFileOfItsOwn) {
  const std::string fontPath = Output("fc-match -f '%{file}' monospace:spacing=mono");
  std::ifstream in(fontPath, std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(font.size(), 12u) << fontPath;
  ASSERT_NE(font.compare(0, 4, "ttcf"), 0);
  auto big = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // Header, two offsets to one table directory whose offsets grow by the header.
  constexpr uint32_t kHeader = 20;
  std::string collection = "ttcf";
  big(collection, 0x00010000);
  big(collection, 2);
  big(collection, kHeader);
  big(collection, kHeader);
  const uint32_t tables = (static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]);
  std::string directory = font.substr(0, 12 + 16 * tables);
  for (uint32_t t = 0; t < tables; ++t) {
    const size_t at = 12 + 16 * t + 8;
    uint32_t offset = 0;
    for (int i = 0; i < 4; ++i) offset = (offset << 8) | static_cast<unsigned char>(directory[at + i]);
    std::string moved;
    big(moved, offset + kHeader);
    directory.replace(at, 4, moved);
  }
  collection += directory + font.substr(directory.size());
  const std::string face = host::FaceOfCollection(collection, 1);
  const std::string path = (dir_ / "face.ttf").string();
  std::ofstream(path, std::ios::binary) << face;
  const std::string family = Output("fc-scan --format '%{family[0]}' '" + fontPath + "'");
  EXPECT_FALSE(family.empty());
  EXPECT_EQ(Output("fc-scan --format '%{family[0]}' '" + path + "'"), family);
  EXPECT_EQ(host::FaceOfCollection(collection, 2), "");
  EXPECT_EQ(host::FaceOfCollection(collection.substr(0, 200), 0), "");
  EXPECT_EQ(host::FaceOfCollection(font, 0), font);  // a font file of its own stays as it is
}

}  // namespace
}  // namespace tvx
