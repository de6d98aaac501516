/*
 * Runs the help system against a scripted console and a test drive, and checks which manual line
 * comes up, how the screen looks and what lands in the index file. Input is queued on the backend
 * before the call that consumes it, because a help window or box returns only once a key or click
 * closes it; snapshots queued in between keep the screen of that moment for later checks. The
 * manual's lines carry their own numbers, so a displayed row can be compared directly with
 * HelpTopicLine. Start installs no manual, which leaves tests free to provoke the Help Error box
 * or the disabled menu.
 */
#include "viewer/help.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/viewer/viewer_fixture.h"
#include "ui/help_contexts.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "viewer/help_index.h"

namespace tvx {
namespace {

using test::DumpAttrs;
using test::RowText;

// Takes a string because a box-drawing glyph is several bytes in UTF-8, which std::string's fill
// constructor cannot repeat.
std::string Rep(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

std::string Manual(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Manual line " + std::to_string(i) + "\r\n";
  return text;
}

// Holds the collaborators a HelpSystem needs. A test may change programDir first, but must call
// Start before it uses help.
struct HelpTest : test::ViewerTest {
  ListWindow windows{con, colours};
  Menus menuBar{con, colours};
  std::string programDir = "C:\\TVX";
  ProgramLocations locations;
  // Declared after the windows, menus and locations it is built with, since members are destroyed
  // in reverse order and help therefore goes first.
  std::unique_ptr<HelpSystem> help;
  // Screen flag changes in the order they were reported, so a test can check the sequence as well
  // as the values.
  std::vector<std::pair<int, bool>> flags;

  // Reads programDir only here, so a test that changes it has to call Start again. All the
  // directories are the same one, which puts the manual and its index side by side.
  void Start() {
    locations = {programDir + "\\TARVENIX", programDir, programDir, programDir, programDir};
    help = std::make_unique<HelpSystem>(con, files, colours, windows, menuBar, locations);
    help->SetScreenFlag = [this](int flag, bool on) { flags.emplace_back(flag, on); };
  }
  void InstallManual(int lines = 3000) { drive.Write("TVX/TARVENIX.DOC", Manual(lines)); }
  // The first manual line the help window shows.
  static std::string FirstShown(const Display& d) { return RowText(d, 7, 9, 72); }
  // Padded to 64 characters, the width of columns 9 to 72 that FirstShown reads; without the
  // padding the comparison would fail on trailing blanks.
  static std::string Shows(int line) {
    std::string s = "Manual line " + std::to_string(line);
    s.resize(64, ' ');
    return s;
  }
  // at() throws when the script took fewer snapshots than the test expects, instead of reading
  // past the end.
  const Display& Snap(size_t i) const { return backend.snaps.at(i); }
};

TEST_F(HelpTest, FirstHelpBuildsTheIndexAndOpensAtTheTopicLine) {
  InstallManual();
  Start();
  windows.StatusLine(" banner");
  // Taken after the banner is drawn, so the comparison at the end covers the status line as well
  // as the area under the window.
  const Display before = con.Screen();
  // The message is gone by the time the window is up, so the snapshot cannot show it; the backend
  // has to look out for it while the index is being built.
  backend.watchText = "Creating Index";
  backend.Snap().Key("\x1b");
  help->ShowHelp(1);
  EXPECT_TRUE(backend.watchSeen);
  const Display& d = Snap(0);
  const std::string top = std::to_string(HelpTopicLine(kHelpMainScreen));
  // The line number sits in a field of six characters, so the frame after it keeps its place
  // whatever the number of digits.
  EXPECT_EQ(RowText(d, 6, 8, 73), "╔═[F3-Search]" + Rep("═", 15) + "[ HELP ]═══════[Top Line# = " + top +
                                      std::string(6 - top.size(), ' ') + "]══╗");
  EXPECT_EQ(FirstShown(d), Shows(HelpTopicLine(kHelpMainScreen)));
  // The text area runs from row 7 to row 21, 15 rows, so the last one is 14 lines below the topic
  // line.
  EXPECT_EQ(RowText(d, 21, 9, 72), Shows(HelpTopicLine(kHelpMainScreen) + 14));
  EXPECT_EQ(RowText(d, 22, 8, 10), "╚←♦");
  EXPECT_EQ(d.At(7, 9).attr, 0x20);
  EXPECT_EQ(RowText(d, 25, 1, 30), " ↑↓↔, <Ctrl><←→>, <PgUp>, <PgD");
  EXPECT_EQ(con.Screen(), before);  // window and status line put back
  EXPECT_EQ(flags, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {4, true}, {3, false}}));

  // 2 + 4 x (3,000 lines + 1) bytes, little-endian.
  const std::string ndx = drive.Read("TVX/HELP.NDX");
  ASSERT_EQ(ndx.size(), 12006u);
  EXPECT_EQ(ndx.substr(0, 10), std::string("\xB9\x0B\x01\x00\x00\x00\x10\x00\x00\x00", 10));
  const uint32_t end = static_cast<uint32_t>(Manual(3000).size()) + 1;  // just past the last line
  // The last entry begins at 2 + 4 x 3000 = 12002. The masks and shifts spell it out low byte
  // first, whatever the byte order of the machine running the test.
  EXPECT_EQ(ndx.substr(12002), (std::string{static_cast<char>(end & 0xFF), static_cast<char>(end >> 8 & 0xFF),
                                            static_cast<char>(end >> 16 & 0xFF), static_cast<char>(end >> 24)}));
}

TEST_F(HelpTest, LaterHelpReadsTheIndexFileAndAStaleOneIsBuiltAgain) {
  InstallManual();
  Start();
  backend.Snap().Key("\x1b");
  help->ShowHelp(-1);  // builds help.ndx
  const std::string built = drive.Read("TVX/HELP.NDX");
  // Set only after the first build, so the check below tells whether the second call built the
  // index again.
  backend.watchText = "Creating Index";
  backend.Snap().Key("\x1b");
  help->ShowHelp(0);
  EXPECT_FALSE(backend.watchSeen);
  EXPECT_EQ(FirstShown(Snap(0)), Shows(HelpTopicLine(-kHelpMainScreen)));
  // Snap(1) because the snapshots of both calls are still in the list.
  EXPECT_EQ(FirstShown(Snap(1)), Shows(HelpTopicLine(kHelpUsingHelp)));

  // Left from another manual of the same size: its offsets are not this
  // manual's line starts, so it is built again instead of showing wrong lines.
  struct Case {
    const char* what;
    std::string ndx;
  };
  // Same count and same 12006 bytes as the right index, so size alone cannot expose it. The low
  // bytes run 1, 4, 7 up to 238 and start over every 80 entries, while this manual's second line
  // starts at 16.
  std::string otherManual("\xB9\x0B", 2);
  for (int i = 0; i < 3001; ++i)
    otherManual += std::string(1, static_cast<char>(1 + 3 * (i % 80))) + std::string(3, '\0');
  // The second case is too short even for the two-byte count. The third agrees with itself: its
  // count is 0x0BB8 = 3000 and 3000 entries follow, and only the end entry is missing.
  const Case cases[] = {{"another manual's", otherManual},
                        {"cut short", built.substr(0, 1)},
                        {"one entry short", "\xB8\x0B" + built.substr(2, built.size() - 6)}};
  for (const Case& c : cases) {
    drive.Write("TVX/HELP.NDX", c.ndx);
    // Cleared for each case; otherwise a rebuild seen in the case before would satisfy the check.
    backend.watchSeen = false;
    backend.snaps.clear();
    backend.Snap().Key("\x1b");
    help->ShowHelp(1);
    EXPECT_TRUE(backend.watchSeen) << c.what;
    EXPECT_EQ(FirstShown(Snap(0)), Shows(HelpTopicLine(kHelpMainScreen))) << c.what;
    EXPECT_TRUE(drive.Read("TVX/HELP.NDX") == built) << c.what;
  }
  // A link at the index's name is replaced by the index, its target kept.
  drive.Write("victim", "keep me");
  // The index of the last case has to go first, as create_symlink fails on a name that exists.
  std::filesystem::remove(drive.Path("TVX/HELP.NDX"));
  std::filesystem::create_symlink(drive.Path("victim"), drive.Path("TVX/HELP.NDX"));
  backend.Snap().Key("\x1b");
  help->ShowHelp(1);
  EXPECT_EQ(drive.Read("victim"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(drive.Path("TVX/HELP.NDX")));
  EXPECT_TRUE(drive.Read("TVX/HELP.NDX") == built);
}

TEST_F(HelpTest, HelpErrorBoxTellsWhereTheManualBelongs) {
  programDir = "C:\\USR\\LOCAL\\LIB\\TARVENIX";
  Start();
  const Display before = con.Screen();
  backend.Wait(2.0).Snap().Key("\r");  // the chime plays first
  help->ShowHelp(1);
  EXPECT_FALSE(backend.sounds.empty());  // the chime
  const Display& d = Snap(0);
  // The frame spans columns 12 to 67, which leaves 54 characters inside; the text starts after one
  // blank.
  auto inner = [](const std::string& text) {
    std::string s = " " + text;
    s.resize(54, ' ');
    return "║" + s + "║";
  };
  EXPECT_EQ(RowText(d, 10, 12, 67), "╔" + Rep("═", 21) + " Help Error " + Rep("═", 21) + "╗");
  EXPECT_EQ(RowText(d, 11, 12, 67), inner("         The file TARVENIX.DOC was not found."));
  EXPECT_EQ(RowText(d, 12, 12, 67), "║ " + Rep("─", 52) + " ║");
  EXPECT_EQ(RowText(d, 13, 12, 67), inner("     You will need to restore that file to the"));
  // Centred in 52 columns, rounding down: the path has 25 characters, so (52 - 25) / 2 = 13 blanks
  // go before it.
  EXPECT_EQ(RowText(d, 14, 12, 67), inner(std::string(13, ' ') + "C:\\USR\\LOCAL\\LIB\\TARVENIX"));
  EXPECT_EQ(RowText(d, 15, 12, 67), inner("subdirectory in order for the Help function to work."));
  EXPECT_EQ(RowText(d, 16, 12, 67), "╠" + Rep("═", 54) + "╣");
  EXPECT_EQ(RowText(d, 17, 12, 67), inner("                   OK [Enter Key]"));
  EXPECT_EQ(RowText(d, 18, 12, 67), "╚" + Rep("═", 54) + "╝");
  EXPECT_EQ(DumpAttrs(d, 11, 12, 11, 14), "0C 0C 0C");
  EXPECT_EQ(DumpAttrs(d, 17, 12, 17, 14), "0C 47 47");
  // The OK line's highlight ends at column 66, the frame is at 67, and the shadow covers the two
  // columns beyond it.
  EXPECT_EQ(DumpAttrs(d, 17, 66, 17, 69), "47 0C 08 08");
  // Below the box the shadow starts two columns in, at 14, so column 13 must keep the attribute it
  // had before.
  EXPECT_EQ(DumpAttrs(d, 19, 13, 19, 15), DumpAttrs(before, 19, 13, 19, 13) + " 08 08");
  EXPECT_EQ(d.At(19, 69).attr, 0x08);
  EXPECT_EQ(d.At(10, 34).attr, colours.Palette[8]);
  EXPECT_EQ(con.Screen(), before);

  // From a floppy: one line less, and a click on the OK line closes it.
  programDir = "b:\\";
  Start();
  backend.Wait(2.0).Snap().MouseAt(16, 40, 1).Wait(0.05).MouseAt(16, 40, 0);
  help->ShowHelp(0);
  // Snapshot 0 still belongs to the first box.
  const Display& f = Snap(1);
  // The lower-case b: of the program directory comes out as a capital drive letter.
  EXPECT_EQ(RowText(f, 13, 12, 67), inner("You will need to place the Program disk in drive B:"));
  EXPECT_EQ(RowText(f, 14, 12, 67), inner("in order for the Help function to work."));
  EXPECT_EQ(RowText(f, 15, 12, 67), "╠" + Rep("═", 54) + "╣");
  EXPECT_EQ(RowText(f, 16, 12, 67), inner("                   OK [Enter Key]"));
  EXPECT_EQ(RowText(f, 17, 12, 67), "╚" + Rep("═", 54) + "╝");
  EXPECT_TRUE(backend.Done());
  EXPECT_EQ(con.Screen(), before);
}

TEST_F(HelpTest, AManualBelongingInADrivesRootIsNamedByItsHostDirectory) {
  programDir = "C:";
  Start();
  backend.Wait(2.0).Snap().Key("\r");
  help->ShowHelp(1);
  // The box is expected to give the path with links resolved, so the test resolves it the same
  // way.
  const std::string root = std::filesystem::canonical(drive.Path("")).string();
  // A longer path would be shortened to fit, and the centring worked out below would no longer
  // apply.
  ASSERT_LE(root.size(), 52u);
  std::string line = std::string((52 - root.size()) / 2, ' ') + root;
  line.resize(52, ' ');
  EXPECT_EQ(RowText(Snap(0), 14, 14, 65), line);
}

TEST_F(HelpTest, AManualThatIsNotTextGivesTheHelpErrorBox) {
  // Before any index exists, and with one that fits the manual's other lines.
  for (bool indexFirst : {false, true}) {
    // Puts back a good manual, because the first pass leaves the damaged one on the drive.
    InstallManual();
    if (indexFirst) {
      Start();
      backend.Snap().Key("\x1b");
      help->ShowHelp(1);
    }
    drive.Write("TVX/TARVENIX.DOC", Manual(40) + std::string("x\0x\r\n", 5) + Manual(3000).substr(Manual(40).size()));
    Start();
    const Display before = con.Screen();
    // The second pass has already shown help once, so sounds and snapshots are cleared to leave
    // only what the failing call produces.
    backend.sounds.clear();
    backend.snaps.clear();
    backend.Wait(2.0).Snap().Key("\r");
    help->ShowHelp(1);
    EXPECT_FALSE(backend.sounds.empty()) << indexFirst;
    const Display& d = backend.LastSnap();
    EXPECT_EQ(RowText(d, 10, 34, 45), " Help Error ") << indexFirst;
    EXPECT_EQ(RowText(d, 11, 14, 59), "     The file TARVENIX.DOC is not a text file.") << indexFirst;
    EXPECT_EQ(RowText(d, 13, 14, 59), "     You will need to restore that file to the") << indexFirst;
    EXPECT_EQ(con.Screen(), before);
    EXPECT_TRUE(backend.Done());
  }
}

TEST_F(HelpTest, HelpKeysOfASettingsWindow) {
  InstallManual(4000);  // longer than the manual's last topic line
  Start();
  // An init of -1 asks the first call to set up the menu bar. That call also empties key, so a key
  // left from earlier is not acted on.
  int topic = 4, init = -1;
  std::string key = "leftover";
  help->ContextHelpKeys(topic, init, key);
  EXPECT_EQ(init, 0);
  EXPECT_EQ(key, "");
  EXPECT_EQ(RowText(con.Screen(), 1, 54, 59), " Help ");
  EXPECT_EQ(RowText(con.Screen(), 1, 1, 24), "   File  Print  Options ");  // titles without entries

  // Whatever was asked before, F1 is the window's own section and Shift+F1
  // its reference section.
  struct Step {
    std::string key;
    int line;
  } steps[] = {
      {std::string("\0;", 2), HelpTopicLine(kHelpPageLayout)},   // F1: How to
      {std::string("\0T", 2), HelpTopicLine(-kHelpPageLayout)},  // Shift+F1: Reference
      {std::string("\0;", 2), HelpTopicLine(kHelpPageLayout)},   // F1 again: How to, not the reference
      {std::string("\0T", 2), HelpTopicLine(-kHelpPageLayout)},  // Shift+F1 again: Reference, not How to
      {"?", HelpTopicLine(kHelpUsingHelp)},                      // Using Help
      {std::string("\0;", 2), HelpTopicLine(kHelpPageLayout)},   // F1 after "?"
      {std::string("\0T", 2), HelpTopicLine(-kHelpPageLayout)},
  };
  // topic and init carry over from step to step, so an effect of the previous request on the next
  // one would show up here.
  for (const Step& s : steps) {
    backend.Snap().Key("\x1b");
    key = s.key;
    help->ContextHelpKeys(topic, init, key);
    EXPECT_EQ(FirstShown(backend.LastSnap()), Shows(s.line)) << testing::PrintToString(s.key);
  }

  // The Help menu of the bar: Alt+H, Down to "Reference...", Enter; then
  // "How to..." and "Reference..." again after "Using Help...".
  topic = 8;
  const int kDown = 80;
  struct MenuStep {
    int downs;
    int line;
  } menuSteps[] = {{1, HelpTopicLine(-kHelpPrinterSetup)}, {0, HelpTopicLine(kHelpPrinterSetup)},
                   {2, HelpTopicLine(kHelpUsingHelp)},     {0, HelpTopicLine(kHelpPrinterSetup)},
                   {1, HelpTopicLine(-kHelpPrinterSetup)}, {1, HelpTopicLine(-kHelpPrinterSetup)}};
  // The number of Down presses is the item's distance from the first, and the last two steps both
  // need one press, so the menu must open on its first item each time.
  for (const MenuStep& m : menuSteps) {
    backend.Key(std::string("\0#", 2), true);
    for (int i = 0; i < m.downs; ++i) backend.Extended(kDown);
    backend.Key("\r").Snap().Key("\x1b");
    // InKey takes only Alt+H from the script; the Down keys and Enter stay queued for the menu
    // that ContextHelpKeys opens.
    key = con.InKey();
    help->ContextHelpKeys(topic, init, key);
    EXPECT_EQ(FirstShown(backend.LastSnap()), Shows(m.line)) << m.downs;
  }
  EXPECT_TRUE(backend.Done());
}

TEST_F(HelpTest, AClickOnTheHelpTitleOpensItsMenu) {
  InstallManual();
  Start();
  int topic = 2, init = -1;
  std::string key;
  help->ContextHelpKeys(topic, init, key);
  // Column 56 lies within the title, which takes up columns 54 to 59. key is empty after the
  // set-up call, so the second call has to notice the click by itself.
  backend.MouseAt(1, 56, 1).Wait(0.05).MouseAt(1, 56, 0).Wait(0.05).Extended(80).Extended(80).Key("\r");
  backend.Snap().Key("\x1b");
  help->ContextHelpKeys(topic, init, key);
  EXPECT_EQ(FirstShown(backend.LastSnap()), Shows(HelpTopicLine(kHelpUsingHelp)));  // "Using Help..."
}

TEST_F(HelpTest, WithoutTheManualTheHelpMenuIsDisabled) {
  Start();
  int topic = 1, init = -1;
  std::string key;
  // Only sets up the bar; the state of the menu's items is checked once Alt+H has opened it.
  help->ContextHelpKeys(topic, init, key);
  // Alt+H opens the menu; Enter on the disabled item does nothing; Esc leaves.
  backend.Key(std::string("\0#", 2), true).Snap().Key("\r").Snap().Key("\x1b");
  key = con.InKey();
  help->ContextHelpKeys(topic, init, key);
  const Display& d = Snap(0);
  EXPECT_EQ(RowText(d, 3, 55, 76), "How to...           F1");
  for (int row = 4; row <= 5; ++row)  // item 1 carries the highlight
    EXPECT_EQ(d.At(row, 60).attr, colours.MenuColours[1]) << row;
  // Enter must neither close the menu nor change anything on the screen.
  EXPECT_EQ(Snap(1), Snap(0));
  EXPECT_TRUE(backend.sounds.empty());  // no Help Error box either
  EXPECT_TRUE(backend.Done());
}

TEST_F(HelpTest, MessageBoxesAnswerF1ThroughTheHook) {
  InstallManual();
  Start();
  // Links the message boxes to the help system; F1 within MessageBox reaches help through this
  // connection.
  ConnectHelp(windows, *help);
  colours.Palette[2] = colours.Palette[3] = 112;
  ItemList lines = {"", std::string("Insert the paper.") + ChoiceMark, "", ""};
  // Esc closes the help window only. The box is still waiting afterwards, and the Enter that
  // follows is its answer, returned as character code 13.
  backend.Key(std::string("\0;", 2)).Snap().Key("\x1b").Wait(0.05).Key("\r");
  const int answer = windows.MessageBox(10, -1, lines, " Print Side One ", MessageButtons::OkCancel, 9);
  EXPECT_EQ(FirstShown(Snap(0)), Shows(HelpTopicLine(kHelpPrintSideOne)));
  EXPECT_EQ(answer, 13);  // the box carried on after help
}

// An installed program: the manual in the data directory and the index in
// the user's cache, both host paths beside the drives; the Help Error box
// names the data directory as the user finds it, not upper-cased.
TEST_F(HelpTest, AnInstalledManualAndItsIndexLiveApartAsHostPaths) {
  const std::string share = drive.Path("share/tarvenix").string();
  const std::string cache = drive.Path("cache").string();
  std::filesystem::create_directories(cache);
  Start();
  // Assigned after Start has built the help system, so the checks below hold only if it looks at
  // the fixture's locations when help is asked for. The second entry is the manual's directory and
  // the fourth the index's.
  locations = {"/usr/bin/tarvenix", share, "", cache, ""};
  auto inner = [](const std::string& text) {
    std::string s = " " + text;
    s.resize(54, ' ');
    return "║" + s + "║";
  };
  backend.Wait(2.0).Snap().Key("\r");
  help->ShowHelp(1);
  // A path over 52 characters keeps its end: three dots and the last 49 characters fill the line
  // exactly.
  std::string shown = share.size() > 52 ? "..." + share.substr(share.size() - 49) : share;
  EXPECT_EQ(RowText(Snap(0), 14, 12, 67), inner(std::string((52 - shown.size()) / 2, ' ') + shown));

  // Start is not called again: the same help system that reported the manual missing has to find
  // it on the next request.
  drive.Write("share/tarvenix/TARVENIX.DOC", Manual(3000));
  backend.Snap().Key("\x1b");
  help->ShowHelp(1);
  EXPECT_EQ(FirstShown(Snap(1)), Shows(HelpTopicLine(kHelpMainScreen)));
  EXPECT_EQ(std::filesystem::file_size(drive.Path("cache/HELP.NDX")), 12006u);
  // The index must not appear beside the manual, which may be in a directory the user cannot write
  // to.
  EXPECT_FALSE(std::filesystem::exists(drive.Path("share/tarvenix/HELP.NDX")));
}

}  // namespace
}  // namespace tvx
