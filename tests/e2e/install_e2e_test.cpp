// The installed programs: the build installed into a prefix that belongs to
// root, run by an unprivileged user with a home of its own and a drive map
// that holds only a document folder. The manual comes from the data
// directory; settings, help index and side files go to the user's XDG
// directories, and the windows name them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "settings/settings_record.h"
#include "tests/e2e/vterm_harness.h"
#include "tests/host/temp_dir.h"

namespace tvx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr int kNobody = 65534;

void Step(VtSession& s) { s.Settle(80, 2000); }
void Press(VtSession& s, VtKey key) {
  s.Key(key);
  Step(s);
}
bool WaitForTitle(VtSession& s, int row, const std::string& title, int timeoutMs = 3000) {
  return s.WaitUntil([&] { return s.Row(row).find("═" + title + "═") != std::string::npos; }, timeoutMs);
}
// A list takes two clicks within half a second as a double-click, counting
// the last click before; so the double-click starts after a longer pause.
void DoubleClick(VtSession& s, int row, int col) {
  s.Pump(600);
  s.Click(row, col);
  s.Pump(80);
  s.Click(row, col);
  Step(s);
}

std::set<fs::path> FilesBelow(const fs::path& root) {
  std::set<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root));
  return out;
}

struct InstallE2e : ::testing::Test {
  test::TempDir dir;
  fs::path prefix = dir.Path() / "prefix";
  fs::path home = dir.Path() / "home";
  fs::path docs = dir.Path() / "docs";
  fs::path config = home / ".config" / "tarvenix";
  fs::path cache = home / ".cache" / "tarvenix";
  fs::path data = home / ".local" / "share" / "tarvenix";

  void SetUp() override {
    const std::string command =
        std::string(TVX_CMAKE) + " --install " + TVX_BUILD_DIR + " --prefix " + prefix.string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::create_directories(home);
    dir.Write("docs/letter.txt", "Dear reader,\r\n\tthis letter has two sides.\r\n\f\r\nThe second page.\r\n");
  }

  // Root may hand the programs to another user; anyone else cannot.
  bool CanRunAsAnotherUser() const { return geteuid() == 0 && fs::exists(kSetpriv); }
  // The user may read (not write) everything but its home, whatever the
  // umask the tests run under.
  void HandHomeToTheUser() const {
    const fs::perms readable = fs::perms::group_read | fs::perms::others_read;
    const fs::perms enterable = readable | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(dir.Path(), enterable, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      fs::permissions(e.path(),
                      e.is_directory() || (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none
                          ? enterable
                          : readable,
                      fs::perm_options::add);
    ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
  }

  std::vector<std::string> AsTheUser(const std::string& program) const {
    return {kSetpriv, "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
            "--",     (prefix / "bin" / program).string()};
  }
  VtOptions Options() const {
    VtOptions o;
    o.argv = AsTheUser("tarvenix");
    o.env = {{"HOME", home.string()},
             {"TARVENIX_DRIVES", "C=" + docs.string()},
             {"TARVENIX_LPT1", "file:/dev/null"},
             {"XDG_CONFIG_HOME", ""},
             {"XDG_CACHE_HOME", ""},
             {"XDG_DATA_HOME", ""}};
    o.workdir = docs.string();
    return o;
  }
  void Start(std::unique_ptr<VtSession>& s) const {
    s = std::make_unique<VtSession>(Options());
    ASSERT_TRUE(s->Started()) << s->Error();
    ASSERT_TRUE(s->WaitForText("to Continue"));
    Step(*s);
    Press(*s, VtKey::Enter);
    ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
    Step(*s);
  }
  void Exit(VtSession& s) const {
    Press(s, VtKey::Esc);
    ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix."));
    Step(s);
    s.Key(VtKey::Enter);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code, 5000)) << s.Screen();
    EXPECT_EQ(code, 0);
  }
};

TEST_F(InstallE2e, InstallLaysOutTheProgramsManualAndManPages) {
  const std::set<fs::path> expected = {"bin/tarvenix",
                                       "bin/tarvenix-batch",
                                       "share/tarvenix/TARVENIX.DOC",
                                       "share/man/man1/tarvenix.1",
                                       "share/man/man1/tarvenix-batch.1",
                                       "share/doc/tarvenix/LICENSE",
                                       "share/doc/tarvenix/README.md",
                                       "share/bash-completion/completions/tarvenix",
                                       "share/bash-completion/completions/tarvenix-batch"};
  EXPECT_EQ(FilesBelow(prefix), expected);
  // The installed completion is the one bash loads for the command's name.
  const std::string complete = "bash -c 'source \"" +
                               (prefix / "share/bash-completion/completions/tarvenix-batch").string() +
                               "\" && complete -p tarvenix-batch tarvenix' 2>&1";
  FILE* pipe = popen(complete.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 512> said{};
  const size_t n = fread(said.data(), 1, said.size() - 1, pipe);
  pclose(pipe);
  const std::string completes(said.data(), n);
  EXPECT_NE(completes.find("-F _tarvenix_batch tarvenix-batch"), std::string::npos) << completes;
  EXPECT_NE(completes.find("-F _tarvenix tarvenix"), std::string::npos) << completes;
  // Both pages render without a complaint from the formatter.
  for (const char* page : {"tarvenix.1", "tarvenix-batch.1"}) {
    const fs::path out = dir.Path() / (std::string(page) + ".txt");
    const std::string command = "MANWIDTH=80 man --warnings -E UTF-8 -l " +
                                (prefix / "share/man/man1" / page).string() + " >" + out.string() + " 2>&1";
    if (std::system("command -v man >/dev/null") != 0) GTEST_SKIP() << "man is not installed (scripts/deps.sh)";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = test::ReadAll(out);
    EXPECT_NE(text.find("NAME"), std::string::npos) << text;
    EXPECT_NE(text.find("TARVENIX_DRIVES"), std::string::npos) << text;
    EXPECT_NE(text.find("EXIT STATUS"), std::string::npos) << text;
    EXPECT_NE(text.find("Tarvenix " TVX_VERSION), std::string::npos) << text;
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
  }
}

TEST_F(InstallE2e, AUserKeepsSettingsHelpIndexAndSideFilesInTheirOwnDirectories) {
  if (!CanRunAsAnotherUser()) GTEST_SKIP() << "running the installed programs as another user needs root and setpriv";
  ASSERT_NO_FATAL_FAILURE(HandHomeToTheUser());
  const std::set<fs::path> installed = FilesBelow(prefix);

  std::unique_ptr<VtSession> s;
  ASSERT_NO_FATAL_FAILURE(Start(s));

  // Help opens the installed manual and indexes it in the cache directory.
  Press(*s, VtKey::F1);
  ASSERT_TRUE(s->WaitForText("[ HELP ]", 5000)) << s->Screen();
  Step(*s);
  Press(*s, VtKey::Esc);
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
  EXPECT_TRUE(fs::exists(cache / "HELP.NDX"));

  // Print to Two Files, with codes removed (a setting that Exit saves).
  s->Type("p", kVtAlt);
  ASSERT_TRUE(s->WaitForText("Print copy of Manual"));
  Step(*s);
  s->Type("f");
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(5, 30, " Set Page Layout ")) << s->Screen();
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(6, 23, " Remove any Printer Control Codes? ")) << s->Screen();
  Step(*s);
  s->Type("2");
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(17, 59, "√"));
  DoubleClick(*s, 21, 30);
  ASSERT_TRUE(WaitForTitle(*s, 8, " Print to Two Files ")) << s->Screen();
  EXPECT_TRUE(s->WaitForText("in the ~/.local/share/tarvenix directory.")) << s->Screen();
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(19, 27, "  [Enter] or Click Mouse to Continue ", 8000)) << s->Screen();
  Step(*s);
  Press(*s, VtKey::Enter);
  ASSERT_TRUE(s->WaitForTextAt(7, 24, " Directory List "));
  const std::string side1 = test::ReadAll(data / "SIDE1.PRN");
  const std::string side2 = test::ReadAll(data / "SIDE2.PRN");
  EXPECT_EQ(side1.substr(0, 5), "    1");
  EXPECT_NE(side2.find("The second page."), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(Exit(*s));
  ASSERT_EQ(fs::file_size(config / "TARVENIX.PRM"), SettingsRecord::Size);
  struct stat st {};
  ASSERT_EQ(stat(config.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, static_cast<uid_t>(kNobody));
  EXPECT_EQ(FilesBelow(prefix), installed);  // nothing written beside the program
  EXPECT_TRUE(FilesBelow(docs) == std::set<fs::path>{"letter.txt"});

  // The next start has the setting.
  ASSERT_NO_FATAL_FAILURE(Start(s));
  s->Type("o", kVtAlt);
  EXPECT_TRUE(s->WaitForText("Remove any Printer Control Codes?... (YES)")) << s->Screen();
  Press(*s, VtKey::Esc);
  ASSERT_NO_FATAL_FAILURE(Exit(*s));

  // tarvenix-batch uses the same settings and writes the same side files
  // into the same directory.
  fs::remove(data / "SIDE1.PRN");
  fs::remove(data / "SIDE2.PRN");
  std::string command = "cd " + docs.string() + " && HOME=" + home.string() + " TARVENIX_DRIVES=C=" + docs.string() +
                        " XDG_DATA_HOME= XDG_CONFIG_HOME=";
  for (const std::string& word : AsTheUser("tarvenix-batch")) command += " " + word;
  const fs::path out = dir.Path() / "batch.out";
  command += " files letter.txt >" + out.string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadAll(out);
  EXPECT_NE(test::ReadAll(out).find("written in " + data.string() + ":"), std::string::npos) << test::ReadAll(out);
  EXPECT_TRUE(test::ReadAll(data / "SIDE1.PRN") == side1) << "the batch's SIDE1.PRN differs from the program's";
  EXPECT_TRUE(test::ReadAll(data / "SIDE2.PRN") == side2) << "the batch's SIDE2.PRN differs from the program's";
  EXPECT_NE(test::ReadAll(out).find("tarvenix-batch: settings from " + (config / "TARVENIX.PRM").string() + ": letter"),
            std::string::npos)
      << test::ReadAll(out);

  // settings --save writes the user's own file, which the program reads.
  std::string save = "cd " + docs.string() + " && HOME=" + home.string() + " XDG_DATA_HOME= XDG_CONFIG_HOME=";
  for (const std::string& word : AsTheUser("tarvenix-batch")) save += " " + word;
  save += " settings --save --pitch 12 >" + out.string() + " 2>&1";
  ASSERT_EQ(std::system(save.c_str()), 0) << test::ReadAll(out);
  const std::string saved = test::ReadAll(config / "TARVENIX.PRM");
  ASSERT_EQ(saved.size(), SettingsRecord::Size);
  EXPECT_EQ(saved[131], 12);  // PitchCpi
  EXPECT_EQ(FilesBelow(prefix), installed);
}

}  // namespace
}  // namespace tvx::e2e
