#include "host/fs/program_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/fs/host_io.h"

namespace tvx::host {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

std::string DirectoryOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string Normal(const std::filesystem::path& path) {
  std::string out = path.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// $XDG_..._HOME when it is absolute (the base directory rules ignore a
// relative one), else the default below the home directory.
std::string BaseDirectory(const std::string& xdg, const std::string& home, const char* fallback) {
  if (!xdg.empty() && xdg[0] == '/') return Normal(std::filesystem::path(xdg) / "tarvenix");
  return Normal(std::filesystem::path(home) / fallback / "tarvenix");
}

bool HasManual(const std::string& dir) {
  HostStat st;
  return StatHost(dir + "/TARVENIX.DOC", st) == 0 && st.Kind == EntryKind::File;
}

}  // namespace

ProgramFileEnvironment ProgramFileEnvironment::FromProcess() {
  ProgramFileEnvironment env;
  env.Home = HomeDirectory();
  env.ConfigHome = Variable("XDG_CONFIG_HOME");
  env.CacheHome = Variable("XDG_CACHE_HOME");
  env.DataHome = Variable("XDG_DATA_HOME");
  env.ManualDirectories = {TVX_DATADIR_FROM_BINDIR, TVX_DATADIR};
  return env;
}

ProgramFileDirs LocateProgramFiles(const std::string& executable, bool executableDirWritable,
                                   const ProgramFileEnvironment& env) {
  ProgramFileDirs dirs;
  dirs.Executable = executable;
  const std::string beside = DirectoryOf(executable);

  std::vector<std::string> manuals;
  if (!beside.empty()) manuals.push_back(beside);
  for (const std::string& dir : env.ManualDirectories) {
    if (!dir.empty() && dir[0] == '/')
      manuals.push_back(Normal(dir));
    else if (!beside.empty() && !dir.empty())
      manuals.push_back(Normal(std::filesystem::path(beside) / dir));
  }

  // The first directory that holds the manual.
  std::string found;
  for (const std::string& dir : manuals)
    if (HasManual(dir)) {
      found = dir;
      break;
    }
  // An installed program (its manual in the data directory, not beside it)
  // keeps no state beside itself even where it may write, as root may in
  // /usr/local/bin. Without a home directory there is no per-user place.
  const bool installed = !found.empty() && found != beside;
  dirs.Portable = beside.empty() || env.Home.empty() || (executableDirWritable && !installed);
  if (dirs.Portable) {
    dirs.Settings = dirs.HelpIndex = dirs.SideFiles = beside;
  } else {
    dirs.Settings = BaseDirectory(env.ConfigHome, env.Home, ".config");
    dirs.HelpIndex = BaseDirectory(env.CacheHome, env.Home, ".cache");
    dirs.SideFiles = BaseDirectory(env.DataHome, env.Home, ".local/share");
  }
  // Without a manual anywhere, the directory it belongs in: beside a
  // portable copy, else the installed data directory.
  dirs.Manual = !found.empty() ? found : dirs.Portable || manuals.size() < 2 ? beside : manuals[1];
  return dirs;
}

ProgramFileDirs LocateProgramFiles() {
  const std::string executable = ExecutablePath();
  HostStat st;
  const std::string beside = DirectoryOf(executable);
  const bool writable = !beside.empty() && StatHost(beside, st) == 0 && st.Writable;
  return LocateProgramFiles(executable, writable, ProgramFileEnvironment::FromProcess());
}

}  // namespace tvx::host
