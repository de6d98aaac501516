// The real tarvenix program in a pseudo-terminal under libvterm: the title
// screen, the main screen, the list arguments window, directory and drive
// changes, and leaving with the terminal given back and the settings saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "settings/settings_record.h"
#include "tests/e2e/vterm_harness.h"
#include "tests/host/temp_dir.h"

namespace tvx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kGrey = 7, kWhite = 15;

// A program directory with its own copy of the program (the settings are
// saved only beside the program file), and a documents drive.
struct Installation {
  test::TempDir dir;
  fs::path program = dir.Path() / "prog" / "tarvenix";
  Installation() {
    fs::create_directories(dir.Path() / "prog");
    fs::copy_file(TVX_TARVENIX, program);
    fs::permissions(program, fs::perms::owner_all);
    dir.MakeDir("docs/LETTERS");
    dir.Write("docs/notes.txt", "Some notes\r\n");
    dir.Write("docs/SETUP.EXE", "MZ");
  }
  VtOptions Options() const {
    VtOptions o;
    o.argv = {program.string()};
    o.env = {{"TARVENIX_DRIVES", "C=" + (dir.Path() / "docs").string() + ",D=" + (dir.Path() / "prog").string()},
             {"SHELL", "/bin/sh"}};
    o.workdir = (dir.Path() / "docs").string();
    return o;
  }
};

TEST(ProgramE2eTest, TitleMainScreenListArgumentsDrivesAndExit) {
  Installation inst;
  VtSession s(inst.Options());
  ASSERT_TRUE(s.Started()) << s.Error();

  // The title screen: the open book, its texts and the prompt.
  ASSERT_TRUE(s.WaitForText("(Click either Mouse button, or press <ENTER> to Continue....)"));
  s.Settle();
  EXPECT_TRUE(s.AltScreen());
  EXPECT_EQ(s.Text(5, 6, 4), "┌───");
  EXPECT_EQ(s.Text(7, 12, 19), "  T A R V E N I X !");
  EXPECT_EQ(s.Text(9, 12, 18), "     Version 1.0.0");
  EXPECT_EQ(s.Text(23, 6, 3), "╘══");
  EXPECT_EQ(s.Fg(7, 14), kWhite);
  EXPECT_EQ(s.Bg(7, 14), kBlue);
  EXPECT_EQ(s.Fg(12, 20), kGrey);
  EXPECT_EQ(s.Bg(12, 20), kBlue);
  EXPECT_EQ(s.Text(24, 11, 6), "(Click");

  // The main screen.
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();
  EXPECT_EQ(s.Text(1, 4, 4), "File");
  EXPECT_EQ(s.Bg(1, 4), kCyan);
  EXPECT_EQ(s.Fg(1, 4), kBlack);
  EXPECT_EQ(s.Text(1, 65, 1), "║");
  EXPECT_EQ(s.Text(1, 70, 1), ":");  // the clock
  EXPECT_TRUE(s.Text(1, 76, 3) == " am" || s.Text(1, 76, 3) == " pm") << s.Text(1, 68, 11);
  EXPECT_EQ(s.Text(2, 1, 3), "┌──");
  EXPECT_EQ(s.Fg(2, 1), kCyan);
  EXPECT_EQ(s.Bg(2, 1), kBlue);
  EXPECT_EQ(s.Text(3, 2, 14), " Drive:  C  D ");
  EXPECT_EQ(s.Text(3, 16, 3), "░░░");
  EXPECT_EQ(s.Bg(3, 2), kGrey);
  EXPECT_EQ(s.Fg(3, 2), kBlack);
  EXPECT_EQ(s.Bg(3, 11), kBlack);  // the current drive
  EXPECT_EQ(s.Fg(3, 11), kGrey);
  EXPECT_EQ(s.Text(5, 2, 19), "  Path:  C:\\LETTERS");
  EXPECT_EQ(s.Text(8, 5, 34), "LETTERS             <Subdirectory>");
  EXPECT_EQ(s.Bg(8, 5), kRed);  // the highlight
  EXPECT_EQ(s.Text(9, 5, 9), "NOTES.TXT");
  EXPECT_EQ(s.Text(9, 30, 5), "N...A");
  EXPECT_EQ(s.Bg(9, 5), kCyan);
  EXPECT_EQ(s.Text(10, 27, 7), " 1 of 2");  // SETUP.EXE is left out
  ASSERT_TRUE(s.WaitForTextAt(25, 1, " <Ctrl>+letter: Drive. <Alt>+letter or <F10>: Menus.", 5000));
  EXPECT_EQ(s.Bg(25, 1), kCyan);

  // The Directory List Arguments window from the File menu: left by Esc
  // (and YES), then opened again and left by OK.
  s.Type("f", kVtAlt);
  ASSERT_TRUE(s.WaitForText("Directory List Arguments..."));
  s.Type("d");
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 25, " Directory List Arguments "));
  s.Settle();
  EXPECT_EQ(s.Text(8, 12, 34), "1.     Directory List Argument #1:");
  EXPECT_EQ(s.Text(8, 56, 3), "*.*");
  EXPECT_EQ(s.Bg(8, 56), kGrey);
  EXPECT_EQ(s.Fg(8, 56), kRed);
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Cancel without Saving???"));
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Type("f", kVtAlt);
  ASSERT_TRUE(s.WaitForText("Directory List Arguments..."));
  s.Type("d");
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 25, " Directory List Arguments "));
  s.Key(VtKey::End);
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));

  // Enter on the subdirectory, then a drive by Ctrl+letter and one by a click.
  s.Key(VtKey::Home);
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(8, 5, "..                <Parent Directory>"));
  EXPECT_TRUE(s.WaitForTextAt(5, 10, " C:\\LETTERS\\.. "));
  s.Type("d", kVtCtrl);
  ASSERT_TRUE(s.WaitForTextAt(5, 10, " D:\\tarvenix "));
  EXPECT_TRUE(s.WaitUntil([&] { return s.Bg(3, 14) == kBlack && s.Bg(3, 11) == kGrey; }));
  // A click as a hand makes it: the button held for a moment.
  s.MouseMove(3, 11);
  s.MouseButton(VtButton::Left, true);
  s.Pump(80);
  s.MouseButton(VtButton::Left, false);
  ASSERT_TRUE(s.WaitForTextAt(5, 10, " C:\\LETTERS\\.. "));

  // Esc and OK leave the program.
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_FALSE(s.MouseEnabled());
  EXPECT_TRUE(s.CursorVisible());
  ASSERT_TRUE(fs::exists(inst.dir.Path() / "prog" / "TARVENIX.PRM"));
  EXPECT_EQ(fs::file_size(inst.dir.Path() / "prog" / "TARVENIX.PRM"), 157u);
}

TEST(ProgramE2eTest, UsageAndVersionDoNotTakeTheScreen) {
  Installation inst;
  VtOptions o = inst.Options();
  o.argv.push_back("?");
  VtSession help(o);
  ASSERT_TRUE(help.Started()) << help.Error();
  ASSERT_TRUE(help.WaitForText("The start-up flags for Tarvenix! are as follows:"));
  int code = -1;
  ASSERT_TRUE(help.WaitExit(code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(help.AltScreen());
  EXPECT_EQ(help.Text(24, 1, 30), "    ?        Will display this");
  EXPECT_EQ(help.Screen().find("TARVENIX_DRIVES"), std::string::npos);

  // --help goes on with the Linux environment and this copy's files.
  o.argv.back() = "--help";
  VtSession linuxHelp(o);
  ASSERT_TRUE(linuxHelp.WaitForText("See also: man tarvenix"));
  ASSERT_TRUE(linuxHelp.WaitExit(code));
  EXPECT_EQ(code, 0);
  const std::string shown = linuxHelp.Screen();
  for (const char* text : {"Will display this screen.", "TARVENIX_DRIVES", "TARVENIX_LPT1 .. TARVENIX_LPT3",
                           "TARVENIX_LPT_TIMEOUT", "(a portable copy: the program keeps its files beside itself)"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
  EXPECT_NE(shown.find("settings          " + (inst.dir.Path() / "prog" / "TARVENIX.PRM").string()), std::string::npos)
      << shown;

  o.argv.back() = "--version";
  VtSession version(o);
  ASSERT_TRUE(version.WaitForText("tarvenix 1.0.0"));
  ASSERT_TRUE(version.WaitExit(code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs::exists(inst.dir.Path() / "prog" / "TARVENIX.PRM"));
}

TEST(ProgramE2eTest, DosShellRunsTheShellAndComesBack) {
  Installation inst;
  VtSession s(inst.Options());
  ASSERT_TRUE(s.WaitForText("(Click either Mouse button"));
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Type("f", kVtAlt);
  ASSERT_TRUE(s.WaitForText("Dos Shell"));
  s.Type("s");
  s.Key(VtKey::Enter);
  // The terminal is handed over (the main screen left), then the banner.
  ASSERT_TRUE(s.WaitUntil([&] { return !s.AltScreen(); }));
  ASSERT_TRUE(s.WaitForTextAt(1, 1, "Type EXIT to return to Tarvenix"));
  EXPECT_EQ(s.Fg(1, 1), kWhite);
  // The user deletes a file in the shell and leaves it.
  s.Type("rm notes.txt; exit\r");
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List ", 5000));
  EXPECT_TRUE(s.AltScreen());
  EXPECT_TRUE(s.WaitForTextAt(9, 27, " 1 of 1"));
  EXPECT_EQ(s.Screen().find("NOTES.TXT"), std::string::npos);
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000));
  EXPECT_EQ(code, 0);
}

// The " Please be Patient.... " box reaches the terminal before a directory
// is read, however soon after the last frame the read starts.
TEST(ProgramE2eTest, ThePatienceBoxIsShownWhileADirectoryIsRead) {
  Installation inst;
  for (int i = 0; i < 3000; ++i) {
    inst.dir.Write("docs/LETTERS/L" + std::to_string(i) + ".TXT", "x");
    inst.dir.Write("prog/P" + std::to_string(i) + ".TXT", "x");
  }
  VtSession s(inst.Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue....)"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();
  // Into LETTERS, and to drive D and back to C, where the drive line has
  // just been drawn when the read starts.
  const char* const paths[] = {"C:\\LETTERS\\..", "D:\\", "C:\\LETTERS\\.."};
  for (const char* path : paths) {
    const size_t before = s.Output().size();
    if (path[0] == 'D')
      s.Type("d", kVtCtrl);
    else if (before > 0 && s.Text(5, 11, 1) == "D")
      s.Type("c", kVtCtrl);
    else
      s.Key(VtKey::Enter);
    ASSERT_TRUE(s.WaitForTextAt(5, 11, path, 10000)) << path;
    s.Settle();
    EXPECT_NE(s.Output().find(" Please be Patient.... ", before), std::string::npos) << path;
  }
}

// A monochrome terminal with colour attributes forced (/C): attributes that
// look alike there must not send a bare reset, which would turn reverse and
// bold off while the renderer thinks them on.
TEST(ProgramE2eTest, AMonochromeTerminalGetsNoStrayResets) {
  Installation inst;
  VtOptions o = inst.Options();
  o.term = "vt100";
  o.argv.push_back("/C");
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue....)"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();
  EXPECT_TRUE(s.CellAt(1, 4).reverse);    // the menu bar's "File"
  EXPECT_FALSE(s.CellAt(3, 11).reverse);  // the current drive
  EXPECT_TRUE(s.CellAt(3, 14).reverse);   // the other drive
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
  s.Settle();
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000));
  EXPECT_EQ(s.Output().find("\x1b[m"), std::string::npos);
}

// With the colour scheme forced (/C) on a terminal without colours, the
// highlight bar still stands out from the lines beside it.
TEST(ProgramE2eTest, TheHighlightShowsOnAMonochromeTerminal) {
  for (bool noColor : {false, true}) {
    SCOPED_TRACE(noColor ? "NO_COLOR" : "TERM=vt100");
    Installation inst;
    VtOptions o = inst.Options();
    if (noColor)
      o.env.push_back({"NO_COLOR", "1"});
    else
      o.term = "vt100";
    o.argv.push_back("/C");
    VtSession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText("to Continue....)"));
    s.Settle();
    s.Key(VtKey::Enter);
    ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
    s.Settle();
    // Row 8 holds the selected entry, row 9 the next one.
    EXPECT_NE(s.CellAt(8, 5).reverse, s.CellAt(9, 5).reverse) << s.Screen();
    // And in a pull-down menu, the selected item against the others.
    s.Type("f", kVtAlt);
    ASSERT_TRUE(s.WaitForTextAt(3, 4, "View File"));
    s.Settle();
    EXPECT_NE(s.CellAt(3, 5).reverse, s.CellAt(4, 5).reverse) << s.Screen();
    s.Key(VtKey::Esc);
    s.Settle();
    s.Key(VtKey::Esc);
    ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
    s.Settle();
    s.Key(VtKey::Enter);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code, 5000));
  }
}

// A TARVENIX_DRIVES that names no drive is said once, in a box after the
// title screen, in the words tarvenix-batch uses; Enter goes on to the main
// screen with the default drives. A value too long for the screen ends its
// box with "...".
TEST(ProgramE2eTest, ATarvenixDrivesThatNamesNoDriveIsSaidAfterTheTitleScreen) {
  std::string many;
  for (int i = 0; i < 60; ++i) many += "DOCS" + std::to_string(i) + "=/tmp,";
  struct Case {
    std::string value;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CC=/tmp",
       {"TARVENIX_DRIVES: \"CC=/tmp\" names no drive (write", "LETTER=DIRECTORY, such as C=/srv/docs); C: is the root",
        "directory and D: on the mounted volumes"}},
      {many, {"TARVENIX_DRIVES: \"DOCS0=/tmp\", \"DOCS1=/tmp\", \"DOCS2=/tmp\",", "║ ...  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Installation inst;
    VtOptions o = inst.Options();
    o.env[0] = {"TARVENIX_DRIVES", c.value};
    VtSession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText("to Continue....)"));
    s.Settle();
    EXPECT_EQ(s.Screen().find(" Drives "), std::string::npos) << s.Screen();  // not over the title screen
    s.Key(VtKey::Enter);
    ASSERT_TRUE(s.WaitForText("═ Drives ═")) << s.Screen();
    s.Settle();
    const std::string box = s.Screen();
    for (const std::string& line : c.lines) EXPECT_NE(box.find(line), std::string::npos) << line << "\n" << box;
    s.Key(VtKey::Enter);
    ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List ")) << s.Screen();
    s.Settle();
    const std::string main = s.Screen();
    EXPECT_EQ(main.find("names no drive"), std::string::npos) << main;
    EXPECT_NE(main.find("DOCS"), std::string::npos) << main;  // C: is the root, the start in docs
    s.Key(VtKey::Esc);
    ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
    s.Settle();
    s.Key(VtKey::Enter);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code, 5000));
    EXPECT_EQ(code, 0);
  }
}

// A document named on the command line: the program starts in its
// directory with it highlighted, and the "/T" and "/D" inside the path are
// not read as flags; a flag elsewhere on the line still counts.
TEST(ProgramE2eTest, ADocumentNamedOnTheCommandLineIsHighlighted) {
  Installation inst;
  inst.dir.MakeDir("docs/Taxes/Drafts");
  inst.dir.Write("docs/Taxes/Drafts/a.txt", "a\r\n");
  const fs::path letter = inst.dir.Write("docs/Taxes/Drafts/letter.txt", "Dear Sir\r\n");
  inst.dir.Write("docs/Taxes/Drafts/z.txt", "z\r\n");
  VtOptions o = inst.Options();
  o.argv.push_back(letter.string());
  o.argv.push_back("/i");
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue....)"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  EXPECT_TRUE(s.WaitForTextAt(5, 11, "C:\\TAXES\\DRAFTS\\letter.txt ")) << s.Row(5);
  EXPECT_TRUE(s.WaitForText(" 3 of 4 ")) << s.Screen();  // "..", A.TXT, LETTER.TXT, Z.TXT
  EXPECT_EQ(s.Text(3, 2, 14), " Drive:  C  D ");         // no drive hidden by "/D"RAFTS
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
  s.Settle();
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000));
  // Nothing of the path reached the settings: no Tandy display from "/T"AXES.
  const std::string prm = test::ReadAll(inst.program.parent_path() / "TARVENIX.PRM");
  ASSERT_EQ(prm.size(), 157u);
  SettingsRecord record;
  record.FromBytes(std::span(reinterpret_cast<const uint8_t*>(prm.data()), prm.size()));
  EXPECT_EQ(record.TandyMonitor, 0);
  for (char c : record.IgnoredDrives) EXPECT_FALSE(c >= 'A' && c <= 'Z') << "drive " << c << " ignored";
}

// Ctrl+I and Ctrl+M reach as Tab and Enter on most terminals; where the
// kitty keyboard protocol is active they are keys of their own and pick
// drives I and M, however quickly Ctrl is let go again.
TEST(ProgramE2eTest, CtrlIAndCtrlMPickDrivesWhereTheKittyProtocolTellsThemApart) {
  Installation inst;
  inst.dir.MakeDir("idrive");
  inst.dir.MakeDir("mdrive");
  VtOptions o = inst.Options();
  o.env[0].second += ",I=" + (inst.dir.Path() / "idrive").string() + ",M=" + (inst.dir.Path() / "mdrive").string();
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue....)"));
  s.Send("\x1b[?0u");  // the answer a kitty-protocol terminal gives
  s.Settle();
  s.Send("\x1b[13u");  // Enter
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();
  struct Case {
    const char* keys;
    const char* path;
  } cases[] = {
      {"\x1b[57442;5u\x1b[105;5u\x1b[105;5:3u\x1b[57442;1:3u", " I:\\ "},       // Ctrl+I, all in one read
      {"\x1b[57442;5u\x1b[109;5u\x1b[109;5:3u\x1b[57442;1:3u", " M:\\ "},       // Ctrl+M
      {"\x1b[57442;5u\x1b[99;5u\x1b[99;5:3u\x1b[57442;1:3u", " C:\\LETTERS "},  // and Ctrl+C back
      {"\x1b[9u", " C:\\LETTERS "},                                             // Tab alone picks no drive
  };
  for (const Case& c : cases) {
    s.Send(c.keys);
    EXPECT_TRUE(s.WaitForTextAt(5, 10, c.path)) << c.path << "\n" << s.Row(5);
    s.Settle();
  }
}

// On the Linux console F1 is ESC [ [ A: it asks for help (here the manual is
// missing, so the " Help Error " box answers) and its "A" never reaches the
// list, which would jump to A.TXT.
TEST(ProgramE2eTest, TheLinuxConsolesF1AsksForHelp) {
  Installation inst;
  inst.dir.Write("docs/A.TXT", "a\r\n");
  VtOptions o = inst.Options();
  o.term = "linux";
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue....)"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();
  s.Send("\x1b[[A");
  EXPECT_TRUE(s.WaitForText(" Help Error ")) << s.Screen();
  EXPECT_EQ(s.Text(5, 11, 10), "C:\\LETTERS") << s.Row(5);
}

// At 80x24, the size most terminals open at, the program is fully usable:
// row 24 shows the bottom frame line with the status line's text over it
// (the banner, the key hints, each window's hints), and a row 24 with text
// of its own (the title screen's prompt) keeps it. The terminal is asked
// once to grow to 80x25.
TEST(ProgramE2eTest, EightyByTwentyFourIsFullyUsable) {
  Installation inst;
  VtOptions o = inst.Options();
  o.rows = 24;
  VtSession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForTextAt(24, 11, "(Click either Mouse button, or press <ENTER> to Continue....)"));
  EXPECT_EQ(s.Output().find("\x1b[8;25;80t"), s.Output().rfind("\x1b[8;25;80t"));
  EXPECT_NE(s.Output().find("\x1b[8;25;80t"), std::string::npos);
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  EXPECT_TRUE(s.WaitForTextAt(24, 1, "└<Ctrl>+letter: Drive.", 6000)) << s.Row(24);
  EXPECT_EQ(s.Text(24, 80, 1), "┘");
  EXPECT_EQ(s.Fg(24, 2), kBlack);
  EXPECT_EQ(s.Bg(24, 2), kCyan);

  // A menu.
  s.Type("f", kVtAlt);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "View File"));
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("View File") == std::string::npos; }));
  s.Settle();

  // A settings window, with its key hints on row 24.
  s.Type("o", kVtAlt);
  ASSERT_TRUE(s.WaitForText("Set Page Layout..."));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(5, 30, " Set Page Layout "));
  s.Settle();
  EXPECT_NE(s.Row(24).find("<Enter> or <Space> to Select"), std::string::npos) << s.Row(24);
  // The Top Margin list (unlocked by Reformat) reaches row 24: its bottom
  // frame stays whole. The window opens on OK; Down goes round to row 1.
  s.Key(VtKey::Down);
  s.Settle();
  s.Key(VtKey::Enter);
  s.Settle();
  for (int i = 0; i < 5; ++i) {
    s.Key(VtKey::Down);
    s.Settle();
  }
  s.Key(VtKey::Enter);
  s.Settle();
  ASSERT_TRUE(s.WaitForText(" Top Margin ")) << s.Screen();
  EXPECT_EQ(s.Text(24, 60, 17), "╚═══════════════╝") << s.Row(24);
  EXPECT_EQ(s.Row(24).find("<"), std::string::npos) << s.Row(24);  // the hint waits
  s.Key(VtKey::Esc);
  s.Settle();
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Cancel without Saving???"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();

  // The viewer, on notes.txt (the entry after LETTERS and SETUP.EXE's place).
  s.Key(VtKey::End);
  s.Settle();
  ASSERT_TRUE(s.WaitForTextAt(5, 11, "C:\\notes.txt")) << s.Row(5);
  s.Type("f", kVtAlt);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "View File"));
  s.Settle();
  s.Key(VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(2, 2, "Some notes")) << s.Screen();
  s.Settle();
  // The horizontal scroll bar keeps row 24.
  EXPECT_EQ(s.Text(24, 1, 3), "╚←♦") << s.Row(24);
  EXPECT_EQ(s.Text(24, 79, 2), "→╝") << s.Row(24);
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  s.Settle();

  // Esc and OK leave, the terminal given back and the settings saved.
  s.Key(VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
  s.Settle();
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.LineMode());
  EXPECT_TRUE(fs::exists(inst.program.parent_path() / "TARVENIX.PRM"));
}

// Below 80x24 the notice says how to leave; Esc and Ctrl+C leave at once
// with the terminal restored and nothing saved.
TEST(ProgramE2eTest, BelowEightyByTwentyFourEscOrCtrlCLeaves) {
  for (const char* leave : {"\x1b", "\x03"}) {
    Installation inst;
    VtOptions o = inst.Options();
    o.rows = 20;
    o.cols = 70;
    VtSession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText("Tarvenix needs 80 x 24 characters,"));
    EXPECT_TRUE(s.WaitForText("this one has 70 x 20."));
    EXPECT_TRUE(s.WaitForText("Press Esc or Ctrl+C to leave."));
    s.Send(leave);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code, 5000)) << s.Screen();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.MouseEnabled());
    EXPECT_TRUE(s.LineMode());
    EXPECT_FALSE(fs::exists(inst.program.parent_path() / "TARVENIX.PRM"));
  }
}

// A terminal that goes away without the hang-up signal reaching the program
// (it is blocked, as for a program outside the foreground process group):
// the program sees its reads fail and ends at once, in every screen, as the
// signal would have ended it, without spinning and without saving settings.
TEST(ProgramE2eTest, ATerminalThatGoesAwayEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(VtSession&)> reach;
  };
  const Case cases[] = {
      {"title screen", [](VtSession& s) { ASSERT_TRUE(s.WaitForText("to Continue....)")); }},
      {"main screen",
       [](VtSession& s) {
         ASSERT_TRUE(s.WaitForText("to Continue....)"));
         s.Settle();
         s.Key(VtKey::Enter);
         ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
       }},
      {"pull-down menu",
       [](VtSession& s) {
         ASSERT_TRUE(s.WaitForText("to Continue....)"));
         s.Settle();
         s.Key(VtKey::Enter);
         ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
         s.Settle();
         s.Type("f", kVtAlt);
         ASSERT_TRUE(s.WaitForText("View File"));
       }},
  };
  for (const Case& c : cases) {
    Installation inst;
    VtOptions o = inst.Options();
    o.blockHangupSignal = true;
    VtSession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    c.reach(s);
    if (::testing::Test::HasFatalFailure()) return;
    s.Settle();
    const double cpuBefore = s.CpuSeconds();
    s.CloseTerminal();
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code, 5000)) << c.name << ": still running after the terminal went away";
    EXPECT_EQ(code, 128 + 1) << c.name;
    EXPECT_LT(s.CpuSeconds() - cpuBefore, 0.5) << c.name;
    EXPECT_FALSE(fs::exists(inst.program.parent_path() / "TARVENIX.PRM")) << c.name;
  }
}

}  // namespace
}  // namespace tvx::e2e
