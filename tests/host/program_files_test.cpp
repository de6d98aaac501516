// Where the program's own files are: the locator over real directories, and
// the file services reaching them as host paths beside the drive map.
#include "host/fs/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "tests/host/temp_dir.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// An installation under a temporary prefix: bin/tarvenix, and the manual
// beside it or in share/tarvenix as a case asks.
struct ProgramFilesTest : ::testing::Test {
  TempDir dir;
  std::string bin = dir.Str() + "/usr/bin";
  std::string share = dir.Str() + "/usr/share/tarvenix";
  std::string home = dir.Str() + "/home/ann";
  host::ProgramFileEnvironment env;

  ProgramFilesTest() {
    dir.Write("usr/bin/tarvenix", "ELF");
    env.Home = home;
    env.ManualDirectories = {"../share/tarvenix", "/nonexistent/share/tarvenix"};
  }
  host::ProgramFileDirs Locate(bool writable) const {
    return host::LocateProgramFiles(bin + "/tarvenix", writable, env);
  }
};

TEST_F(ProgramFilesTest, StateStaysBesideAWritableCopyAndGoesToXdgDirectoriesOtherwise) {
  struct Case {
    const char* what;
    bool writable, manualBeside, manualShared;
    bool portable;
    const char* manual;  // "bin", "share" or "" for the relative data directory
  };
  const Case cases[] = {
      {"portable copy with its manual", true, true, false, true, "bin"},
      {"portable copy without a manual", true, false, false, true, "bin"},
      {"installed, not the user's", false, false, true, false, "share"},
      {"installed, writable (root in /usr/local)", true, false, true, false, "share"},
      {"read-only copy with its manual", false, true, false, false, "bin"},
      {"installed without a manual anywhere", false, false, false, false, "share"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir.Path() / "usr/share");
    fs::remove(bin + "/TARVENIX.DOC");
    if (c.manualBeside) dir.Write("usr/bin/TARVENIX.DOC", "manual");
    if (c.manualShared) dir.Write("usr/share/tarvenix/TARVENIX.DOC", "manual");
    const host::ProgramFileDirs d = Locate(c.writable);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(d.Executable, bin + "/tarvenix");
    EXPECT_EQ(d.Portable, c.portable);
    EXPECT_EQ(d.Manual, std::string(c.manual) == "bin" ? bin : share);
    if (c.portable) {
      EXPECT_EQ(d.Settings, bin);
      EXPECT_EQ(d.HelpIndex, bin);
      EXPECT_EQ(d.SideFiles, bin);
    } else {
      EXPECT_EQ(d.Settings, home + "/.config/tarvenix");
      EXPECT_EQ(d.HelpIndex, home + "/.cache/tarvenix");
      EXPECT_EQ(d.SideFiles, home + "/.local/share/tarvenix");
    }
  }
}

TEST_F(ProgramFilesTest, XdgVariablesAreTakenWhenAbsolute) {
  env.ConfigHome = "/srv/conf/";
  env.CacheHome = "relative/cache";  // ignored, as the base directory rules say
  env.DataHome = "/srv/data";
  const host::ProgramFileDirs d = Locate(false);
  EXPECT_EQ(d.Settings, "/srv/conf/tarvenix");
  EXPECT_EQ(d.HelpIndex, home + "/.cache/tarvenix");
  EXPECT_EQ(d.SideFiles, "/srv/data/tarvenix");
  // Without a home directory there is no per-user place: beside the program.
  env.Home.clear();
  EXPECT_EQ(Locate(false).Settings, bin);
}

// File services with the documents as the only drive.
struct ProgramLocationsTest : ProgramFilesTest {
  std::unique_ptr<FileServices> files;
  void Map(const std::string& root) {
    files = std::make_unique<FileServices>(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', root}}),
                                           std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0));
  }
};

TEST_F(ProgramLocationsTest, APortableCopyOnADriveKeepsItsDosDirectory) {
  dir.Write("usr/bin/TARVENIX.DOC", "manual");
  Map(dir.Str());
  const ProgramLocations at = files->ProgramFiles(Locate(true), home);
  EXPECT_EQ(at.ProgramFile, "C:\\USR\\BIN\\TARVENIX");
  for (const std::string* d : {&at.Manual, &at.Settings, &at.HelpIndex, &at.SideFiles}) EXPECT_EQ(*d, "C:\\USR\\BIN");
  EXPECT_EQ(FileServices::InDirectory(at.Settings, "TARVENIX.PRM"), "C:\\USR\\BIN\\TARVENIX.PRM");
  EXPECT_EQ(files->ShownPath(at.SideFiles, 10), "C:\\USR\\BIN");  // DOS paths as they are
  // In the root of a drive the directory is the drive alone, as on DOS.
  Map(bin);
  EXPECT_EQ(files->ProgramFiles(Locate(true), home).Settings, "C:");
}

TEST_F(ProgramLocationsTest, OffTheDrivesTheFilesAreHostPathsAndStateDirectoriesAreMadeOnFirstUse) {
  dir.Write("usr/share/tarvenix/TARVENIX.DOC", "the manual\r\n");
  Map(dir.Str() + "/docs");
  const ProgramLocations at = files->ProgramFiles(Locate(false), home);
  EXPECT_EQ(at.ProgramFile, bin + "/tarvenix");
  EXPECT_EQ(at.Manual, share);
  EXPECT_EQ(at.Settings, home + "/.config/tarvenix");
  EXPECT_EQ(files->FileExists(at.ProgramFile), -1);
  EXPECT_EQ(files->FileExists(FileServices::InDirectory(at.Manual, "tarvenix.doc")), -1);  // any case

  // Creating a file makes its per-user directory, for the user alone.
  const std::string prm = FileServices::InDirectory(at.Settings, "TARVENIX.PRM");
  EXPECT_EQ(prm, home + "/.config/tarvenix/TARVENIX.PRM");
  EXPECT_EQ(files->FileExists(prm), 0);
  files->CreateFile(prm);
  ASSERT_EQ(files->IoErrorNumber(), 0);
  EXPECT_TRUE(fs::is_regular_file(prm));
  EXPECT_EQ(fs::status(at.Settings).permissions() & fs::perms::all, fs::perms::owner_all);
  int handle = -1;
  files->OpenFile(prm, handle);
  ASSERT_GE(handle, 5);
  files->WriteString(handle, "settings");
  files->CloseFile(handle);
  EXPECT_EQ(test::ReadAll(prm), "settings");
  // Any other directory off the drives is not made.
  files->CreateFile(dir.Str() + "/elsewhere/X.PRN");
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);
  EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere"));
  // A host path is never a current directory.
  files->ChangeDir(home);
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);
}

// A Linux path names one file exactly, even where another differs only in
// case; a name no file has exactly is still found in any case.
TEST_F(ProgramLocationsTest, AHostPathOpensTheFileOfItsExactName) {
  dir.Write("off/Letter.txt", "upper");
  dir.Write("off/letter.txt", "lower");
  dir.Write("off/a long letter to the bank.txt", "long");
  dir.Write("off/what?.txt", "asked");
  dir.Write("off/what1.txt", "other");
  dir.Write("off/star*/a.txt", "in star");
  Map(dir.Str() + "/docs");
  auto read = [&](const std::string& name) {
    int handle = -1;
    files->OpenFile(dir.Str() + "/off/" + name, handle);
    if (handle < 0) return "error " + std::to_string(files->IoErrorNumber());
    std::string bytes(16, '\0');
    bytes.resize(static_cast<size_t>(files->ReadBlock(handle, bytes.data(), 16)));
    files->CloseFile(handle);
    return bytes;
  };
  EXPECT_EQ(read("Letter.txt"), "upper");
  EXPECT_EQ(read("letter.txt"), "lower");
  EXPECT_EQ(read("a long letter to the bank.txt"), "long");
  EXPECT_EQ(read("A LONG LETTER TO THE BANK.TXT"), "long");
  // "*" and "?" are a Linux name's own characters, not wildcards.
  EXPECT_EQ(read("what?.txt"), "asked");
  EXPECT_EQ(read("star*/a.txt"), "in star");
  EXPECT_EQ(files->FileExists(dir.Str() + "/off/what?.txt"), -1);
  EXPECT_EQ(files->FileExists(dir.Str() + "/off/*.txt"), 0);
  EXPECT_EQ(read("missing.txt"), "error " + std::to_string(kIoFileNotFound));
}

TEST_F(ProgramLocationsTest, WindowsShowHostPathsWithTheHomeAsTildeAndLongOnesByTheirEnd) {
  Map(dir.Str());
  files->ProgramFiles(Locate(false), home + "/");
  EXPECT_EQ(files->ShownPath(home + "/.local/share/tarvenix", 50), "~/.local/share/tarvenix");
  EXPECT_EQ(files->ShownPath(home, 50), "~");
  EXPECT_EQ(files->ShownPath(home + "er/x", 50), home + "er/x");  // another home, not below this one
  EXPECT_EQ(files->ShownPath("/usr/local/share/tarvenix", 50), "/usr/local/share/tarvenix");
  EXPECT_EQ(files->ShownPath("/usr/local/share/tarvenix", 12), ".../tarvenix");
  EXPECT_EQ(FileServices::InDirectory("/", "SIDE1.PRN"), "/SIDE1.PRN");
}

}  // namespace
}  // namespace tvx
