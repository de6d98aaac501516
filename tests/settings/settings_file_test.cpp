#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "tests/host/temp_dir.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// A program directory C:\UTIL on a temporary drive, holding the program file.
class SettingsFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  FileServices files{std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                     std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0)};
  Settings settings;
  fs::path prm = dir.Path() / "util" / "TARVENIX.PRM";

  void SetUp() override {
    dir.Write("util/tarvenix", "program");
    settings.SetProgramPath("C:\\UTIL\\TARVENIX");
  }

  static std::string Blanks(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
  }
};

TEST(SettingsDirectoryTest, ProgramDirectoryIsThePathWithoutTheName) {
  EXPECT_EQ(Settings::DirectoryOf("C:\\UTIL\\TARVENIX"), "C:\\UTIL");
  EXPECT_EQ(Settings::DirectoryOf("C:\\TARVENIX"), "C:");
  EXPECT_EQ(Settings::DirectoryOf("C:\\\\TARVENIX"), "C:");
  EXPECT_EQ(Settings::DirectoryOf("TARVENIX"), "TARVENIX");
  EXPECT_EQ(Settings::DirectoryOf(""), "");
}

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndSavingWritesThemByteForByte) {
  settings.Load(files, "");
  const SettingsRecord& r = settings.Record;
  EXPECT_EQ(r.MonitorSetting[0], 'A');
  EXPECT_EQ(r.PrinterKind, 4);
  EXPECT_EQ(r.PrinterPort, 1);
  EXPECT_EQ(r.PaperSizeRow, 5);
  EXPECT_EQ(r.TabWidth, 8);
  EXPECT_EQ(r.CarriageWidthChars, 0);
  // The defaults are a record the check takes as it is.
  SettingsRecord checked = r;
  EXPECT_FALSE(RepairSettings(checked));
  const std::string on(1, kCheckMark);
  EXPECT_EQ(settings.ListArgs[0], (std::array<std::string, 2>{"*.*", on}));
  EXPECT_EQ(settings.ListArgs[1], (std::array<std::string, 2>{"*.DOC", " "}));
  EXPECT_EQ(settings.ListArgs[3], (std::array<std::string, 2>{"*.ASC", " "}));
  EXPECT_EQ(settings.ListArgs[4][1], on);

  settings.SaveSettings(files, -1);
  std::string expected;
  auto i16 = [&](int v) {
    expected += static_cast<char>(v & 0xFF);
    expected += static_cast<char>((v >> 8) & 0xFF);
  };
  expected += 'A';
  i16(0);  // TandyMonitor
  i16(0);  // MonoAtSave: colour in use
  expected += std::string(26, '\0');
  i16(4);
  i16(1);
  expected += std::string(39, '\0');  // 13 custom codes
  i16(0);
  i16(0);
  expected += Blanks("*.*", 12) + Blanks("*.DOC", 12) + Blanks("*.TXT", 12) + Blanks("*.ASC", 12);
  expected += on + "   " + on;
  for (int v : {10, 10, 5, 3, 3, 6, 850, 1100, 5, 0, 0, 8, 0}) i16(v);
  ASSERT_EQ(expected.size(), SettingsRecord::Size);
  EXPECT_EQ(ReadAll(prm), expected);

  // The next start reads the same working copies back.
  Settings next;
  next.SetProgramPath("C:\\UTIL\\TARVENIX");
  EXPECT_NE(next.LoadSettings(files), -1);
  next.TakeListArgs();
  EXPECT_EQ(next.ListArgs, settings.ListArgs);
  EXPECT_EQ(next.Record.ToBytes(), settings.Record.ToBytes());
}

TEST_F(SettingsFileTest, ArgumentsRoundTripAndEmptyFieldsStayEmpty) {
  settings.ApplyDefaults();
  settings.ListArgs[0] = {"ABCDEFGH.TXT", std::string(1, kCheckMark)};
  settings.ListArgs[1] = {"*.LONGER.THAN.TWELVE", " "};
  settings.ListArgs[2] = {"", ""};
  settings.Record.PrinterKind = 8;
  settings.SaveSettings(files, 0);
  std::string bytes = ReadAll(prm);
  EXPECT_EQ(bytes.substr(78, 12), "ABCDEFGH.TXT");
  EXPECT_EQ(bytes.substr(90, 12), "*.LONGER.THA");
  EXPECT_EQ(bytes.substr(102, 12), std::string(12, ' '));
  EXPECT_EQ(bytes.substr(128, 1), " ");                       // empty switch: one blank
  EXPECT_EQ(bytes.substr(3, 2), std::string("\x01\x00", 2));  // monochrome in use

  Settings next;
  next.SetProgramPath("C:\\UTIL\\TARVENIX");
  next.Load(files, "tarvenix");
  EXPECT_EQ(next.ListArgs[0][0], "ABCDEFGH.TXT");
  EXPECT_EQ(next.ListArgs[1][0], "*.LONGER.THA");
  EXPECT_EQ(next.ListArgs[2][0], "");  // a field of blanks gives an empty argument
  EXPECT_EQ(next.Record.PrinterKind, 8);

  // Fields of NULs leave the working copies empty: switched off.
  std::string zeros = bytes;
  for (size_t i = 78; i < 131; ++i) zeros[i] = '\0';
  dir.Write("util/TARVENIX.PRM", zeros);
  Settings third;
  third.SetProgramPath("C:\\UTIL\\TARVENIX");
  third.Load(files, "");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(third.ListArgs[k], (std::array<std::string, 2>{"", ""})) << k;
}

TEST_F(SettingsFileTest, ShortOrOverlongFilesAndTheIgnoreFlag) {
  // A short file: the bytes present are used; the fields it does not reach
  // hold zeros no window makes, so they are repaired to their defaults.
  dir.Write("util/TARVENIX.PRM", std::string("C\xff\xff", 3));
  settings.Load(files, "");
  EXPECT_EQ(settings.Record.MonitorSetting[0], 'C');
  EXPECT_EQ(settings.Record.TandyMonitor, -1);
  EXPECT_EQ(settings.Record.PrinterKind, 4);
  EXPECT_EQ(settings.Record.PitchCpi, 10);
  EXPECT_TRUE(settings.Repaired);
  EXPECT_EQ(settings.ListArgs[0][0], "");

  // /I anywhere in the command line: defaults, and the exit save overwrites the file.
  dir.Write("util/TARVENIX.PRM", std::string(200, 'Z'));
  Settings ignoring;
  ignoring.SetProgramPath("C:\\UTIL\\TARVENIX");
  ignoring.Load(files, "tarvenix /b/i");
  EXPECT_EQ(ignoring.Record.PrinterKind, 4);
  ignoring.SaveSettings(files, -1);
  std::string bytes = ReadAll(prm);
  ASSERT_EQ(bytes.size(), 200u);  // written at the start; the rest stays
  auto record = ignoring.Record.ToBytes();
  EXPECT_EQ(bytes.substr(0, 157), std::string(record.begin(), record.end()));
}

TEST_F(SettingsFileTest, AnEmptyFileGivesTheDefaultsAsNoFileDoes) {
  Settings none;
  none.SetProgramPath("C:\\UTIL\\TARVENIX");
  none.Load(files, "");
  dir.Write("util/TARVENIX.PRM", "");
  settings.Load(files, "");
  EXPECT_EQ(settings.Record, none.Record);
  EXPECT_EQ(settings.ListArgs, none.ListArgs);
  EXPECT_FALSE(settings.Repaired);
}

// Each damaged field takes its default, the others are left; the record
// says it was repaired.
TEST_F(SettingsFileTest, DamagedFieldsTakeTheirDefaultsAndTheRestIsKept) {
  settings.ApplyDefaults();
  SettingsRecord good = settings.Record;
  good.PrinterKind = 8;
  good.PrinterPort = 3;
  good.PitchCpi = 17;
  good.InsideMarginChars = 20;
  good.OutsideMarginChars = 0;
  good.TopMarginLines = 0;
  // Leaves lines to print beside a repaired top margin or spacing: 84 lines
  // of 14-inch paper at 6 lines an inch.
  good.BottomMarginLines = 80;
  good.LinesPerInch = 8;
  good.PaperSizeRow = 9;
  good.PaperWidthHundredths = 1388;
  good.PaperHeightHundredths = 1400;
  good.CarriageWidthChars = 999;
  good.Code12Pitch = {255, 255, 255};
  struct Case {
    const char* field;
    int16_t SettingsRecord::*member;
    int16_t value;
    int16_t repairedTo;
  } cases[] = {
      {"PrinterKind", &SettingsRecord::PrinterKind, 0, 4},
      {"PrinterKind", &SettingsRecord::PrinterKind, 3, 4},
      {"PrinterKind", &SettingsRecord::PrinterKind, 9, 4},
      {"PrinterKind", &SettingsRecord::PrinterKind, -1, 4},
      {"PrinterPort", &SettingsRecord::PrinterPort, 0, 1},
      {"PrinterPort", &SettingsRecord::PrinterPort, 4, 1},
      {"PitchCpi", &SettingsRecord::PitchCpi, 0, 10},
      {"PitchCpi", &SettingsRecord::PitchCpi, 11, 10},
      {"PitchCpi", &SettingsRecord::PitchCpi, -17, 10},
      {"InsideMarginChars", &SettingsRecord::InsideMarginChars, -1, 10},
      {"InsideMarginChars", &SettingsRecord::InsideMarginChars, 236, 10},
      {"OutsideMarginChars", &SettingsRecord::OutsideMarginChars, 32767, 5},
      {"TopMarginLines", &SettingsRecord::TopMarginLines, 133, 3},
      {"BottomMarginLines", &SettingsRecord::BottomMarginLines, -32768, 3},
      {"LinesPerInch", &SettingsRecord::LinesPerInch, 0, 6},
      {"LinesPerInch", &SettingsRecord::LinesPerInch, 7, 6},
      {"TabWidth", &SettingsRecord::TabWidth, 0, 8},
      {"TabWidth", &SettingsRecord::TabWidth, 32767, 8},
      {"CarriageWidthChars", &SettingsRecord::CarriageWidthChars, -5, 0},
      {"CarriageWidthChars", &SettingsRecord::CarriageWidthChars, 1000, 0},
  };
  for (const Case& c : cases) {
    SettingsRecord damaged = good;
    damaged.*c.member = c.value;
    const auto bytes = damaged.ToBytes();
    dir.Write("util/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
    Settings loaded;
    loaded.SetProgramPath("C:\\UTIL\\TARVENIX");
    loaded.Load(files, "");
    SettingsRecord expected = good;
    expected.*c.member = c.repairedTo;
    EXPECT_TRUE(loaded.Repaired) << c.field << " " << c.value;
    EXPECT_EQ(loaded.Record, expected) << c.field << " " << c.value;
  }

  // The paper size is one of the list's, its row, width and height together.
  struct Paper {
    int16_t row, width, height;
  } papers[] = {{1, 850, 1100}, {10, 850, 1100}, {5, 851, 1100}, {5, 850, 1400}, {2, 582, 826}, {9, 0, 0}};
  for (const Paper& p : papers) {
    SettingsRecord damaged = good;
    damaged.PaperSizeRow = p.row;
    damaged.PaperWidthHundredths = p.width;
    damaged.PaperHeightHundredths = p.height;
    EXPECT_TRUE(RepairSettings(damaged)) << p.row << " " << p.width << " x " << p.height;
    EXPECT_EQ(damaged.PaperSizeRow, 5);
    EXPECT_EQ(damaged.PaperWidthHundredths, 850);
    EXPECT_EQ(damaged.PaperHeightHundredths, 1100);
  }

  // Top and bottom margins together leave a line to print, as the window's
  // lists offer them: 66 lines on letter paper at 6 lines an inch.
  struct Margins {
    int16_t lpi, row, width, height, top, bottom;
    bool kept;
  } margins[] = {
      {6, 5, 850, 1100, 65, 0, true},   {6, 5, 850, 1100, 0, 65, true},      {6, 5, 850, 1100, 64, 1, true},
      {6, 5, 850, 1100, 65, 1, false},  {6, 5, 850, 1100, 33, 33, false},    {6, 5, 850, 1100, 66, 0, false},
      {8, 7, 1168, 1654, 131, 0, true}, {8, 7, 1168, 1654, 132, 132, false}, {8, 7, 1168, 1654, 66, 66, false},
      {8, 7, 1168, 1654, 65, 66, true}, {6, 5, 850, 1100, 132, 0, false},
  };
  for (const Margins& m : margins) {
    SettingsRecord record = good;
    record.LinesPerInch = m.lpi;
    record.PaperSizeRow = m.row;
    record.PaperWidthHundredths = m.width;
    record.PaperHeightHundredths = m.height;
    record.TopMarginLines = m.top;
    record.BottomMarginLines = m.bottom;
    const auto bytes = record.ToBytes();
    dir.Write("util/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
    Settings loaded;
    loaded.SetProgramPath("C:\\UTIL\\TARVENIX");
    loaded.Load(files, "");
    SCOPED_TRACE(std::to_string(m.lpi) + " lpi, " + std::to_string(m.height) + ": " + std::to_string(m.top) + " and " +
                 std::to_string(m.bottom));
    EXPECT_EQ(loaded.Repaired, !m.kept);
    EXPECT_EQ(loaded.Record.TopMarginLines, m.kept ? m.top : 3);
    EXPECT_EQ(loaded.Record.BottomMarginLines, m.kept ? m.bottom : 3);
  }

  // An undamaged record loads byte for byte, and nobody is told anything.
  const auto bytes = good.ToBytes();
  dir.Write("util/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
  Settings loaded;
  loaded.SetProgramPath("C:\\UTIL\\TARVENIX");
  loaded.Load(files, "");
  EXPECT_FALSE(loaded.Repaired);
  EXPECT_EQ(loaded.Record.ToBytes(), bytes);
}

TEST_F(SettingsFileTest, PaperPathsLiveBesideTheRecordWhichKeepsItsSize) {
  settings.Load(files, "");
  settings.Paths[1] = PaperPath{true, false, true};
  ASSERT_EQ(settings.SaveSettings(files, -1), kIoOk);
  // The record stays the 157 bytes every version reads; an older program
  // that writes it again leaves the paths alone.
  EXPECT_EQ(fs::file_size(prm), SettingsRecord::Size);
  EXPECT_EQ(ReadAll(dir.Path() / "util" / "TARVENIX.PTH"),
            "LPT1=facedown,lowerside,norotate\r\nLPT2=faceup,lowerside,rotate\r\nLPT3=facedown,lowerside,norotate\r\n");
  Settings next;
  next.SetProgramPath("C:\\UTIL\\TARVENIX");
  next.Load(files, "");
  EXPECT_EQ(next.PathOf(2), (PaperPath{true, false, true}));
  EXPECT_EQ(next.PathOf(1), PaperPath{});
  EXPECT_EQ(next.PathOf(9), PaperPath{});
  // /I reads neither file.
  Settings ignoring;
  ignoring.SetProgramPath("C:\\UTIL\\TARVENIX");
  ignoring.Load(files, "/I");
  EXPECT_EQ(ignoring.PathOf(2), PaperPath{});
  // A parameter file of an older version, without paths: the defaults.
  fs::remove(dir.Path() / "util" / "TARVENIX.PTH");
  Settings older;
  older.SetProgramPath("C:\\UTIL\\TARVENIX");
  older.Load(files, "");
  EXPECT_EQ(older.Record.PrinterKind, 4);
  EXPECT_EQ(older.PathOf(2), PaperPath{});
}

TEST_F(SettingsFileTest, NothingIsSavedWithoutTheProgramFile) {
  settings.Load(files, "");
  settings.SetProgramPath("C:\\UTIL\\OTHERNAM");
  settings.SaveSettings(files, -1);
  EXPECT_FALSE(fs::exists(prm));
  settings.SetProgramPath("");
  settings.SaveSettings(files, -1);
  EXPECT_FALSE(fs::exists(dir.Path() / "TARVENIX.PRM"));
  // The record still took the working copies.
  EXPECT_EQ(std::string(settings.Record.ListArg2.begin(), settings.Record.ListArg2.end()), Blanks("*.DOC", 12));
}

// A parameter file that cannot be written is reported to the caller with
// its error; the record is kept in memory either way.
TEST_F(SettingsFileTest, SavingReportsTheErrorOfAFileThatCannotBeWritten) {
  settings.Load(files, "");
  EXPECT_EQ(settings.SaveSettings(files, -1), kIoOk);
  fs::remove(prm);
  fs::create_directory(prm);  // a directory where the file belongs
  EXPECT_EQ(settings.SaveSettings(files, -1), kIoAccessError);
  // Off the drives: a settings directory that is gone.
  ProgramLocations at = settings.Files;
  at.ProgramFile = (dir.Path() / "util" / "tarvenix").string();
  at.Settings = (dir.Path() / "gone").string();
  settings.SetLocations(at);
  EXPECT_EQ(settings.ParameterFile(), (dir.Path() / "gone" / "TARVENIX.PRM").string());
  EXPECT_EQ(settings.SaveSettings(files, -1), kIoPathNotFound);
}

TEST_F(SettingsFileTest, SettingsOffTheDrivesAreSavedAndLoadedByTheirHostPath) {
  ProgramLocations at{(dir.Path() / "util" / "tarvenix").string(), "/usr/share/tarvenix", "", "", ""};
  at.Settings = dir.MakeDir("conf").string();
  settings.SetLocations(at);
  EXPECT_EQ(settings.ProgramDirectory, (dir.Path() / "util").string());
  settings.Load(files, "");
  settings.Record.PrinterKind = 7;
  ASSERT_EQ(settings.SaveSettings(files, -1), kIoOk);
  EXPECT_EQ(fs::file_size(dir.Path() / "conf" / "TARVENIX.PRM"), SettingsRecord::Size);

  Settings next;
  next.SetLocations(at);
  next.Load(files, "");
  EXPECT_EQ(next.Record.PrinterKind, 7);
}

// The parameter file is written as a new file renamed into place: a link
// at its name is replaced (its target keeps its bytes), what a file holds
// after the record is kept, a file the user may not write is refused, and
// a full disk (here a limit on file size) leaves the earlier file whole.
TEST_F(SettingsFileTest, SavingReplacesTheFileWholeAndNeverWritesThroughALink) {
  settings.Load(files, "");
  ASSERT_EQ(settings.SaveSettings(files, -1), kIoOk);
  const std::string saved = ReadAll(prm);

  dir.Write("victim", std::string(300, 'v'));
  dir.Write("victim.pth", "keep me");
  const fs::path paths = dir.Path() / "util" / "TARVENIX.PTH";  // the paper paths, saved with the record
  fs::remove(prm);
  fs::remove(paths);
  fs::create_symlink(dir.Path() / "victim", prm);
  fs::create_symlink(dir.Path() / "victim.pth", paths);
  settings.Record.PrinterKind = 7;
  ASSERT_EQ(settings.SaveSettings(files, -1), kIoOk);
  EXPECT_EQ(ReadAll(dir.Path() / "victim"), std::string(300, 'v'));
  EXPECT_EQ(ReadAll(dir.Path() / "victim.pth"), "keep me");
  EXPECT_FALSE(fs::is_symlink(prm));
  EXPECT_FALSE(fs::is_symlink(paths));
  const auto record = settings.Record.ToBytes();
  // The link's target was read as the file: its bytes after the record stay.
  EXPECT_EQ(ReadAll(prm), std::string(record.begin(), record.end()) + std::string(300 - SettingsRecord::Size, 'v'));

  dir.Write("util/TARVENIX.PRM", saved + "later facts");
  settings.Record.PrinterKind = 2;
  ASSERT_EQ(settings.SaveSettings(files, -1), kIoOk);
  EXPECT_EQ(ReadAll(prm).substr(SettingsRecord::Size), "later facts");

  const std::string before = ReadAll(prm);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(settings.SaveSettings(files, -1) == kIoOk ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut-off save was not reported";
  EXPECT_EQ(ReadAll(prm), before);
  for (const auto& e : fs::directory_iterator(dir.Path() / "util"))
    EXPECT_TRUE(e.path().filename() == "TARVENIX.PRM" || e.path().filename() == "TARVENIX.PTH" ||
                e.path().filename() == "tarvenix")
        << e.path();

  if (geteuid() != 0) {  // root writes any file
    fs::permissions(prm, fs::perms::owner_read);
    EXPECT_EQ(settings.SaveSettings(files, -1), kIoAccessError);
    EXPECT_EQ(ReadAll(prm), before);
  }
}

}  // namespace
}  // namespace tvx
