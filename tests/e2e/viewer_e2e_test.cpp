// The file viewer and help through a real terminal: the program, installed
// with a small manual in a temporary directory that is its drive C:, in a
// pseudo-terminal under libvterm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/e2e/vterm_harness.h"
#include "tests/support/pdf_maker.h"
#include "viewer/help_index.h"

namespace tvx::e2e {
namespace {

namespace fs = std::filesystem;
constexpr int kCyan = 3, kBlack = 0, kLightGrey = 7, kGreen = 2;
constexpr int kLongLines = 150000;

struct ViewerE2eTest : ::testing::Test {
  fs::path dir;
  std::unique_ptr<VtSession> s;

  void SetUp() override {
    std::random_device random;
    dir = fs::temp_directory_path() / ("tvx_viewer_e2e_" + std::to_string(random()));
    fs::create_directories(dir);
    fs::copy_file(TVX_VIEWER_PROGRAM, dir / "tarvenix");
    std::string manual;
    for (int i = 1; i <= 3000; ++i) manual += "Manual line " + std::to_string(i) + "\r\n";
    Write("TARVENIX.DOC", manual);
    std::string doc, unix;
    for (int i = 1; i <= 40; ++i) {
      doc += "Document line " + std::to_string(i) + (i == 30 ? " with a Needle in it" : "") + "\r\n";
      unix += "Unix line " + std::to_string(i) + "\n";
    }
    Write("DOC.TXT", doc);
    Write("UNIX.TXT", unix);
    std::string longer;
    for (int i = 1; i <= kLongLines; ++i)
      longer += "Long line " + std::to_string(i) + (i == kLongLines ? " Zebra" : "") + "\n";
    Write("LONG.TXT", longer);
    Write("ACCENTS.TXT",
          "Caf\xC3\xA9 cr\xC3\xA8me, 12,50 \xE2\x82\xAC \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n");  // UTF-8

    Write("REPORT.PDF", test::MakePdf(3));
    Write("BROKEN.PDF", "%PDF-1.4\n1 0 obj\n");  // cut short

    VtOptions o;
    o.argv = {(dir / "tarvenix").string()};
    o.env = {{"TARVENIX_DRIVES", "C=" + dir.string()}, {"HOME", dir.string()}};
    o.workdir = dir.string();
    s = std::make_unique<VtSession>(o);
    ASSERT_TRUE(s->Started()) << s->Error();
    // Past the title screen, which may drop keys typed while it draws
    // (Enter on the main screen's file entries does nothing).
    bool main = false;
    for (int i = 0; i < 8 && !main; ++i) {
      s->Key(VtKey::Enter);
      main = s->WaitForText("Directory List", 500);
    }
    ASSERT_TRUE(main) << s->Screen();
    ASSERT_TRUE(s->WaitForText("DOC.TXT")) << s->Screen();
    s->Settle();
  }
  void TearDown() override {
    s.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  // File menu, View File, on the entry whose name starts with the letter.
  void ViewFile(const std::string& letter) {
    s->Type(letter);
    s->Settle();
    s->Type("f", kVtAlt);
    ASSERT_TRUE(s->WaitForTextAt(3, 4, "View File")) << s->Screen();
    s->Key(VtKey::Enter);
  }
};

TEST_F(ViewerE2eTest, ViewFileShowsADosDocumentAndSearchesIt) {
  ViewFile("D");
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Document line 1 ")) << s->Screen();
  // The first frame may reach the terminal in more than one piece.
  EXPECT_TRUE(s->WaitForTextAt(1, 1, "╔═[F3-Search]")) << s->Row(1);
  EXPECT_TRUE(s->WaitUntil([&] { return s->Row(1).find("[ C:\\DOC.TXT ]") != std::string::npos; })) << s->Row(1);
  EXPECT_TRUE(s->WaitForTextAt(23, 2, "Document line 22 ")) << s->Screen();
  EXPECT_TRUE(s->WaitForTextAt(25, 1, " ↑↓↔ <Ctrl><←→> <PgUp> <PgDn> <Home> <End>  <F2> Wrap  <F3> Search  <Esc> Quit"))
      << s->Screen();
  EXPECT_EQ(s->Bg(2, 2), kCyan);
  EXPECT_EQ(s->Fg(2, 2), kBlack);

  s->Key(VtFunction(3));
  ASSERT_TRUE(s->WaitForTextAt(6, 11, " Enter Search Text: ")) << s->Screen();
  s->Type("needle");
  s->Key(VtKey::Enter);
  // Line 30 is brought into the window, one line below its top.
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Document line 29 ")) << s->Screen();
  // The rows below and the match's colours may come in later pieces.
  EXPECT_TRUE(s->WaitForTextAt(3, 2, "Document line 30 with a Needle in it")) << s->Screen();
  EXPECT_TRUE(s->WaitUntil([&] { return s->Bg(3, 26) == kLightGrey; })) << s->Bg(3, 26);  // the match, in black on grey
  EXPECT_EQ(s->Bg(3, 25), kCyan);

  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitForText("Directory List")) << s->Screen();
  EXPECT_EQ(s->Text(1, 1, 2), "  ");  // the menu bar is back instead of the frame
}

TEST_F(ViewerE2eTest, APdfDocumentShowsItsTextPageByPage) {
  ViewFile("R");
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Page 1 ")) << s->Screen();
  EXPECT_TRUE(s->WaitUntil([&] { return s->Row(1).find("[ C:\\REPORT.PDF ]") != std::string::npos; })) << s->Row(1);
  EXPECT_TRUE(s->WaitUntil([&] { return s->Row(4).find("Document page 1") != std::string::npos; })) << s->Screen();
  EXPECT_TRUE(s->WaitForTextAt(6, 2, "Page 2 ")) << s->Screen();
  EXPECT_TRUE(s->WaitForTextAt(10, 2, "Page 3 ")) << s->Screen();
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitForText("Directory List")) << s->Screen();
  // The text was shown from a file of its own, which is gone.
  EXPECT_TRUE(s->WaitUntil([&] {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename().string().starts_with("VIEW")) return false;
    return true;
  }));

  ViewFile("B");
  ASSERT_TRUE(s->WaitForText(" File Error ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("This PDF document cannot be shown: it is truncated:")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("C:\\BROKEN.PDF")) << s->Screen();
  s->Key(VtKey::Enter);
  ASSERT_TRUE(s->WaitForText("Directory List")) << s->Screen();
}

TEST_F(ViewerE2eTest, AUtf8FileShowsItsAccentsAsItPrints) {
  ViewFile("A");
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Café crème, 12,50 E ┌─┐")) << s->Screen();
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitForText("Directory List"));
}

TEST_F(ViewerE2eTest, ViewFileShowsAUnixFileLineByLine) {
  ViewFile("U");
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Unix line 1 ")) << s->Screen();
  EXPECT_EQ(s->Text(3, 2, 12), "Unix line 2 ");
  s->Key(VtKey::End);
  ASSERT_TRUE(s->WaitForTextAt(23, 2, "Unix line 40 ")) << s->Screen();
  EXPECT_EQ(s->Text(2, 2, 12), "Unix line 19");
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitForText("Directory List"));
}

TEST_F(ViewerE2eTest, ALongFileOpensAtItsEndAndIsSearchedToItsLastLine) {
  ViewFile("L");
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Long line 1 ")) << s->Screen();
  s->Key(VtKey::End);
  ASSERT_TRUE(s->WaitForTextAt(23, 2, "Long line 150000 Zebra ")) << s->Screen();
  EXPECT_EQ(s->Text(2, 2, 17), "Long line 149979 ");
  EXPECT_EQ(s->Text(22, 80, 1), "♦");  // the thumb at the foot of the bar
  s->Key(VtKey::Home);
  ASSERT_TRUE(s->WaitForTextAt(2, 2, "Long line 1 ")) << s->Screen();
  s->Key(VtFunction(3));
  ASSERT_TRUE(s->WaitForTextAt(6, 11, " Enter Search Text: ")) << s->Screen();
  s->Type("zebra");
  s->Key(VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(23, 2, "Long line 150000 Zebra ")) << s->Screen();
  EXPECT_EQ(s->Text(2, 2, 17), "Long line 149979 ");
  EXPECT_EQ(s->Bg(23, 19), kLightGrey);  // the match
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitForText("Directory List")) << s->Screen();
}

TEST_F(ViewerE2eTest, F1AndShiftF1OpenTheManualAtTheMainScreenSections) {
  // The main screen's How to and Reference lines (context 1).
  const std::string howTo = std::to_string(HelpTopicTable[2]), reference = std::to_string(HelpTopicTable[1]);
  const std::string below = std::to_string(HelpTopicTable[1] + 1);
  s->Key(VtKey::F1);
  ASSERT_TRUE(s->WaitForTextAt(7, 9, "Manual line " + howTo + " ")) << s->Screen();
  EXPECT_EQ(s->Text(6, 51, 20), "[Top Line# = " + howTo + std::string(6 - howTo.size(), ' ') + "]");
  EXPECT_EQ(s->Bg(7, 9), kGreen);
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Text(7, 9, 11) != "Manual line"; })) << s->Screen();
  EXPECT_TRUE(fs::exists(dir / "HELP.NDX"));
  s->Settle();  // keys typed while help closes are dropped with the mouse release

  s->Key(VtKey::F1, kVtShift);
  ASSERT_TRUE(s->WaitForTextAt(7, 9, "Manual line " + reference + " ")) << s->Screen();
  s->Key(VtKey::Down);
  ASSERT_TRUE(s->WaitForTextAt(7, 9, "Manual line " + below + " ")) << s->Screen();
  EXPECT_EQ(s->Text(6, 64, 6), below + std::string(6 - below.size(), ' '));
  s->Key(VtKey::Esc);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Text(7, 9, 11) != "Manual line"; })) << s->Screen();
  s->Settle();

  // Shift+F1 as the Linux console and rxvt send it: F11's code.
  s->Send("\x1b[23~");
  ASSERT_TRUE(s->WaitForTextAt(7, 9, "Manual line " + reference + " ")) << s->Screen();
  s->Key(VtKey::Esc);
}

}  // namespace
}  // namespace tvx::e2e

namespace tvx::e2e {
namespace {

TEST_F(ViewerE2eTest, AFileThatCannotBeOpenedIsExplained) {
  fs::remove(dir / "UNIX.TXT");  // gone since the list was read
  ViewFile("U");
  ASSERT_TRUE(s->WaitForText(" File Error ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("This file could not be opened: File not found.")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("C:\\UNIX.TXT")) << s->Screen();
  s->Key(VtKey::Enter);
  EXPECT_TRUE(s->WaitForText("Directory List")) << s->Screen();
}

}  // namespace
}  // namespace tvx::e2e
