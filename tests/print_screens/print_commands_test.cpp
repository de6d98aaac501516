#include "print_screens/print_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/document_entry.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/fs/program_files.h"
#include "host/lpt/printer_ports.h"
#include "host/testing/loopback_listener.h"
#include "print_screens/status_window.h"
#include "settings/settings_file.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/settings_windows/window_fixture.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/run_hosts.h"
#include "ui/help_contexts.h"
#include "ui/keys.h"

namespace tvx {
namespace {

using test::Cp;
using test::DumpChars;
using test::TempDir;

// Drive C: over a temporary directory holding the document DOC.TXT and the
// program directory C:\PROG; LPT1 appends to a file beside them.
struct PrintCommandsTest : test::WindowFixture {
  TempDir dir;
  std::string printerFile = dir.Str() + "/lpt1.out";
  std::unique_ptr<FileServices> files;
  Settings settings;
  PrintScreens printScreens{con, colours, windows};

  PrintCommandsTest() {
    dir.MakeDir("PROG");
    Connect("file:" + printerFile);
    rec = test::DefaultSettings();
    settings.SetProgramPath("C:\\PROG\\TARVENIX");
  }
  void Connect(const std::string& destination) {
    files.reset();
    files = std::make_unique<FileServices>(
        std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
        std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 0.2));
  }
  std::string Document(const std::string& bytes) {
    dir.Write("DOC.TXT", bytes);
    std::string entry = "DOC.TXT";
    WriteEntrySize(entry, static_cast<int64_t>(bytes.size()));
    return entry;
  }
  void Run(int mode, std::string entry) {
    settings.Record = rec;
    PrintCommandServices s{con, colours, windows, *files, settings, nullptr, [] {}};
    RunPrintCommand(s, mode, entry);
    rec = settings.Record;
  }
  // Whether any screen shown while waiting for input held the text.
  bool Saw(const std::string& utf8) const {
    const std::string text = Cp(utf8);
    for (const Display& d : screens)
      for (int r = 1; r <= Display::Rows; ++r)
        if (d.RowChars(r).find(text) != std::string::npos) return true;
    return false;
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(dir.Path() / relative); }
  // The streams the engine builds for the document with these settings.
  std::pair<std::string, std::string> Streams(const std::string& document) {
    const test::RunSides sides = test::SidesOf(rec, document);
    return {sides.one, sides.two};
  }
};

std::string Lines(int count, int width) {
  std::string doc;
  for (int i = 0; i < count; ++i) doc += std::string(static_cast<size_t>(width - 2), 'x') + "\r\n";
  return doc;
}

TEST_F(PrintCommandsTest, AnalyzeShowsTheFinishedFiguresAndBeepsUntilAKey) {
  const std::string entry = Document(Lines(2000, 50));  // 100,000 bytes
  Enter();                                              // Set Page Layout: OK
  Enter();                                              // Remove Printer Control Codes: OK
  backend.Wait(40).Key("\r");
  Run(AnalyzeOnly, entry);

  const Display* done = LastWith(Cp("  [Enter] or Click Mouse to Continue "), 19, 27);
  ASSERT_TRUE(done);
  EXPECT_EQ(DumpChars(*done, 8, 25, 13, 70),
            "╔════════════════ Status ╤═════════════════╗░░\n"
            "║       Source file Name │ DOC.TXT         ║░░\n"
            "║              File Size │   100,000 bytes ║░░\n"
            "║ ───────────────────────┼──────────────── ║░░\n"
            "║        Bytes Processed │   100,000 bytes ║░░\n"
            "║           Percent Done │    100.0 %      ║░░");
  EXPECT_EQ(DumpChars(*done, 15, 25, 20, 70),
            "║        Working on Side │        1        ║░░\n"
            "║        Working on Page │       31        ║░░\n"
            "║   Sheets of Paper Used │       16        ║░░\n"
            "╠════════════════════════╧═════════════════╣░░\n"
            "║   [Enter] or Click Mouse to Continue     ║░░\n"
            "╚══════════════════════════════════════════╝░░");
  // The highlight moved from the percentage to the sheet count.
  EXPECT_EQ(done->At(13, 40).attr, 87);
  EXPECT_EQ(done->At(17, 40).attr, 112);
  EXPECT_EQ(done->At(8, 42).attr, colours.Palette[8]);
  EXPECT_GE(Sounded(1500), 3);  // at once, then every 15 seconds
  EXPECT_FALSE(Exists("PROG/SIDE1.PRN"));
  EXPECT_FALSE(Exists("PROG/SIDE2.PRN"));
  EXPECT_FALSE(Exists("lpt1.out"));
}

TEST_F(PrintCommandsTest, LargeSizesKeepTheBlankBeforeBytesAndTheFrame) {
  struct Case {
    int64_t size;
    const char* shown;
  } cases[] = {
      {999999, "  999,999"},       {1155072, "1,155,072"},     // the field widened for a million and more
      {9999999, "9,999,999"},      {12345678, " 12345678"},    // too wide with separators: the digits alone
      {123456789, "123456789"},    {1234567890, "   1,177M"},  // too wide for digits: whole units
      {5000000000LL, "   4,768M"},
  };
  for (const Case& c : cases) {
    StatusWindow status(printScreens, "DOC.TXT", c.size, "C:\\PROG", nullptr);
    RunFigures figures;
    figures.DocumentSize = c.size;
    figures.BytesProcessed = c.size;
    ASSERT_TRUE(status.RefreshStatus(figures));
    const std::string value = c.shown;
    EXPECT_EQ(DumpChars(con.Screen(), 10, 25, 12, 68), "║              File Size │ " + value +
                                                           " bytes ║\n"
                                                           "║ ───────────────────────┼──────────────── ║\n"
                                                           "║        Bytes Processed │ " +
                                                           value + " bytes ║")
        << c.size;
  }
}

TEST_F(PrintCommandsTest, ElapsedTimeAndPauseWithOkRedrawsTheWindow) {
  StatusWindow status(printScreens, "DOC.TXT", 600, "C:\\PROG", nullptr);
  RunFigures figures;
  figures.DocumentSize = 600;
  ASSERT_TRUE(status.RefreshStatus(figures));
  backend.now += 65;
  scriptEnd = -1;  // the clock moved on, not the script
  figures.BytesProcessed = 300;
  backend.Key("x").Wait(0.5).Key("\r");  // pause, then OK
  EXPECT_TRUE(status.RefreshStatus(figures));
  EXPECT_TRUE(Saw(" Pause... "));

  // The next refresh opens the status window anew over the pause box.
  EXPECT_TRUE(status.RefreshStatus(figures));
  EXPECT_EQ(DumpChars(con.Screen(), 8, 25, 14, 68),
            "╔════════════════ Status ╤═════════════════╗\n"
            "║       Source file Name │ DOC.TXT         ║\n"
            "║              File Size │       600 bytes ║\n"
            "║ ───────────────────────┼──────────────── ║\n"
            "║        Bytes Processed │       300 bytes ║\n"
            "║           Percent Done │     50.0 %      ║\n"
            "║           Elapsed Time │ 00:01:05        ║");
  EXPECT_EQ(colours.Palette[2], 87);

  backend.Key("x").Wait(0.5).Key("\x1b");  // pause, then CANCEL
  EXPECT_FALSE(status.RefreshStatus(figures));
}

TEST_F(PrintCommandsTest, CancelWalksBackThroughTheWindows) {
  const std::string entry = Document(Lines(10, 20));
  Enter();  // Set Page Layout: OK
  Enter();  // Remove Printer Control Codes: OK
  Esc();    // Print Side One: CANCEL -> back to the code filter
  Esc();    // code filter: cancel ...
  Enter();  // ... YES -> back to the page layout
  Esc();    // page layout: cancel ...
  Enter();  // ... YES -> the command ends
  Run(PrintToPrinter, entry);
  int layouts = 0, filters = 0;
  const std::string layout = Cp(" Set Page Layout ");
  for (size_t i = 0; i < screens.size(); ++i) {
    const bool isLayout = screens[i].RowChars(5, 30, 46) == layout;
    const bool wasLayout = i > 0 && screens[i - 1].RowChars(5, 30, 46) == layout;
    layouts += isLayout && !wasLayout;
    filters += i > 0 && screens[i].RowChars(6, 1, 80).find(Cp("Remove")) != std::string::npos &&
               screens[i - 1].RowChars(6, 1, 80).find(Cp("Remove")) == std::string::npos;
  }
  EXPECT_TRUE(Saw(" Print Side One "));
  EXPECT_EQ(layouts, 2);
  EXPECT_GE(filters, 2);
  EXPECT_TRUE(backend.Done());
  EXPECT_FALSE(Exists("lpt1.out"));
  EXPECT_FALSE(Exists("PROG/SIDE2.PRN"));
}

TEST_F(PrintCommandsTest, CustomPrinterWithoutItsPitchCodeStopsBeforeReading) {
  rec.PrinterKind = 1;
  rec.PitchCpi = 12;
  const std::string entry = Document(Lines(10, 20));
  Enter();
  Enter();
  Esc();  // Printer Setup Error: CANCEL abandons the run
  Run(AnalyzeOnly, entry);
  EXPECT_TRUE(Saw(" Printer Setup Error "));
  EXPECT_TRUE(Saw("desired pitch of 12, but you have not"));
  EXPECT_EQ(LastWith(Cp(" Status "), 8, 42), nullptr);
  EXPECT_TRUE(backend.Done());
}

TEST_F(PrintCommandsTest, PrintToPrinterSendsBothSidesWithTheSideTwoWindowBetween) {
  const std::string doc = "page 1\r\n\fpage 2\r\n\fpage 3\r\n";
  const std::string entry = Document(doc);
  Enter();                    // page layout
  Enter();                    // code filter
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // completion wait
  Run(PrintToPrinter, entry);
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(test::ReadAll(printerFile), one + two);
  EXPECT_TRUE(Saw(" Print Side Two "));
  EXPECT_TRUE(Saw("Side One has been sent to your printer.  When it has finished"));
  EXPECT_FALSE(Exists("PROG/SIDE2.PRN"));
  EXPECT_TRUE(backend.Done());
}

TEST_F(PrintCommandsTest, ReprintSheetsAsksWhichAndPrintsOnlyThoseFrontsThenBacks) {
  std::string doc;
  for (int p = 1; p <= 7; ++p) doc += (p > 1 ? "\f" : "") + std::string("page ") + std::to_string(p) + "\r\n";
  const std::string entry = Document(doc);
  Type("x");
  Enter();  // refused with the chime: edited again, from its start
  Type("2-3");
  Enter();                    // sheets 2 to 3
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // completion wait
  Run(ReprintSheets, entry);
  const std::string printed = test::ReadAll(printerFile);
  std::vector<std::string> pages;
  for (size_t at = printed.find("page "); at != std::string::npos; at = printed.find("page ", at + 1))
    pages.push_back(printed.substr(at, 6));
  EXPECT_EQ(pages, (std::vector<std::string>{"page 3", "page 5", "page 4", "page 6"}));
  EXPECT_TRUE(Saw(" Reprint Sheets "));
  // The question stays inside the window's border; the field holds the entry.
  const Display* asked = LastWith(Cp(" Reprint Sheets "), 9, 33);
  ASSERT_TRUE(asked);
  EXPECT_EQ(DumpChars(*asked, 9, 15, 16, 66),
            "┌───────────────── Reprint Sheets ─────────────────┐\n"
            "│ Which sheets of the document should print again, │\n"
            "│ fronts then backs, on the same paper path?       │\n"
            "│ (3-5, or 4 alone, or 4- to the end)              │\n"
            "│                 ┌─────────────┐                  │\n"
            "│         Sheets: │ 2-3         │                  │\n"
            "│                 └─────────────┘                  │\n"
            "└──────────────────────────────────────────────────┘");
  EXPECT_FALSE(Saw(" Set Page Layout "));  // the settings stay as the run left them
  EXPECT_TRUE(backend.Done());

  // Esc in the window prints nothing.
  std::filesystem::remove(printerFile);
  Esc();
  Run(ReprintSheets, entry);
  EXPECT_FALSE(Exists("lpt1.out"));

  // Sheets the document does not have: the Print Error window names the
  // sheets it has, before Print Side One, and nothing reaches the printer.
  screens.clear();
  Type("5-6");
  Enter();
  Enter();  // Print Error: OK
  Run(ReprintSheets, entry);
  EXPECT_TRUE(Saw("The print run was stopped before anything was printed:"));
  EXPECT_TRUE(Saw("DOC.TXT: there is no sheet 5: it has 4 sheets")) << DumpChars(screens.back());
  EXPECT_FALSE(Saw(" Print Side One "));
  EXPECT_FALSE(Exists("lpt1.out"));
  EXPECT_TRUE(backend.Done());
}

// With a pair from Print to Two Files at hand, the reprint offers it: YES
// prints the sheets from the side files, NO from the document.
TEST_F(PrintCommandsTest, ReprintSheetsOffersTheSideFilesOfTheLastPrintToTwoFiles) {
  std::string doc;
  for (int p = 1; p <= 7; ++p) doc += (p > 1 ? "\f" : "") + std::string("page ") + std::to_string(p) + "\r\n";
  const std::string entry = Document(doc);
  Enter();
  Enter();
  Enter();                    // Print to Two Files window
  backend.Wait(5).Key("\r");  // completion wait
  Run(PrintToFiles, entry);
  ASSERT_TRUE(Exists("PROG/SIDE1.PRN"));
  // The pair now holds other pages than the document: which one printed shows.
  Document("other\r\n");
  const auto printedPages = [&] {
    const std::string printed = test::ReadAll(printerFile);
    std::vector<std::string> pages;
    for (size_t at = printed.find("page "); at != std::string::npos; at = printed.find("page ", at + 1))
      pages.push_back(printed.substr(at, 6));
    return pages;
  };
  Type("2-3");
  Enter();
  Enter();                    // YES: from the side files
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  Run(ReprintSheets, entry);
  EXPECT_EQ(printedPages(), (std::vector<std::string>{"page 3", "page 5", "page 4", "page 6"}));
  EXPECT_TRUE(Saw("The side files of the last Print to Two Files are in"));
  EXPECT_TRUE(Saw("Print the sheets from them (YES), or from the"));
  EXPECT_TRUE(Saw("will need 2 sheets plus a blank sheet"));
  EXPECT_TRUE(Exists("PROG/SIDE1.PRN"));  // the pair stays for another reprint
  EXPECT_TRUE(backend.Done());

  // Sheets the pair does not hold: the message says so and nothing prints.
  std::filesystem::remove(printerFile);
  screens.clear();
  Type("9");
  Enter();
  Enter();  // YES
  backend.Wait(5).Key("\r");
  Run(ReprintSheets, entry);
  EXPECT_FALSE(Exists("lpt1.out"));
  EXPECT_TRUE(Saw("The print run was stopped before anything was printed:"));
  EXPECT_TRUE(Saw("there is no sheet 9:"));
  EXPECT_TRUE(backend.Done());

  // NO (Esc): the sheets come from the document.
  Document(doc);
  Type("4");
  Enter();
  Esc();                      // NO: from the document
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // completion wait
  Run(ReprintSheets, entry);
  EXPECT_EQ(printedPages(), (std::vector<std::string>{"page 7"}));
  EXPECT_TRUE(backend.Done());
}

TEST_F(PrintCommandsTest, TwoFilesThenPrintingThemSendsTheSameBytes) {
  const std::string doc = "page 1\r\n\fpage 2\r\n\fpage 3\r\n\fpage 4\r\n\fpage 5\r\n";
  const std::string entry = Document(doc);
  Enter();
  Enter();
  Enter();                    // Print to Two Files window
  backend.Wait(5).Key("\r");  // completion wait
  Run(PrintToFiles, entry);
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE1.PRN"), "    3" + one);
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE2.PRN"), two);

  screens.clear();
  Enter();  // Print Side One window
  Enter();  // Print Side Two window
  Run(PrintFromFiles, "");
  EXPECT_EQ(test::ReadAll(printerFile), one + two);
  EXPECT_TRUE(Saw("will need 3 sheets plus a blank sheet at the end so your"));
  EXPECT_TRUE(Saw("    Total sheets with PUSH tractor = 4 SHEETS."));
  EXPECT_TRUE(Saw("    Total sheets with PULL tractor = 5 SHEETS."));
}

// Side files of an installed program go to the user's data directory, off
// the drives; the Print to Two Files window names it as a Linux path.
TEST_F(PrintCommandsTest, SideFilesOffTheDrivesAreWrittenThereAndTheWindowNamesThem) {
  const std::string data = dir.MakeDir("home/.local/share/tarvenix").string();
  files->ProgramFiles({}, (dir.Path() / "home").string());  // sets the home shown as "~"
  ProgramLocations at = settings.Files;
  at.SideFiles = data;
  settings.SetLocations(at);
  const std::string doc = "page 1\r\n\fpage 2\r\n";
  const std::string entry = Document(doc);
  Enter();
  Enter();
  Enter();                    // Print to Two Files window
  backend.Wait(5).Key("\r");  // completion wait
  Run(PrintToFiles, entry);
  EXPECT_TRUE(Saw("in the ~/.local/share/tarvenix directory."));
  const auto [one, two] = Streams(doc);
  EXPECT_EQ(test::ReadAll(data + "/SIDE1.PRN"), "    1" + one);
  EXPECT_EQ(test::ReadAll(data + "/SIDE2.PRN"), two);
  EXPECT_FALSE(Exists("PROG/SIDE1.PRN"));
}

// A side file directory too long for the Print to Two Files window is named
// by its end, so the window stays on the screen.
TEST_F(PrintCommandsTest, ADeepSideFileDirectoryIsNamedByItsEnd) {
  // .../FOLDER01/.../FOLDER08/SIDES: far more than the window's 50 characters.
  std::string deep;
  for (int i = 1; i <= 8; ++i) deep += "FOLDER0" + std::to_string(i) + "/";
  deep += "SIDES";
  ProgramLocations at = settings.Files;
  at.SideFiles = dir.MakeDir(deep).string();
  settings.SetLocations(at);
  const std::string entry = Document("page 1\r\n");
  Enter();
  Enter();
  Enter();                    // Print to Two Files window
  backend.Wait(5).Key("\r");  // completion wait
  Run(PrintToFiles, entry);
  EXPECT_TRUE(Saw("in the ...DER04/FOLDER05/FOLDER06/FOLDER07/FOLDER08/SIDES directory."));
  EXPECT_TRUE(Exists(deep + "/SIDE1.PRN"));
}

TEST_F(PrintCommandsTest, PrinterOutOfPaperShowsTheErrorWindowAndCancelEndsTheRun) {
  Connect("file:/dev/full");
  const std::string entry = Document(Lines(10, 20));
  Enter();
  Enter();
  Enter();                      // Print Side One
  backend.Wait(5).Key("\x1b");  // Printer ERROR: CANCEL
  Run(PrintToPrinter, entry);
  EXPECT_TRUE(Saw(" Printer ERROR... "));
  EXPECT_FALSE(Exists("PROG/SIDE2.PRN"));
  EXPECT_EQ(Sounded(1500), 0);  // a cancelled run has no completion wait
  EXPECT_TRUE(backend.Done());
}

// Reading the keyboard idles a few milliseconds while the screen stays the
// same, as it does while a side file prints: a key check at each 512-byte
// piece held Print from Two Previously created Files to about 34 KB a second
// on a fast printer. A key still pauses the side file.
TEST_F(PrintCommandsTest, SideFilesGoOutWithoutIdlingAndAKeyStillPauses) {
  std::string body;
  for (int i = 0; body.size() < 200'000; ++i) body += "line " + std::to_string(i) + "\n\r";
  dir.Write("PROG/SIDE1.PRN", "    1" + body);
  dir.Write("PROG/SIDE2.PRN", body);
  Enter();  // Print Side One window
  Enter();  // Print Side Two window
  const double start = backend.now;
  Run(PrintFromFiles, "");
  EXPECT_TRUE(test::ReadAll(printerFile) == body + body);
  // The two windows' keys come 0.5 s apart; printing 800 pieces adds little.
  EXPECT_LT(backend.now - start, 1.5);

  std::filesystem::remove(printerFile);
  screens.clear();
  Enter();                      // Print Side One window
  backend.Wait(0.01).Key("x");  // while it prints
  Esc();                        // Pause: CANCEL stops the side
  Run(PrintFromFiles, "");
  EXPECT_TRUE(Saw(" Pause... "));
  EXPECT_LT(test::ReadAll(printerFile).size(), body.size());
  EXPECT_FALSE(Saw(" Print Side Two "));
  EXPECT_TRUE(backend.Done());
}

TEST_F(PrintCommandsTest, UnwritableProgramDirectoryStopsWithAMessage) {
  settings.SetProgramPath("C:\\NOWHERE\\TARVENIX");
  const std::string entry = Document(Lines(10, 20));
  Enter();
  Enter();
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // the error message
  Run(PrintToPrinter, entry);
  EXPECT_TRUE(Saw(" Print Error "));
  EXPECT_FALSE(Exists("lpt1.out"));
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// The list abbreviates sizes past ten digits; the run reads the file's own
// size, so such a document is never cut short.
TEST_F(PrintCommandsTest, TheRunTakesTheFilesOwnSizeOverTheListLine) {
  std::string entry = Document(Lines(20, 50));  // 1,000 bytes
  entry.replace(12, 10, std::string(6, ' ') + "976K");
  Enter();
  Enter();
  backend.Wait(5).Key("\r");
  Run(AnalyzeOnly, entry);
  EXPECT_TRUE(Saw("              File Size \xE2\x94\x82     1,000 bytes"));
  EXPECT_TRUE(Saw("        Bytes Processed \xE2\x94\x82     1,000 bytes"));
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

TEST(WrapMessage, BreaksAfterBlanksAndBackslashesAndCutsOnlyOverlongWords) {
  struct Case {
    std::string text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Cannot create C:\\PROG\\SIDE1.NEW: Path/File access error",
       54,
       {"Cannot create C:\\PROG\\SIDE1.NEW: Path/File access", "error"}},
      {"C:\\AVERYLONG\\DIRNAME\\SIDE1.NEW", 12, {"C:\\", "AVERYLONG\\", "DIRNAME\\", "SIDE1.NEW"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"two  words", 4, {"two", "word", "s"}},
      {"fits exactly", 12, {"fits exactly"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapMessage(c.text, c.width), c.lines) << c.text;
}

// The pair made earlier is replaced only by a run that made a new one.
TEST_F(PrintCommandsTest, CancelInPrintToTwoFilesOrAnUnreadableDocumentKeepsTheEarlierPair) {
  dir.Write("PROG/SIDE1.PRN", "    2earlier");
  dir.Write("PROG/SIDE2.PRN", "earlier two");
  std::string entry = Document(Lines(10, 20));
  Enter();  // Set Page Layout
  Enter();  // Remove Printer Control Codes
  Esc();    // Print to Two Files
  Run(PrintToFiles, entry);
  EXPECT_TRUE(Saw(" Print to Two Files "));
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE1.PRN"), "    2earlier");
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE2.PRN"), "earlier two");

  // The document vanished after it was chosen: a Print Error box names it,
  // its words whole on each line.
  dir.MakeDir("A DIRECTORY WITH A LONG NAME");
  dir.Write("A DIRECTORY WITH A LONG NAME/GONE.TXT", "x");
  entry = "GONE.TXT";
  WriteEntrySize(entry, 1);
  files->ChangeDir("C:\\A DIRECTORY WITH A LONG NAME");
  std::filesystem::remove(dir.Path() / "A DIRECTORY WITH A LONG NAME/GONE.TXT");
  Enter();
  Enter();
  Enter();                    // Print to Two Files
  backend.Wait(5).Key("\r");  // the error message
  screens.clear();
  Run(PrintToFiles, entry);
  EXPECT_TRUE(Saw(" Print Error "));
  EXPECT_TRUE(Saw("The print run was stopped before anything was printed:"));
  EXPECT_TRUE(Saw("GONE.TXT: File not found")) << DumpChars(screens.back());
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE1.PRN"), "    2earlier");
  EXPECT_EQ(test::ReadAll(dir.Path() / "PROG/SIDE2.PRN"), "earlier two");
  EXPECT_FALSE(Exists("PROG/SIDE1.NEW"));
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

TEST_F(PrintCommandsTest, APortWithoutAPrinterOrThatCannotBeReachedSaysWhatToDo) {
  // Nothing listens on this loopback port: a printer and a scheduler that
  // refuse the connection. (That a queue is missing is only known from a
  // scheduler: the CUPS tests show it.)
  const std::string closed = "127.0.0.1:" + std::to_string(host::ClosedLoopbackPort());
  setenv("CUPS_SERVER", closed.c_str(), 1);
  const std::string before = "The print run was stopped before anything was printed:";
  struct Case {
    std::string destination, stopped;
    std::vector<std::string> message;  // pieces that the box keeps on one line
    bool paperAsked;                   // the Print Side One window came first
  } cases[] = {
      {"", before, {"No printer is set for LPT1. Set one with TARVENIX_LPT1"}, false},
      // A destination that cannot be one, named with what is wrong.
      {"SOCKET://" + closed, before, {"The printer destination of LPT1,", "in small letters."}, false},
      // An option no route knows, named with the ones there are.
      {"/dev/null?fasceup",
       before,
       {"LPT1, \"/dev/null?fasceup\",", "has no option fasceup: the options are faceup,", "rotate, norotate. Set"},
       false},
      // The scheduler is asked before the run...
      {"cups:QUEUE",
       before,
       {"The printer on LPT1 cannot be used: the print", "scheduler at " + closed + " cannot be", "(CUPS) is running"},
       false},
      // ... the printer once the run sends it Side One.
      {"socket://" + closed,
       "The print run was stopped:",
       {"The printer on LPT1 cannot be used: " + closed, "refused the connection.", "switched on and connected"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    Connect(c.destination);
    const std::string entry = Document(Lines(10, 20));
    Enter();
    Enter();
    Enter();                    // Print Side One
    backend.Wait(5).Key("\r");  // the error message
    screens.clear();
    Run(PrintToPrinter, entry);
    EXPECT_TRUE(Saw(" Print Error "));
    EXPECT_TRUE(Saw(c.stopped));
    for (const std::string& line : c.message) EXPECT_TRUE(Saw(line)) << line << "\n" << DumpChars(screens.back());
    EXPECT_FALSE(Saw("check paper supply"));
    EXPECT_EQ(Saw(" Print Side One "), c.paperAsked);
    EXPECT_FALSE(Exists("PROG/SIDE2.PRN"));
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "PROG"))
      EXPECT_NE(e.path().extension(), ".NEW") << e.path();
  }
  unsetenv("CUPS_SERVER");
}

TEST_F(PrintCommandsTest, APrintErrorNamingAVeryLongPathKeepsItsFirstLineAndItsOkRow) {
  std::string missing = dir.Str();
  while (missing.size() < 600) missing += "/a-directory-that-is-not-there";
  Connect("pdf:" + missing);
  const std::string entry = Document(Lines(10, 20));
  Enter();
  Enter();
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // the error message
  screens.clear();
  Run(PrintToPrinter, entry);
  ASSERT_TRUE(Saw(" Print Error "));
  const Display* box = nullptr;
  for (const Display& d : screens)
    if (DumpChars(d).find(" Print Error ") != std::string::npos) box = &d;
  ASSERT_NE(box, nullptr);
  const std::string text = DumpChars(*box);
  EXPECT_NE(text.find("The print run was stopped"), std::string::npos) << text;
  EXPECT_NE(text.find("OK [Enter Key]"), std::string::npos) << text;
  EXPECT_NE(text.find("...-not-there/a-directory-that-is-not-there"), std::string::npos) << text;
}

TEST_F(PrintCommandsTest, ARenderedPortAsksToTurnTheStackForACutSheetPrinter) {
  dir.MakeDir("PDF");
  Connect("pdf:" + dir.Str() + "/PDF");
  const std::string entry = Document(Lines(150, 20));  // three pages
  Enter();
  Enter();
  backend.Wait(5).Key("\r");  // Print Side One, once the fronts are laid out
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // Both Sides Printed
  backend.Wait(5).Key("\r");  // the end of the run
  Run(PrintToPrinter, entry);
  EXPECT_TRUE(Saw("We are about to print Side One: 2 pages, one on the front")) << [&] {
    std::string t;
    for (auto& d : screens)
      if (DumpChars(d).find("Side") != std::string::npos) t += DumpChars(d);
    return t;
  }();
  EXPECT_TRUE(Saw("of each sheet.  Please load at least 2 sheets of paper into"));
  EXPECT_FALSE(Saw("print head"));
  EXPECT_TRUE(Saw("2. Turn it over as you turn the page of a book."));
  EXPECT_TRUE(Saw("3. Take page 3 off the top and put it aside: no back."));
  EXPECT_TRUE(Saw("3. Put page 3, put aside, under it,"));
  EXPECT_FALSE(Saw("BEING SURE TO LEAVE A BLANK"));
  EXPECT_TRUE(Exists("PDF/SIDE1.PDF"));
  EXPECT_TRUE(Exists("PDF/SIDE2.PDF"));
}

// An empty document lays out no page: a Print Error says so, with no paper
// asked for and nothing written.
TEST_F(PrintCommandsTest, ADocumentWithoutAPageOnARenderedPortSaysSo) {
  dir.MakeDir("PDF");
  Connect("pdf:" + dir.Str() + "/PDF");
  const std::string entry = Document("");
  Enter();
  Enter();
  backend.Wait(5).Key("\r");  // Print Error: OK
  Run(PrintToPrinter, entry);
  EXPECT_TRUE(Saw(" Print Error "));
  EXPECT_TRUE(Saw("DOC.TXT prints no page: SIDE1.PDF and SIDE2.PDF")) << DumpChars(screens.back());
  EXPECT_FALSE(Saw(" Print Side One "));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "PDF"));
  EXPECT_TRUE(backend.Done());
}

// A PDF document: the note in place of the text settings windows, the
// fronts' instruction with the sheets to load, the status window counting
// pages.
TEST_F(PrintCommandsTest, APdfDocumentSaysTheTextSettingsDoNotApplyAndCountsItsPages) {
  dir.MakeDir("PDF");
  Connect("pdf:" + dir.Str() + "/PDF");
  const std::string pdf = test::MakePdf(5);
  dir.Write("REPORT.PDF", pdf);
  std::string entry = "REPORT.PDF";
  WriteEntrySize(entry, static_cast<int64_t>(pdf.size()));
  Enter();                    // the PDF note
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // how the finished stack lies
  backend.Wait(5).Key("\r");  // the end of the run
  Run(PrintToPrinter, entry);
  EXPECT_TRUE(Saw(" PDF Document "));
  EXPECT_TRUE(Saw("REPORT.PDF is a PDF document: its pages print as the document"));
  EXPECT_FALSE(Saw("Reformat document:"));  // no Set Page Layout window
  EXPECT_FALSE(Saw("print head"));
  EXPECT_TRUE(Saw("of each sheet.  Please load at least 3 sheets of paper into"));
  EXPECT_TRUE(Saw(" Print Side Two "));
  EXPECT_TRUE(Saw(" Both Sides Printed "));
  const Display* done = LastWith(Cp("  [Enter] or Click Mouse to Continue "), 19, 27);
  ASSERT_TRUE(done);
  EXPECT_EQ(DumpChars(*done, 9, 25, 9, 69), "║       Source file Name │ REPORT.PDF      ║░");
  EXPECT_EQ(DumpChars(*done, 15, 25, 17, 69),
            "║        Working on Side │        1        ║░\n"
            "║        Working on Page │        5        ║░\n"
            "║   Sheets of Paper Used │        3        ║░");
  EXPECT_TRUE(Exists("PDF/SIDE1.PDF"));
  EXPECT_TRUE(Exists("PDF/SIDE2.PDF"));

  // Analyze counts the document's pages.
  screens.clear();
  Enter();
  backend.Wait(5).Key("\r");
  Run(AnalyzeOnly, entry);
  done = LastWith(Cp("  [Enter] or Click Mouse to Continue "), 19, 27);
  ASSERT_TRUE(done);
  EXPECT_EQ(DumpChars(*done, 16, 25, 17, 69),
            "║        Working on Page │        5        ║░\n"
            "║   Sheets of Paper Used │        3        ║░");
}

TEST_F(PrintCommandsTest, APdfDocumentsTwoFilesNameThemselvesAndPrintFromFiles) {
  dir.MakeDir("PDF");
  Connect("pdf:" + dir.Str() + "/PDF");
  const std::string pdf = test::MakePdf(3);
  dir.Write("REPORT.PDF", pdf);
  std::string entry = "REPORT.PDF";
  WriteEntrySize(entry, static_cast<int64_t>(pdf.size()));
  Enter();                    // the PDF note
  Enter();                    // Print to Two Files
  backend.Wait(5).Key("\r");  // the end of the run
  Run(PrintToFiles, entry);
  EXPECT_TRUE(Saw("This PDF document will be split into two files called"));
  EXPECT_TRUE(Saw("SIDE1.PDF and SIDE2.PDF, which will be located"));
  EXPECT_TRUE(Exists("PROG/SIDE1.PDF"));
  EXPECT_TRUE(Exists("PROG/SIDE2.PDF"));
  EXPECT_FALSE(Exists("PDF/SIDE1.PDF"));

  screens.clear();
  Enter();                    // Print Side One
  backend.Wait(5).Key("\r");  // Print Side Two
  backend.Wait(5).Key("\r");  // how the finished stack lies
  backend.Wait(5).Key("\r");  // the end of the run
  Run(PrintFromFiles, "");
  EXPECT_TRUE(Saw("We are about to print Side One: 2 pages, one on the front"));
  EXPECT_TRUE(Saw(" Print Side Two "));
  EXPECT_TRUE(Exists("PDF/SIDE1.PDF"));
  EXPECT_TRUE(Exists("PDF/SIDE2.PDF"));
  EXPECT_TRUE(Exists("PROG/SIDE1.PDF"));  // the pair stays for another run
}

TEST_F(PrintCommandsTest, APdfDocumentOnARawPortOrDamagedGetsAPrintErrorAndNothingIsSent) {
  const std::string pdf = test::MakePdf(2);
  struct Case {
    std::string name, bytes, message;
  } cases[] = {
      {"REPORT.PDF", pdf, "REPORT.PDF is a PDF document; LPT1 takes only text"},
      {"CUT.PDF", pdf.substr(0, 300), "C:\\CUT.PDF is truncated: the end of the file is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens.clear();
    dir.Write(c.name, c.bytes);
    std::string entry = c.name;
    WriteEntrySize(entry, static_cast<int64_t>(c.bytes.size()));
    backend.Wait(5).Key("\r");  // the Print Error box
    Run(PrintToPrinter, entry);
    EXPECT_FALSE(Saw(" PDF Document "));  // refused first, not after a note that comes to nothing
    EXPECT_TRUE(Saw(" Print Error "));
    EXPECT_TRUE(Saw(c.message));
    EXPECT_FALSE(Saw(" Print Side One "));
    EXPECT_FALSE(Exists("lpt1.out"));
  }
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// F1 in the paper instructions and the error box opens the section that
// fits the printer: the tractor text for a raw printer, the single-sheet
// text for rendered pages.
TEST_F(PrintCommandsTest, HelpInThePaperWindowsAndThePrintErrorBoxFitsThePrinter) {
  dir.MakeDir("PDF");
  const std::string text = Lines(150, 20);  // three pages
  const struct {
    const char* name;
    std::string destination;
    std::string file, bytes;
    std::vector<int> topics;  // the help asked for, window after window
  } cases[] = {
      // The note in place of the settings windows, then the same three.
      {"PDF document",
       "pdf:" + dir.Str() + "/PDF",
       "REPORT.PDF",
       test::MakePdf(3),
       {kHelpPdfDocument, kHelpCutSheet, kHelpCutSheet, kHelpCutSheet}},
      {"raw", "file:" + printerFile, "DOC.TXT", text, {kHelpPrintSideOne, kHelpPrintSideTwo}},
      // Print Side One, Print Side Two, Both Sides Printed.
      {"rendered", "pdf:" + dir.Str() + "/PDF", "DOC.TXT", text, {kHelpCutSheet, kHelpCutSheet, kHelpCutSheet}},
      {"unreachable", "pdf:" + dir.Str() + "/NOT-THERE/X", "DOC.TXT", text, {kHelpPrintError}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(c.destination);
    dir.Write(c.file, c.bytes);
    std::string entry = c.file;
    WriteEntrySize(entry, static_cast<int64_t>(c.bytes.size()));
    std::vector<int> asked;
    windows.ContextHelp = [&](int topic, std::string& key) {
      if (key != ExtendedKey(kScanF1)) return;
      asked.push_back(topic);
      key.clear();
    };
    if (c.topics.front() != kHelpPdfDocument) {
      Enter();  // Set Page Layout
      Enter();  // Remove Printer Control Codes
    }
    for (size_t i = 0; i < c.topics.size(); ++i) backend.Wait(5).Extended(kScanF1).Wait(1).Key("\r");
    if (c.topics.back() != kHelpPrintError) backend.Wait(5).Key("\r");  // the end of the run
    Run(PrintToPrinter, entry);
    EXPECT_EQ(asked, c.topics) << c.name;
    EXPECT_TRUE(backend.Done()) << c.name << ": keys left for the next case";
  }
}

}  // namespace
}  // namespace tvx
