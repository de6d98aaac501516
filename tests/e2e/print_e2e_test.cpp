// The print commands of the real program in a terminal, with LPT1 on an
// AppSocket printer on 127.0.0.1: what the printer receives is compared
// byte for byte with the side files tarvenix-batch writes for the same
// document and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/duplex_run.h"
#include "host/testing/loopback_listener.h"
#include "settings/settings_file.h"
#include "tests/e2e/vterm_harness.h"
#include "tests/host/temp_dir.h"
#include "tests/support/run_hosts.h"

namespace tvx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kPrinterSocketBuffer = 4096;

// Keys go one at a time, each after the screen has settled: the windows
// empty the keyboard buffer when they close.
void Step(VtSession& s) { s.Settle(80, 2000); }
void Press(VtSession& s, VtKey key) {
  s.Key(key);
  Step(s);
}
// The work files of runs in a directory whose names start so (SIDE1xxx.NEW).
size_t WorkFiles(const fs::path& directory, const std::string& start) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(directory))
    if (e.path().extension() == ".NEW" && e.path().filename().string().starts_with(start)) ++n;
  return n;
}

// A centred window's title on the row the window opens at.
bool WaitForTitle(VtSession& s, int row, const std::string& title, int timeoutMs = 3000) {
  return s.WaitUntil([&] { return s.Row(row).find("═" + title + "═") != std::string::npos; }, timeoutMs);
}

// A program directory (drive D:) with its own copy of the program, the
// manual and a parameter file, a documents drive C: holding one document,
// and a printer listening on loopback.
struct PrintE2e : ::testing::Test {
  test::TempDir dir;
  fs::path prog = dir.Path() / "prog";
  fs::path docs = dir.Path() / "docs";
  fs::path batch = dir.Path() / "batch";
  host::LoopbackListener printer{kPrinterSocketBuffer};
  SettingsRecord settings;
  // Seconds the printer may take no data before a write fails; long
  // enough that a busy machine never shows the Printer ERROR window.
  std::string printerTimeout = "5";

  PrintE2e() {
    fs::create_directories(prog);
    fs::create_directories(docs);
    fs::create_directories(batch);
    fs::copy_file(TVX_PROGRAM, prog / "tarvenix");
    fs::permissions(prog / "tarvenix", fs::perms::owner_all);
    fs::copy_file(TVX_MANUAL, prog / "TARVENIX.DOC");
    Settings defaults;
    defaults.ApplyDefaults();
    settings = defaults.Record;
    // The directory list shows every file, as a first run's saved record has it.
    settings.ListArg1.fill(' ');
    std::copy_n("*.*", 3, settings.ListArg1.begin());
    settings.ListArg1On[0] = kCheckMark;
  }

  void WriteSettings(const fs::path& file, const SettingsRecord& record) const {
    const auto bytes = record.ToBytes();
    dir.Write(fs::relative(file, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
  }

  VtOptions Options(const std::vector<std::string>& args = {}) const {
    VtOptions o;
    o.argv = {(prog / "tarvenix").string()};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.env = {{"TARVENIX_DRIVES", "C=" + docs.string() + ",D=" + prog.string()},
             {"TARVENIX_LPT1", "socket://127.0.0.1:" + std::to_string(printer.Port())},
             {"TARVENIX_LPT_TIMEOUT", printerTimeout}};
    o.workdir = docs.string();
    return o;
  }

  // Starts the program with the settings and leaves it on the main screen.
  void Start(std::unique_ptr<VtSession>& s, const std::vector<std::string>& args = {}) {
    WriteSettings(prog / "TARVENIX.PRM", settings);
    s = std::make_unique<VtSession>(Options(args));
    ASSERT_TRUE(s->Started()) << s->Error();
    ASSERT_TRUE(s->WaitForText("to Continue"));
    Step(*s);
    Press(*s, VtKey::Enter);
    ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
    Step(*s);
  }

  // The Print menu item with this hot letter.
  void PrintMenu(VtSession& s, const char* hotLetter) {
    s.Type("p", kVtAlt);
    ASSERT_TRUE(s.WaitForText("Print copy of Manual"));
    Step(s);
    s.Type(hotLetter);
    Step(s);
    Press(s, VtKey::Enter);
  }

  // Confirms Set Page Layout and Remove Printer Control Codes as they stand.
  void ConfirmSettingsWindows(VtSession& s) {
    ASSERT_TRUE(s.WaitForTextAt(5, 30, " Set Page Layout ")) << s.Screen();
    Step(s);
    Press(s, VtKey::Enter);
    ASSERT_TRUE(s.WaitForTextAt(6, 23, " Remove any Printer Control Codes? ")) << s.Screen();
    Step(s);
    Press(s, VtKey::Enter);
  }

  // OK in the paper instruction with this title, opened at row 8.
  void ConfirmWindow(VtSession& s, const char* title, int timeoutMs = 3000) {
    ASSERT_TRUE(WaitForTitle(s, 8, title, timeoutMs)) << s.Screen();
    Step(s);
    Press(s, VtKey::Enter);
  }

  // The finished status window, left with Enter for the main screen. It
  // says Continue from the end of Side One on, so the wait is for the Side
  // Two window to have gone.
  void EndCompletionWait(VtSession& s) {
    ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Side One has been sent") == std::string::npos; }, 8000))
        << s.Screen();
    ASSERT_TRUE(s.WaitForTextAt(19, 27, "  [Enter] or Click Mouse to Continue ", 5000)) << s.Screen();
    Step(s);
    Press(s, VtKey::Enter);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Text(19, 27, 37) != "  [Enter] or Click Mouse to Continue "; }));
    ASSERT_TRUE(s.WaitForTextAt(7, 24, " Directory List "));
  }

  // What tarvenix-batch writes into SIDE1.PRN and SIDE2.PRN for the document
  // with these settings.
  std::pair<std::string, std::string> BatchSideFiles(const fs::path& document, const SettingsRecord& record) {
    const fs::path prm = batch / "BATCH.PRM";
    WriteSettings(prm, record);
    const std::string command = "TARVENIX_DRIVES='C=" + docs.string() + ",D=" + prog.string() + ",E=" + batch.string() +
                                "' '" + TVX_BATCH + "' files '" + document.string() + "' --settings '" + prm.string() +
                                "' --dir '" + batch.string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {test::ReadAll(batch / "SIDE1.PRN"), test::ReadAll(batch / "SIDE2.PRN")};
  }
};

// Three pages of lines of many lengths, one that wraps and one with a tab,
// so that the margins, the wrapping and the page ends all show in the bytes.
std::string ThreePageDocument() {
  std::string doc;
  for (int i = 1; i <= 140; ++i) {
    doc += "Line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 50), 'a' + i % 26);
    if (i == 30) doc += " and on and on, far past the right margin of the page, until it has to wrap somewhere";
    if (i == 31) doc += "\tafter a tab";
    doc += "\r\n";
  }
  return doc;
}

// A document of about `bytes` bytes of full lines.
std::string LongDocument(size_t bytes) {
  std::string doc;
  for (int i = 0; doc.size() < bytes; ++i) {
    doc += std::to_string(i) + ": " + std::string(60, static_cast<char>('A' + i % 26)) + "\r\n";
  }
  return doc;
}

// The reformatting layout: top and bottom margins, page numbers, IBM codes.
void Reformatting(SettingsRecord& r) {
  r.ReformatDocument = -1;
  r.AutoPageNumbers = -1;
  r.BottomMarginLines = 4;
  r.PitchCpi = 12;
}

TEST_F(PrintE2e, PrintToPrinterSendsSideOneThenSideTwoAsTheBatchSideFilesHoldThem) {
  Reformatting(settings);
  const fs::path document = dir.Write("docs/three.txt", ThreePageDocument());
  const auto [side1, side2] = BatchSideFiles(document, settings);
  // Pages 1 and 3 on two sheets, page 2 on the back of the first.
  ASSERT_EQ(side1.substr(0, 5), "    2");
  ASSERT_NE(side1.find("Page 3"), std::string::npos);
  ASSERT_NE(side2.find("Page 2"), std::string::npos);
  ASSERT_EQ(side1.find("Page 4"), std::string::npos);

  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s));
  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "p"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_TRUE(WaitForTitle(*s, 8, " Print Side One ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("\"Analyze File\" under the \"Print\" Menu, and choosing the same"));
  Step(*s);
  Press(*s, VtKey::Enter);

  // Side One has gone; the status window waits under the Side Two window.
  ASSERT_TRUE(s->WaitForText("Side One has been sent to your printer.", 5000)) << s->Screen();
  Step(*s);
  EXPECT_TRUE(WaitForTitle(*s, 8, " Print Side Two "));
  // The run has ended before Side Two: the status window below says so.
  EXPECT_EQ(s->Text(19, 27, 37), "  [Enter] or Click Mouse to Continue ");
  const std::vector<std::string> first = printer.WaitForConnections(1, 3.0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0] == side1.substr(5)) << "Side One differs from SIDE1.PRN";
  const int bellsBefore = s->Bells();
  Press(*s, VtKey::Enter);

  // Side Two, then the finished status window with its sheet count lit.
  ASSERT_TRUE(s->WaitUntil([&] { return s->Screen().find("Side One has been sent") == std::string::npos; }, 5000))
      << s->Screen();
  ASSERT_TRUE(s->WaitForTextAt(19, 27, "  [Enter] or Click Mouse to Continue ")) << s->Screen();
  Step(*s);
  EXPECT_EQ(s->Text(9, 27, 38), "      Source file Name │ THREE.TXT    ");
  EXPECT_EQ(s->Text(13, 27, 38), "          Percent Done │    100.0 %   ");
  EXPECT_EQ(s->Text(17, 27, 38), "  Sheets of Paper Used │        2     ");
  EXPECT_EQ(s->Bg(17, 30), 7);
  EXPECT_EQ(s->Fg(17, 30), 0);
  EXPECT_NE(s->Bg(13, 30), 7);
  EXPECT_TRUE(s->WaitUntil([&] { return s->Bells() > bellsBefore; }));  // the reminder sounds at once
  const std::vector<std::string> both = printer.WaitForConnections(2, 3.0);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[1] == side2) << "Side Two differs from SIDE2.PRN";
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));

  // The run's own side file is gone.
  EXPECT_FALSE(fs::exists(prog / "SIDE1.PRN"));
  EXPECT_FALSE(fs::exists(prog / "SIDE2.PRN"));
}

TEST_F(PrintE2e, APrinterThatStopsTakingDataGetsTheRestAfterOkWithNothingLostOrDoubled) {
  printerTimeout = "0.4";
  const fs::path document = dir.Write("docs/long.txt", LongDocument(300'000));
  const auto [side1, side2] = BatchSideFiles(document, settings);
  ASSERT_GT(side1.size(), 100'000u);  // far more than the socket buffers hold

  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s));
  printer.Pause();
  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "p"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side One "));
  const int bellsBefore = s->Bells();

  ASSERT_TRUE(WaitForTitle(*s, 10, " Printer ERROR... ", 5000)) << s->Screen();
  Step(*s);
  EXPECT_TRUE(s->Screen().find("A problem with your printer has been detected.") != std::string::npos);
  // The status window stays behind it.
  EXPECT_TRUE(s->Screen().find("Source file Name") != std::string::npos) << s->Screen();
  EXPECT_GT(s->Bells(), bellsBefore);
  printer.Resume();
  Press(*s, VtKey::Enter);
  EXPECT_TRUE(s->WaitUntil([&] { return s->Screen().find("Printer ERROR") == std::string::npos; }));

  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side Two ", 8000));
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));
  const std::vector<std::string> sides = printer.WaitForConnections(2, 3.0);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0].size(), side1.size() - 5);
  EXPECT_TRUE(sides[0] == side1.substr(5)) << "Side One differs from SIDE1.PRN";
  EXPECT_TRUE(sides[1] == side2) << "Side Two differs from SIDE2.PRN";
}

// Whether every page of the stream (each up to its form feed) is in the
// received bytes whole, in order.
bool EveryPageArrived(const std::string& stream, const std::string& received) {
  size_t at = 0, start = 0;
  while (start < stream.size()) {
    const size_t ff = stream.find('\f', start);
    const size_t end = ff == std::string::npos ? stream.size() : ff + 1;
    at = received.find(stream.substr(start, end - start), at);
    if (at == std::string::npos) return false;
    at += end - start;
    start = end;
  }
  return true;
}

TEST_F(PrintE2e, APrinterThatDropsTheConnectionIsReportedAndNoPageIsLost) {
  Reformatting(settings);
  const fs::path document = dir.Write("docs/long.txt", LongDocument(200'000));
  const auto [side1, side2] = BatchSideFiles(document, settings);
  using Kind = host::LoopbackListener::FaultKind;
  printer.Plan({{0, Kind::Reset, 30'000}, {2, Kind::Close, 15'000}});

  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s));
  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "p"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side One "));
  for (const char* side : {"One", "Two"}) {
    // The window says what happened and which pages may be missing, and
    // offers the last page certainly printed; Enter takes it.
    ASSERT_TRUE(WaitForTitle(*s, 8, " Printer ERROR... ", 8000)) << side << "\n" << s->Screen();
    EXPECT_EQ(s->Text(9, 16, 39), "The connection to the printer was lost.") << s->Screen();
    EXPECT_NE(s->Row(10).find("may not have printed."), std::string::npos) << s->Screen();
    EXPECT_NE(s->Row(14).find("Last whole page:"), std::string::npos) << s->Screen();
    Step(*s);
    Press(*s, VtKey::Enter);
    // The pages after it print again: their sheets come out of the stack.
    ASSERT_TRUE(WaitForTitle(*s, 8, " Take Out Sheets ", 3000)) << side << "\n" << s->Screen();
    EXPECT_NE(s->Screen().find("Take the sheet"), std::string::npos) << s->Screen();
    Step(*s);
    Press(*s, VtKey::Enter);
    ASSERT_TRUE(s->WaitUntil([&] { return s->Screen().find("Take Out Sheets") == std::string::npos; }));
    if (std::string(side) == "One") {
      ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side Two ", 8000));
    }
  }
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));
  const std::vector<std::string> got = printer.WaitForConnections(4, 5.0);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(EveryPageArrived(side1.substr(5), got[0] + got[1])) << "a page of Side One is missing";
  EXPECT_TRUE(EveryPageArrived(side2, got[2] + got[3])) << "a page of Side Two is missing";
  // Something of the side was printed: the page sent again starts a fresh
  // sheet, even when it is the side's first.
  EXPECT_EQ(got[1].substr(0, 1), "\f");
  EXPECT_EQ(got[3].substr(0, 1), "\f");
}

TEST_F(PrintE2e, TwoFilesThenPrintFromThemSendsTheBatchBytes) {
  Reformatting(settings);
  const fs::path document = dir.Write("docs/three.txt", ThreePageDocument());
  const auto [side1, side2] = BatchSideFiles(document, settings);

  // Only one of the two side files: the item is shown disabled, and Enter
  // on it does nothing.
  dir.Write("prog/SIDE1.PRN", "    1 left over");
  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s));
  s->Type("p", kVtAlt);
  ASSERT_TRUE(s->WaitForText("Print from Two Previously created Files"));
  Step(*s);
  const int itemRow = 6, itemCol = 10;
  ASSERT_EQ(s->Text(itemRow, itemCol, 5), "Print") << s->Screen();
  const int disabledFg = s->Fg(itemRow, itemCol);
  EXPECT_NE(disabledFg, s->Fg(itemRow - 1, itemCol));
  for (int i = 0; i < 3; ++i) Press(*s, VtKey::Down);
  Press(*s, VtKey::Enter);
  EXPECT_EQ(s->Text(itemRow, itemCol, 39), "Print from Two Previously created Files");
  EXPECT_EQ(s->Screen().find(" Print Side One "), std::string::npos);
  Press(*s, VtKey::Esc);

  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "f"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_TRUE(WaitForTitle(*s, 8, " Print to Two Files ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("in the D: directory."));
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));
  EXPECT_TRUE(test::ReadAll(prog / "SIDE1.PRN") == side1) << "SIDE1.PRN differs from the batch's";
  EXPECT_TRUE(test::ReadAll(prog / "SIDE2.PRN") == side2) << "SIDE2.PRN differs from the batch's";
  EXPECT_TRUE(printer.WaitForConnections(1, 0.2).empty());  // nothing printed

  // Now the item is enabled.
  s->Type("p", kVtAlt);
  ASSERT_TRUE(s->WaitForText("Print from Two Previously created Files"));
  Step(*s);
  EXPECT_NE(s->Fg(itemRow, itemCol), disabledFg);
  Press(*s, VtKey::Esc);
  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "v"));
  ASSERT_TRUE(WaitForTitle(*s, 8, " Print Side One ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("will need 2 sheets plus a blank sheet at the end so your"));
  EXPECT_TRUE(s->WaitForText("Total sheets with PUSH tractor = 3 SHEETS."));
  EXPECT_TRUE(s->WaitForText("Total sheets with PULL tractor = 4 SHEETS."));
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side Two ", 5000));
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));

  const std::vector<std::string> sides = printer.WaitForConnections(2, 3.0);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_TRUE(sides[0] == side1.substr(5)) << "Side One differs from SIDE1.PRN";
  EXPECT_TRUE(sides[1] == side2) << "Side Two differs from SIDE2.PRN";
  // Printing from the files keeps them for another copy.
  EXPECT_TRUE(fs::exists(prog / "SIDE1.PRN"));
  EXPECT_TRUE(fs::exists(prog / "SIDE2.PRN"));
}

// Print to Two Files killed with its new files made: the pair made before
// survives, and nothing the run left is taken for a pair. (The engine's
// tests kill a run part way through its document.)
TEST_F(PrintE2e, AKilledPrintToTwoFilesLeavesTheEarlierPair) {
  const fs::path document = dir.Write("docs/long.txt", LongDocument(300'000));
  for (bool term : {true, false}) {
    dir.Write("prog/SIDE1.PRN", "    1earlier side one");
    dir.Write("prog/SIDE2.PRN", "earlier side two");
    std::unique_ptr<VtSession> s;
    ASSERT_NO_FATAL_FAILURE(Start(s));
    ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "f"));
    ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
    ASSERT_TRUE(WaitForTitle(*s, 8, " Print to Two Files ")) << s->Screen();
    Step(*s);
    // The run's own, beside what the run killed before left (kept for a
    // minute, in case it is a run about to hold it).
    EXPECT_EQ(WorkFiles(prog, "SIDE1"), term ? 1u : 2u);
    if (term) {
      s->Terminate();
    } else {
      s->Kill();
    }
    int code = -1;
    ASSERT_TRUE(s->WaitExit(code, 5000));
    EXPECT_EQ(code, 128 + (term ? 15 : 9));
    EXPECT_EQ(test::ReadAll(prog / "SIDE1.PRN"), "    1earlier side one") << term;
    EXPECT_EQ(test::ReadAll(prog / "SIDE2.PRN"), "earlier side two") << term;
  }
}

// Lines (line feeds) in a page of the manual's fixed layout: 66 at 6 lines
// an inch on 11-inch paper, every page filled to the end with line feeds.
constexpr size_t kManualPageLines = 66;

TEST_F(PrintE2e, StartUpFlagMPrintsTheManualsPagesInItsFixedLayout) {
  // The user's layout is nothing like the manual's.
  Reformatting(settings);
  settings.PitchCpi = 17;
  settings.InsideMarginChars = 3;

  // The streams of the manual's fixed layout, as the engine builds them (a
  // record with printer kind 0 is not one a parameter file may hold).
  const std::string manualText = test::ReadAll(prog / "TARVENIX.DOC");
  const test::RunSides expected = test::SidesOf(ManualLayout(settings), manualText);
  // A page a form feed: the manual's pages as it is now, however many.
  const int64_t pages = std::count(manualText.begin(), manualText.end(), '\f') + 1;
  const int64_t sheets = (pages + 1) / 2;
  ASSERT_EQ(expected.result.SheetCount(), sheets);
  const std::string side1 = expected.one, side2 = expected.two;

  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s, {"/M"}));
  ASSERT_TRUE(WaitForTitle(*s, 9, " Print Side One of the Manual")) << s->Screen();
  // Both sides, and the two blank sheets of a pull tractor.
  EXPECT_TRUE(s->WaitForText("You will need " + std::to_string(sheets + 2) + " sheets of paper to print all " +
                             std::to_string(pages) + " pages."))
      << s->Screen();
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side Two ", 8000));
  ASSERT_TRUE(s->WaitUntil([&] { return s->Screen().find("Side One has been sent") == std::string::npos; }, 8000));
  EXPECT_EQ(s->Text(9, 27, 38), "      Source file Name │ TARVENIX.DOC ");
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));

  const std::vector<std::string> sides = printer.WaitForConnections(2, 3.0);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_TRUE(sides[0] == side1) << "Side One differs from the batch's";
  EXPECT_TRUE(sides[1] == side2) << "Side Two differs from the batch's";

  // The pages themselves: odd pages on Side One, even on Side Two, each
  // 66 lines, no printer codes, no form feeds; the first page opens with
  // the manual's first line after the 12-blank binding margin, the second
  // with its own first line after the 5-blank outside margin.
  const std::string manual = test::ReadAll(prog / "TARVENIX.DOC");
  const std::string firstLine = manual.substr(0, manual.find("\r\n"));
  const size_t page2 = manual.find("\r\n\f") + 3;
  const std::string secondPageLine = manual.substr(page2, manual.find("\r\n", page2) - page2);
  EXPECT_EQ(std::count(sides[0].begin(), sides[0].end(), '\n'),
            static_cast<int64_t>((pages + 1) / 2 * kManualPageLines));
  EXPECT_EQ(std::count(sides[1].begin(), sides[1].end(), '\n'), static_cast<int64_t>(pages / 2 * kManualPageLines));
  for (const std::string& side : sides) {
    EXPECT_EQ(side.find_first_of("\f\x1B\x12\x0F"), std::string::npos);
    EXPECT_EQ(side.back(), '\r');
  }
  EXPECT_EQ(sides[0].substr(0, 12 + firstLine.size() + 2), std::string(12, ' ') + firstLine + "\n\r");
  EXPECT_EQ(sides[1].substr(0, 5 + secondPageLine.size() + 2), std::string(5, ' ') + secondPageLine + "\n\r");
  EXPECT_FALSE(fs::exists(prog / "SIDE2.PRN"));

  // The user's settings are left as they were.
  Press(*s, VtKey::Esc);
  Press(*s, VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s->WaitExit(code, 5000));
  SettingsRecord saved;
  const std::string bytes = test::ReadAll(prog / "TARVENIX.PRM");
  saved.FromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(saved.PitchCpi, 17);
  EXPECT_EQ(saved.InsideMarginChars, 3);
  EXPECT_EQ(saved.ReformatDocument, -1);
  EXPECT_EQ(saved.PrinterKind, settings.PrinterKind);
}

TEST_F(PrintE2e, DashMOpensTheManualWindowAndCancelPrintsNothing) {
  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s, {"-m"}));
  ASSERT_TRUE(WaitForTitle(*s, 9, " Print Side One of the Manual")) << s->Screen();
  Step(*s);
  Press(*s, VtKey::Esc);
  ASSERT_TRUE(s->WaitUntil([&] { return s->Screen().find("of the Manual") == std::string::npos; }));
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
  EXPECT_TRUE(printer.WaitForConnections(1, 0.2).empty());
  EXPECT_FALSE(fs::exists(prog / "SIDE2.PRN"));
}

// A directory more than 120 characters deep in its DOS form is listed, the
// path line shows its end cut at the left, and a document in it prints.
TEST_F(PrintE2e, ADocumentInADirectoryDeeperThanADosPathPrints) {
  std::string host = "docs", dos = "C:";
  for (int level = 0; dos.size() < 120; ++level) {
    host += "/Quarterly Reports " + std::to_string(level);
    dos += "\\QUARTE~1";
  }
  const fs::path document = dir.Write(host + "/Letter to the Tax Office.txt", ThreePageDocument());
  const auto [side1, side2] = BatchSideFiles(document, settings);

  WriteSettings(prog / "TARVENIX.PRM", settings);
  VtOptions o = Options();
  o.workdir = (dir.Path() / host).string();
  auto s = std::make_unique<VtSession>(o);
  ASSERT_TRUE(s->Started()) << s->Error();
  ASSERT_TRUE(s->WaitForText("to Continue"));
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
  EXPECT_TRUE(s->WaitForTextAt(9, 5, "LETTER~1.TXT")) << s->Screen();
  Press(*s, VtKey::End);
  const std::string shown = "\\QUARTE~1\\QUARTE~1\\letter~1.txt ";
  ASSERT_TRUE(s->WaitForTextAt(5, 11, "...")) << s->Row(5);
  EXPECT_EQ(s->Text(5, 79 - static_cast<int>(shown.size()) + 1, static_cast<int>(shown.size())), shown) << s->Row(5);
  EXPECT_EQ(s->Text(5, 80, 1), "│");  // the line stays inside the frame

  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "p"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side One "));
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side Two ", 8000));
  ASSERT_NO_FATAL_FAILURE(EndCompletionWait(*s));
  const std::vector<std::string> sides = printer.WaitForConnections(2, 3.0);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_TRUE(sides[0] == side1.substr(5)) << "Side One differs from SIDE1.PRN";
  EXPECT_TRUE(sides[1] == side2) << "Side Two differs from SIDE2.PRN";
}

// The terminal goes away during a run to a slow printer, with the hang-up
// signal blocked: the run is cancelled through its closing steps (the
// printer connection closed short of the whole side, its Side Two work file deleted) and
// the program ends as the signal would have ended it, without spinning.
TEST_F(PrintE2e, ATerminalThatGoesAwayCancelsTheRunAndEndsTheProgram) {
  dir.Write("docs/long.txt", LongDocument(300'000));
  printer.Slow(512);  // about 50 KB a second

  WriteSettings(prog / "TARVENIX.PRM", settings);
  VtOptions o = Options();
  o.blockHangupSignal = true;
  auto s = std::make_unique<VtSession>(o);
  ASSERT_TRUE(s->Started()) << s->Error();
  ASSERT_TRUE(s->WaitForText("to Continue"));
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
  Step(*s);
  ASSERT_NO_FATAL_FAILURE(PrintMenu(*s, "p"));
  ASSERT_NO_FATAL_FAILURE(ConfirmSettingsWindows(*s));
  ASSERT_NO_FATAL_FAILURE(ConfirmWindow(*s, " Print Side One "));
  ASSERT_TRUE(s->WaitForText("Bytes Processed")) << s->Screen();
  ASSERT_EQ(WorkFiles(prog, "SIDE2"), 1u);  // the run's work file for Side Two

  const double cpuBefore = s->CpuSeconds();
  s->CloseTerminal();
  int code = -1;
  ASSERT_TRUE(s->WaitExit(code, 5000)) << "still running after the terminal went away";
  EXPECT_EQ(code, 128 + 1);
  EXPECT_LT(s->CpuSeconds() - cpuBefore, 0.5);
  EXPECT_EQ(WorkFiles(prog, "SIDE2"), 0u);
  EXPECT_FALSE(fs::exists(prog / "SIDE2.PRN"));
  const std::vector<std::string> sides = printer.WaitForConnections(1, 3.0);
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_LT(sides[0].size(), 200'000u);
}

}  // namespace
}  // namespace tvx::e2e
