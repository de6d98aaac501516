/*
 * Reads real directories through ReadDirectoryList and checks the lines, counts and error codes it
 * leaves in the list. Each test fills a temporary directory, sets the pattern arguments and calls
 * Names(), which does the read and returns the name column of the entries. Entries in Lines count
 * from 1, with subdirectory lines ahead of the files. DriveError tells a normal read (0) from
 * nothing found (1) and a drive that is not ready (71).
 */
#include "dirlist/dir_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dirlist/dir_lines.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "tests/host/temp_dir.h"
#include "tests/support/script_backend.h"

namespace tvx {
namespace {

// Drive C: over a temporary directory, D: over one that does not exist.
struct ScannerTest : ::testing::Test {
  // Declared before files, whose drive map is built from its path, and so also destroyed after it.
  test::TempDir dir;
  std::unique_ptr<FileServices> files = std::make_unique<FileServices>(
      std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}, {'D', dir.Str() + "/absent"}}),
      std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0));
  test::ScriptBackend backend;
  Console con{backend};
  ListArgsTable args{};
  DirectoryList list;

  void SetUp() override {
    Arg(1, "*.*", true);
    Arg(2, "*.DOC", false);
    Arg(3, "*.TXT", false);
    Arg(4, "*.ASC", false);
    // Switch 5 gets no pattern here; it turns on the leaving out of program files.
    ListArgSwitch(args, 5) = kCheckMarkText;
  }
  void Arg(int k, const std::string& text, bool on) {
    ListArgText(args, k) = text;
    ListArgSwitch(args, k) = on ? kCheckMarkText : " ";
  }
  std::vector<std::string> Names() {
    ReadDirectoryList(*files, con, args, list);
    std::vector<std::string> names;
    for (int i = 1; i <= list.EntryCount; ++i) names.push_back(NameColumn(list.Lines[static_cast<size_t>(i)]));
    return names;
  }
  using V = std::vector<std::string>;
};

TEST_F(ScannerTest, RootHasNoParentLineAndSubdirectoriesHaveOne) {
  dir.MakeDir("DOCS");
  dir.MakeDir("OLD");
  dir.Write("b.txt", "1");
  dir.Write("A.TXT", "12");
  std::vector<std::string> root = Names();
  ASSERT_EQ(list.DirEntryCount, 2);
  EXPECT_EQ(list.DriveError, 0);
  EXPECT_EQ(list.Lines[1].substr(12), "        <Subdirectory>");
  // Skips the two subdirectory names, whose order is not checked here.
  EXPECT_EQ(V(root.begin() + 2, root.end()), (V{"A.TXT", "B.TXT"}));  // files sorted after the directories
  // Two subdirectories, two files and the unused element 0.
  EXPECT_EQ(list.Lines.size(), 5u);

  files->ChangeDir("DOCS");
  dir.Write("DOCS/NOTE.TXT", "x");
  EXPECT_EQ(Names(), (V{"..", "NOTE.TXT"}));
  EXPECT_EQ(list.Lines[1], ParentLine());
  // The parent line counts as a directory entry.
  EXPECT_EQ(list.DirEntryCount, 1);
}

TEST_F(ScannerTest, FilesMatchedByTwoArgumentsAreListedOnce) {
  dir.Write("REPORT.DOC", "d");
  dir.Write("LETTER.DOC", "d");
  dir.Write("NOTES.TXT", "t");
  Arg(1, "*.DOC", true);
  Arg(2, "*.*", true);
  Arg(3, "*.TXT", true);  // after "*.*": ignored
  EXPECT_EQ(Names(), (V{"LETTER.DOC", "NOTES.TXT", "REPORT.DOC"}));
  Arg(1, "*.DOC", true);
  Arg(2, "*.TXT", true);
  // Repeats the first pattern, and the fourth overlaps it, yet LETTER.DOC must appear once.
  Arg(3, "*.DOC", true);
  Arg(4, "LETTER.*", true);
  EXPECT_EQ(Names(), (V{"LETTER.DOC", "NOTES.TXT", "REPORT.DOC"}));
}

TEST_F(ScannerTest, ExclusionSwitchLeavesProgramFilesOut) {
  // EXEC.TXT begins like an excluded extension and must stay: the extension decides.
  for (const char* name : {"SETUP.EXE", "CONFIG.SYS", "RUN.COM", "MAIN.OBJ", "NOTES.TXT", "EXEC.TXT"})
    dir.Write(name, "x");
  EXPECT_EQ(Names(), (V{"EXEC.TXT", "NOTES.TXT"}));
  ListArgSwitch(args, 5) = " ";
  EXPECT_EQ(Names(), (V{"CONFIG.SYS", "EXEC.TXT", "MAIN.OBJ", "NOTES.TXT", "RUN.COM", "SETUP.EXE"}));
}

TEST_F(ScannerTest, OnlyExcludedFilesGiveAnEmptyListWithoutAMessage) {
  dir.Write("SETUP.EXE", "x");
  EXPECT_EQ(Names(), V{});
  // The pattern did match a file, so this is not the error 1 of a directory where nothing matches.
  EXPECT_EQ(list.DriveError, 0);
  EXPECT_EQ(list.EntryCount, 0);
}

TEST_F(ScannerTest, NothingToListShowsTheNoFilesLine) {
  dir.Write("NOTES.TXT", "x");
  Arg(1, "*.*", false);  // every argument off
  Names();
  EXPECT_EQ(list.DriveError, 1);
  EXPECT_EQ(list.DirEntryCount, 0);
  ASSERT_EQ(list.Lines.size(), 2u);
  EXPECT_EQ(list.Lines[1], NoFilesLine());
  // With a subdirectory, only the directory lines remain.
  dir.MakeDir("SUB");
  EXPECT_EQ(Names(), V{"SUB"});
  EXPECT_EQ(list.DriveError, 0);
}

TEST_F(ScannerTest, DriveNotReadyChimesAndKeepsTheCounts) {
  dir.MakeDir("SUB");
  dir.Write("A.TXT", "x");
  Names();
  ASSERT_EQ(list.EntryCount, 2);
  files->SelectDrive('D');
  // Drops earlier sounds so that the check below hears only the failed read.
  backend.sounds.clear();
  // Names() still loops up to the old EntryCount of 2, which the three lines cover; a longer first
  // list in this test would index past them.
  Names();
  EXPECT_EQ(list.DriveError, 71);
  ASSERT_EQ(list.Lines.size(), 3u);
  EXPECT_EQ(list.Lines[1], DriveNotReadyLine('D'));
  EXPECT_EQ(list.Lines[2], DriveNotReadyHint());
  EXPECT_EQ(list.EntryCount, 2);  // from the read before
  EXPECT_EQ(list.DirEntryCount, 1);
  EXPECT_FALSE(backend.sounds.empty());
}

TEST_F(ScannerTest, FileLinesCarrySizeAndDate) {
  std::filesystem::path p = dir.Write("BIG.TXT", std::string(12345, 'x'));
  Names();
  ASSERT_EQ(list.EntryCount, 1);
  const std::string& line = list.Lines[1];
  // Zero-based 15 is column 16, the start of the seven-wide size field.
  EXPECT_EQ(line.substr(15, 7), "  12345");
  EXPECT_EQ(ListLineSize(line), 12345);
  EXPECT_EQ(line.substr(25, 5), "N...A");
  EXPECT_EQ(line.size(), 60u);
}

}  // namespace
}  // namespace tvx
