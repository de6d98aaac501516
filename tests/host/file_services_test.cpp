/*
 * Exercises FileServices as a DOS-like view of a Linux directory tree: short upper-case names,
 * drives with current directories, handles, line and block reads, attributes and wildcard
 * listings. The tests put host files into a temporary directory mapped as C:, call the services
 * with DOS paths, then compare both the result and IoErrorNumber. That number belongs to the
 * latest call, so a test reads it before making another. Results of the yes-or-no calls are -1 for
 * yes and 0 for no.
 */
#include "host/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "tests/host/temp_dir.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// File services over a drive C: of a fresh temporary directory (and a D:
// whose directory does not exist).
class FilesTest : public ::testing::Test {
 protected:
  // Declared before files, so it is destroyed after it: the services and their open handles go
  // first.
  TempDir dir;
  std::unique_ptr<FileServices> files;

  void SetUp() override { Remap(); }
  // Drops the old services before building the new ones, so two sets do not exist at once. The new
  // object starts with a fresh drive map, and a test that replaced files can call this to get the
  // usual C: and D: back.
  void Remap() {
    files.reset();
    files = std::make_unique<FileServices>(
        std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}, {'D', dir.Str() + "/absent"}}),
        std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0));
  }
  std::vector<std::string> FileNames(const std::string& spec) {
    std::vector<std::string> names;
    files->ReadFileNames(spec, names);
    return names;
  }
  std::vector<std::string> DirNames(const std::string& spec) {
    std::vector<std::string> names;
    files->ReadDirNames(spec, names);
    return names;
  }
  // Reads at most 4096 bytes, enough for the short files here. ReadString cuts the buffer down to
  // what it read, so the text compares directly; its past-end error is ignored. A failed open
  // gives a text such as "<error 53>" with the number in it, which makes a failed comparison tell
  // the cause.
  std::string ReadWhole(const std::string& name) {
    int h = -1;
    files->OpenFile(name, h);
    if (h == -1) return "<error " + std::to_string(files->IoErrorNumber()) + ">";
    std::string buf(4096, '\0');
    files->ReadString(h, buf);
    files->CloseFile(h);
    return buf;
  }
};

// Names come back padded to 12 characters. The host name that already is a plain DOS name keeps
// it, so NOTES.TXT stays and notes.txt becomes NOTES~1.TXT. Where characters are dropped or cut, a
// number is added: a.b.c loses its inner dot and gives AB~1.C, and .profile loses its leading dot
// and gives PROFIL~1. Characters without a code page 437 form turn into underscores, one for each
// of the two Japanese letters.
TEST_F(FilesTest, HostNamesAppearAsUpperCaseShortNamesWithStableAliases) {
  dir.Write("notes.txt", "lower");
  dir.Write("NOTES.TXT", "upper");
  dir.Write("Quarterly Report.txt", "report");
  dir.Write("Quarterly Review.txt", "review");
  dir.Write("readme", "r");
  dir.Write(".profile", "p");
  dir.Write("caf\xc3\xa9.txt", "c");
  dir.Write("a.b.c", "abc");
  dir.Write("\xe6\x97\xa5\xe6\x9c\xac.txt", "jp");
  EXPECT_EQ(FileNames("C:\\*.*"),
            (std::vector<std::string>{"AB~1.C      ", "CAF\x90.TXT    ", "NOTES.TXT   ", "NOTES~1.TXT ", "PROFIL~1    ",
                                      "QUARTE~1.TXT", "QUARTE~2.TXT", "README      ", "__.TXT      "}));
  // Each name finds its own host file again, in any case.
  EXPECT_EQ(ReadWhole("C:\\NOTES.TXT"), "upper");
  EXPECT_EQ(ReadWhole("c:\\notes~1.txt"), "lower");
  EXPECT_EQ(ReadWhole("C:\\QUARTE~2.TXT"), "review");
  // Byte 0x82 is the small e acute of code page 437 and 0x90, as listed above, the capital one:
  // case is ignored beyond ASCII too.
  EXPECT_EQ(ReadWhole("C:\\caf\x82.txt"), "c");
  EXPECT_EQ(ReadWhole("C:\\__.TXT"), "jp");

  // A new name sorting first takes the next free number; the others keep theirs.
  dir.Write("Quarterly Apples.txt", "apples");
  // The listing above gave out numbers 1 and 2. Renumbering in sorted order would now make
  // QUARTE~1 the Apples file, and a path the user had already chosen would open another document.
  EXPECT_EQ(ReadWhole("C:\\QUARTE~1.TXT"), "report");
  EXPECT_EQ(ReadWhole("C:\\QUARTE~2.TXT"), "review");
  EXPECT_EQ(ReadWhole("C:\\QUARTE~3.TXT"), "apples");
}

// A missing last component is accepted, as a file about to be created needs it: NEW.TXT resolves
// without error. A missing directory before it, or a file used as a directory, gives path not
// found. Extra ".." steps at the root are dropped, so C:\DOCS\..\..\.. is the root itself.
TEST_F(FilesTest, PathsResolveComponentByComponentAndDotDotStopsAtTheRoot) {
  dir.Write("Docs/Letters/Mum.txt", "hello");
  dir.MakeDir("Docs/Old Stuff");
  struct Case {
    const char* dos;
    const char* host;  // relative to the drive root; nullptr = error
    int error;
  } cases[] = {
      {"C:\\DOCS\\LETTERS\\MUM.TXT", "Docs/Letters/Mum.txt", 0},
      {"c:\\docs\\letters\\mum.txt", "Docs/Letters/Mum.txt", 0},
      {"C:\\..\\..\\DOCS\\.\\LETTERS\\..\\LETTERS\\MUM.TXT", "Docs/Letters/Mum.txt", 0},
      {"C:\\DOCS\\..\\..\\..", "", 0},
      {"C:\\DOCS\\OLDSTU~1", "Docs/Old Stuff", 0},
      {"C:\\DOCS\\LETTERS\\NEW.TXT", "Docs/Letters/NEW.TXT", 0},
      {"C:\\NODIR\\MUM.TXT", nullptr, kIoPathNotFound},
      {"C:\\DOCS\\LETTERS\\MUM.TXT\\X", nullptr, kIoPathNotFound},
      {"E:\\X.TXT", nullptr, kIoInvalidDrive},
      {"D:\\X.TXT", nullptr, kIoDiskNotReady},
      {"C:\\DOCS\\A/B", nullptr, kIoBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    std::string host = files->HostPath(c.dos);
    EXPECT_EQ(files->IoErrorNumber(), c.error);
    if (c.host != nullptr) {
      // An empty expected path means the drive root. It is compared with dir.Str() because joining
      // an empty path would add a trailing slash.
      EXPECT_EQ(host, *c.host ? (dir.Path() / c.host).string() : dir.Str());
    }
  }
}

TEST_F(FilesTest, CurrentDirectoryIsKeptPerDrive) {
  dir.Write("Docs/Letters/Mum.txt", "hello");
  EXPECT_EQ(files->CurrentDrive(), 'C');
  EXPECT_EQ(files->CurrentDirOf('C'), "\\");
  files->ChangeDir("C:\\docs\\letters");
  EXPECT_EQ(files->IoErrorNumber(), 0);
  // The directory is reported in upper case whatever case it was entered in, and the drive letter
  // may be small.
  EXPECT_EQ(files->CurrentDirOf('c'), "\\DOCS\\LETTERS");
  EXPECT_EQ(ReadWhole("MUM.TXT"), "hello");
  EXPECT_EQ(ReadWhole("..\\LETTERS\\MUM.TXT"), "hello");
  // Without a backslash after the colon the path starts at the drive's current directory, not at
  // its root.
  EXPECT_EQ(ReadWhole("C:MUM.TXT"), "hello");
  files->ChangeDir("..");
  EXPECT_EQ(files->CurrentDirOf('C'), "\\DOCS");
  // A failed change leaves the current directory as it was, both for a missing directory and,
  // further down, for a file named as one.
  files->ChangeDir("C:\\DOCS\\NOWHERE");
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);
  EXPECT_EQ(files->CurrentDirOf('C'), "\\DOCS");
  files->ChangeDir("LETTERS\\MUM.TXT");
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);

  // A current directory removed behind our back falls back to its parent.
  files->ChangeDir("C:\\DOCS\\LETTERS");
  fs::remove_all(dir.Path() / "Docs/Letters");
  EXPECT_EQ(files->CurrentDirOf('C'), "\\DOCS");

  // Drives: mapped and ready, mapped but not ready, unmapped.
  EXPECT_EQ(files->DriveExists('C'), -1);
  // A mapped drive counts as existing even when its directory is absent. It can be selected too;
  // the not-ready error appears once its current directory is asked for. An unmapped drive is
  // refused at selection, and the current drive stays D.
  EXPECT_EQ(files->DriveExists('d'), -1);
  EXPECT_EQ(files->DriveExists('E'), 0);
  files->SelectDrive('D');
  EXPECT_EQ(files->CurrentDrive(), 'D');
  files->CurrentDirOf('D');
  EXPECT_EQ(files->IoErrorNumber(), kIoDiskNotReady);
  files->SelectDrive('E');
  EXPECT_EQ(files->IoErrorNumber(), kIoInvalidDrive);
  EXPECT_EQ(files->CurrentDrive(), 'D');
}

// Linux directories are often deeper than the 64 characters of a DOS path;
// each component keeps its 12-character DOS name.
TEST_F(FilesTest, PathsDeeperThanSixtyFourCharactersWork) {
  std::string host, dos;
  // Each level adds the 9 characters of \QUARTE~1, so the loop stops after 14 levels with 126
  // characters. Every directory holds a single entry, which is why the number is 1 at each level.
  for (int level = 0; dos.size() < 120; ++level) {
    host += std::string(host.empty() ? "" : "/") + "Quarterly Reports " + std::to_string(level);  // an alias each
    dos += "\\QUARTE~1";
  }
  dir.Write(host + "/Letter.txt", "deep");
  files->ChangeDir("C:" + dos);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(files->CurrentDirOf('C'), dos);
  EXPECT_EQ(files->CountFiles("C:" + dos + "\\*.*"), 1);
  EXPECT_EQ(FileNames("*.TXT"), std::vector<std::string>{"LETTER.TXT  "});
  EXPECT_EQ(ReadWhole("C:" + dos + "\\LETTER.TXT").substr(0, 4), "deep");
  FileInfoRecord info;
  files->FileInfo("C:" + dos + "\\LETTER.TXT", info);
  EXPECT_EQ(info.Size, 4);
  // The way back from host path to DOS path must give the same aliases that the listing uses.
  EXPECT_EQ(files->DosPathOfHost((dir.Path() / host / "Letter.txt").string()), "C:" + dos + "\\LETTER.TXT");
}

// Each case: file bytes, buffer length, and the lines with their errors.
TEST_F(FilesTest, ReadLineEndsLinesAtCrLfOrEitherAlone) {
  struct Line {
    std::string text;
    int error;
  };
  struct Case {
    const char* name;
    std::string bytes;
    // The most characters one ReadLine call may return.
    int buffer;
    std::vector<Line> lines;
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", 80, {{"one", 0}, {"two", 0}, {"", kIoPastEnd}}},
      {"lf", "one\ntwo\n", 80, {{"one", 0}, {"two", 0}, {"", kIoPastEnd}}},
      {"cr", "one\rtwo\r", 80, {{"one", 0}, {"two", 0}, {"", kIoPastEnd}}},
      {"mixed and empty lines",
       "a\r\rb\n\nc\r\n\r\nd",
       80,
       {{"a", 0}, {"", 0}, {"b", 0}, {"", 0}, {"c", 0}, {"", 0}, {"d", 0}, {"", kIoPastEnd}}},
      {"lf cr is two ends", "a\n\rb", 80, {{"a", 0}, {"", 0}, {"b", 0}, {"", kIoPastEnd}}},
      {"no byte after cr skipped", "a\rXb\r\n", 80, {{"a", 0}, {"Xb", 0}, {"", kIoPastEnd}}},
      {"last line without end", "one\r\nlast", 80, {{"one", 0}, {"last", 0}, {"", kIoPastEnd}}},
      {"long line in pieces",
       "abcdefghijklmnopqrstuvwxy\r\nz\r\n",
       10,
       {{"abcdefghij", kIoLineTooLong}, {"klmnopqrst", kIoLineTooLong}, {"uvwxy", 0}, {"z", 0}, {"", kIoPastEnd}}},
      {"line exactly fills the buffer", "abcdefghij\r\nk\n", 10, {{"abcdefghij", 0}, {"k", 0}, {"", kIoPastEnd}}},
      {"cr ends the buffer, lf follows", "abcdefghi\r\nk", 10, {{"abcdefghi", 0}, {"k", 0}, {"", kIoPastEnd}}},
      {"ctrl-z after the last line", "one\r\n\x1a", 80, {{"one", 0}, {"", 0}, {"", kIoPastEnd}}},
      {"ctrl-z inside a line stays",
       "a\x1a"
       "b\n",
       80,
       {{"a\x1a"
         "b",
         0},
        {"", kIoPastEnd}}},
      {"empty file", "", 80, {{"", kIoPastEnd}}},
      {"long lines, large buffer",
       std::string(3000, 'x') + "\r\n" + std::string(2000, 'y'),
       32767,
       {{std::string(3000, 'x'), 0}, {std::string(2000, 'y'), 0}, {"", kIoPastEnd}}},
      {"long line in two pieces",
       std::string(3000, 'x') + "\ny",
       2500,
       {{std::string(2500, 'x'), kIoLineTooLong}, {std::string(500, 'x'), 0}, {"y", 0}, {"", kIoPastEnd}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("T.TXT", c.bytes);
    int h = -1;
    files->OpenFile("C:\\T.TXT", h);
    ASSERT_NE(h, -1);
    // Every list ends with an empty text and kIoPastEnd, so a surplus line at the end of the file
    // would show as well.
    for (const Line& want : c.lines) {
      EXPECT_EQ(files->ReadLine(h, c.buffer), want.text);
      EXPECT_EQ(files->IoErrorNumber(), want.error);
    }
    files->CloseFile(h);
  }
}

TEST_F(FilesTest, BlocksStringsAndPositions) {
  files->CreateFile("C:\\data.bin");
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_TRUE(fs::exists(dir.Path() / "DATA.BIN"));  // new names are created upper case
  int h = -1;
  files->OpenFile("C:\\DATA.BIN", h);
  // DOS keeps handles 0 to 4 for its standard devices, so the first handle for a file is 5 or
  // higher.
  ASSERT_GE(h, 5);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  files->WriteString(h, all);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(files->Tell(h), 256);
  // A string of length zero is refused with the same error for writing here and for reading
  // further down.
  files->WriteString(h, "");
  EXPECT_EQ(files->IoErrorNumber(), kIoLineTooLong);
  // From 250 just 6 of the 256 bytes remain. The 10-byte buffer is cut to those 6, and the short
  // read reports past end although it delivered data.
  files->Seek(h, 250);
  EXPECT_EQ(files->AtEndOfFile(h), 0);
  EXPECT_EQ(files->Tell(h), 250);
  std::string buf(10, '?');
  files->ReadString(h, buf);
  EXPECT_EQ(files->IoErrorNumber(), kIoPastEnd);
  EXPECT_EQ(buf, all.substr(250));
  EXPECT_EQ(files->AtEndOfFile(h), -1);
  files->Seek(h, 0);
  unsigned char block[300];
  // A block has no length of its own to shrink, so the return value tells how many of the 300
  // bytes were filled.
  EXPECT_EQ(files->ReadBlock(h, block, 300), 256);
  EXPECT_EQ(files->IoErrorNumber(), kIoPastEnd);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 256), all);
  std::string empty;
  files->ReadString(h, empty);
  EXPECT_EQ(files->IoErrorNumber(), kIoLineTooLong);
  files->CloseFile(h);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(ReadAll(dir.Path() / "DATA.BIN"), all);

  // CreateFile truncates an existing file; WriteBlock writes at the start.
  files->CreateFile("C:\\DATA.BIN");
  EXPECT_EQ(fs::file_size(dir.Path() / "DATA.BIN"), 0u);
  files->OpenFile("C:\\DATA.BIN", h);
  files->WriteBlock(h, "xyz", 3);
  files->CloseFile(h);
  EXPECT_EQ(ReadAll(dir.Path() / "DATA.BIN"), "xyz");

  // Handles: the standard ones are never closed, unknown ones are refused.
  files->CloseFile(3);
  EXPECT_EQ(files->IoErrorNumber(), kIoBadFileNumber);
  // The handle was closed above, so a second close and a read through it both get the bad file
  // number error.
  files->CloseFile(h);
  EXPECT_EQ(files->IoErrorNumber(), kIoBadFileNumber);
  EXPECT_EQ(files->ReadLine(h, 10), "");
  EXPECT_EQ(files->IoErrorNumber(), kIoBadFileNumber);
}

TEST_F(FilesTest, ErrorsOfNamesAndMissingFiles) {
  dir.MakeDir("Sub");
  // Starts at 0 so that the -1 checked below must have been set by the failed open.
  int h = 0;
  files->OpenFile("C:\\MISSING.TXT", h);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(files->IoErrorNumber(), kIoFileNotFound);
  files->OpenFile("C:\\NODIR\\MISSING.TXT", h);
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);
  // Opening a directory as a file is an access error, not a missing file; DeleteFile treats it the
  // same way and leaves the directory in place.
  files->OpenFile("C:\\SUB", h);
  EXPECT_EQ(files->IoErrorNumber(), kIoAccessError);
  files->OpenFile("", h);
  EXPECT_EQ(files->IoErrorNumber(), kIoBadFileName);
  // Longer than a DOS path, but within the host's: simply not there.
  files->OpenFile("C:\\" + std::string(62, 'A'), h);
  EXPECT_EQ(files->IoErrorNumber(), kIoFileNotFound);
  // With "C:\" this makes 4097 characters, one more than Linux's PATH_MAX of 4096, so the name
  // itself is refused instead of being looked for.
  files->OpenFile("C:\\" + std::string(4094, 'A'), h);
  EXPECT_EQ(files->IoErrorNumber(), kIoBadFileName);

  // A missing file is an answer here, not a failure: the result is 0 and no error is set.
  EXPECT_EQ(files->FileExists("C:\\MISSING.TXT"), 0);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(files->FileExists("C:\\SUB"), 0);

  files->DeleteFile("C:\\MISSING.TXT");
  EXPECT_EQ(files->IoErrorNumber(), kIoFileNotFound);
  files->DeleteFile("C:\\SUB");
  EXPECT_EQ(files->IoErrorNumber(), kIoAccessError);
  EXPECT_TRUE(fs::exists(dir.Path() / "Sub"));
  dir.Write("gone.txt", "x");
  EXPECT_EQ(files->FileExists("C:\\GONE.TXT"), -1);
  files->DeleteFile("C:\\GONE.TXT");
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_FALSE(fs::exists(dir.Path() / "gone.txt"));
  EXPECT_EQ(files->FileExists("C:\\GONE.TXT"), 0);
}

TEST_F(FilesTest, ReadOnlyFilesOpenForReadingAndRefuseWrites) {
  fs::path p = dir.Write("locked.txt", "keep");
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write in spite of the permissions, so the test tries it first. Append mode keeps the
  // text if the open succeeds.
  if (std::ofstream(p, std::ios::app)) GTEST_SKIP() << "the user may write any file (root)";
  FileInfoRecord info;
  files->FileInfo("C:\\LOCKED.TXT", info);
  EXPECT_EQ(info.Attribute, kAttrArchive | kAttrReadOnly);
  int h = -1;
  // OpenFile still succeeds without write permission; the refusal comes at the write. The read
  // after it starts at the first byte, so the refused write has not moved the position.
  files->OpenFile("C:\\LOCKED.TXT", h);
  ASSERT_NE(h, -1);
  files->WriteString(h, "x");
  EXPECT_EQ(files->IoErrorNumber(), kIoAccessError);
  EXPECT_EQ(files->ReadLine(h, 80), "keep");
  files->CloseFile(h);
}

// A file that is only read (a document) is opened for reading even when
// the user may write it: a write through that handle is refused.
TEST_F(FilesTest, AFileOpenedForReadingIsNotWritableThroughItsHandle) {
  dir.Write("doc.txt", "text");
  int h = -1;
  files->OpenFileForReading("C:\\DOC.TXT", h);
  ASSERT_NE(h, -1);
  files->WriteString(h, "x");
  EXPECT_EQ(files->IoErrorNumber(), kIoAccessError);
  EXPECT_EQ(files->ReadLine(h, 80), "text");
  files->CloseFile(h);
  EXPECT_EQ(test::ReadAll(dir.Path() / "doc.txt"), "text");
}

TEST_F(FilesTest, FileInfoGivesLocalTimeSizeAndAttributes) {
  fs::path p = dir.Write("big.dat", "");
  fs::resize_file(p, 5'000'000'000);  // sparse; beyond 32 bits
  dir.Write(".hidden", "h");
  dir.MakeDir("Sub");
  FileInfoRecord info;
  files->FileInfo("C:\\BIG.DAT", info);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(info.Size, 5'000'000'000);
  EXPECT_EQ(info.Attribute, kAttrArchive);
  // DOS file times count seconds in steps of two, so an odd second cannot occur.
  EXPECT_EQ(info.Second % 2, 0);
  EXPECT_GE(info.Year, 2020);
  // The leading dot is what sets the hidden attribute, and it is also why the name has an alias.
  files->FileInfo("C:\\HIDDEN~1", info);
  EXPECT_EQ(info.Attribute, kAttrArchive | kAttrHidden);
  files->FileInfo("C:\\SUB", info);
  // A directory carries its own attribute alone, without the archive bit that the files have.
  EXPECT_EQ(info.Attribute, kAttrDirectory);
  files->FileInfo("C:\\NONE.TXT", info);
  EXPECT_EQ(files->IoErrorNumber(), kIoFileNotFound);
}

TEST_F(FilesTest, ListingsMatchWildcardsAndKeepFilesAndDirectoriesApart) {
  // An empty listing is a count of 0 with no error, and the host's own "." and ".." entries are
  // left out.
  EXPECT_EQ(files->CountDirs("C:\\*.*"), 0);  // only "." and ".." on the host
  EXPECT_EQ(files->IoErrorNumber(), 0);
  EXPECT_EQ(files->CountFiles("C:\\*.*"), 0);
  dir.Write("letter.doc", "");
  dir.Write("memo.doc", "");
  dir.Write("notes.txt", "");
  dir.Write("readme", "");
  dir.MakeDir("Archive");
  dir.MakeDir("bin.old");
  dir.MakeDir(".cache");
  // "*" without a dot matches names that have no extension, so it finds README alone, while "*.*"
  // finds that one as well. A spec that matches nothing gives an empty list.
  struct Case {
    const char* spec;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\*.*", {"LETTER.DOC", "MEMO.DOC", "NOTES.TXT", "README"}},
      {"C:\\*.DOC", {"LETTER.DOC", "MEMO.DOC"}},
      {"C:\\*.doc", {"LETTER.DOC", "MEMO.DOC"}},
      {"C:\\M???.*", {"MEMO.DOC"}},
      {"C:\\*", {"README"}},
      {"C:\\NOTES.TXT", {"NOTES.TXT"}},
      {"C:\\*.ASC", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::vector<std::string> want;
    // Expected names are written short and padded here: README gets 6 blanks. A name over 12
    // characters would make the unsigned subtraction wrap.
    for (const std::string& n : c.names) want.push_back(n + std::string(12 - n.size(), ' '));
    EXPECT_EQ(FileNames(c.spec), want);
    EXPECT_EQ(files->CountFiles(c.spec), static_cast<int>(c.names.size()));
  }
  // Hidden directories are not plain directories.
  EXPECT_EQ(files->CountDirs("C:\\*.*"), 2);
  EXPECT_EQ(DirNames("C:\\*.*"), (std::vector<std::string>{"ARCHIVE     ", "BIN.OLD     "}));
  // Without a drive letter the spec applies to the current drive, C: here.
  EXPECT_EQ(files->CountDirs("\\*.OLD"), 1);
  // FileExists accepts wildcards and says yes if some file matches; a directory of that name does
  // not count.
  EXPECT_EQ(files->FileExists("C:\\*.DOC"), -1);
  EXPECT_EQ(files->FileExists("C:\\*.ASC"), 0);
  EXPECT_EQ(files->FileExists("C:\\ARCHIVE"), 0);
}

TEST_F(FilesTest, ProgramPathIsTheRunningExecutable) {
  // With C: at the host's root every absolute host path lies on a drive, so the test program has a
  // DOS path wherever it was built.
  files = std::make_unique<FileServices>(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', "/"}}),
                                         std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0));
  std::string program = files->ProgramPath();
  ASSERT_EQ(program.substr(0, 3), "C:\\");
  // The path is turned back into a host path, which must name the executable the kernel reports
  // for this process.
  EXPECT_EQ(files->HostPath(program), fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(files->FileExists(program), -1);
  // Outside every drive the program has no path.
  Remap();
  EXPECT_EQ(files->ProgramPath(), "");
}

// ValidFileName is static and looks at the text alone, so no fixture or file is needed. The last
// component must not be empty, which rules out "C:" and "DOCS\". One dot is allowed in each
// component but not at its start: "A.B\C.D" passes, "A.B.C" and "A\.X" do not. Blanks, wildcards,
// plus signs and bars are refused.
TEST(ValidFileNameTest, FollowsTheNameRules) {
  struct Case {
    const char* name;
    int valid;
  } cases[] = {
      {"LETTER.TXT", -1}, {"C:\\DOCS\\LETTER.TXT", -1},
      {"y:X", -1},        {"a:X", -1},
      {"Z:X", 0},         {"1:X", 0},
      {"C:", 0},          {"C:\\", 0},
      {"DOCS\\", 0},      {"A\\\\B", 0},
      {".X", 0},          {"A\\.X", 0},
      {"C:.X", 0},        {"A.B.C", 0},
      {"A.B\\C.D", -1},   {"A B", 0},
      {"A*B", 0},         {"A?", 0},
      {"A+B", 0},         {"A|B", 0},
      {"AB:", 0},         {"", 0},
      {"A:B:C", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FileServices::ValidFileName(c.name), c.valid) << c.name;
  // The limit is on the total length: 64 characters pass and 65 do not. No 8-character limit on a
  // component is applied here.
  EXPECT_EQ(FileServices::ValidFileName(std::string(64, 'A')), -1);
  EXPECT_EQ(FileServices::ValidFileName(std::string(65, 'A')), 0);
}

}  // namespace
}  // namespace tvx
