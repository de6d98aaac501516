#pragma once
// Where the program's own files lie on the host. The manual TARVENIX.DOC is
// read-only: beside the executable, else in the installed data directory.
// The per-user state (TARVENIX.PRM, HELP.NDX, SIDE1.PRN and SIDE2.PRN) stays
// beside the executable while the user may write there and the manual is not
// in the installed data directory instead (a portable copy), and otherwise
// follows the XDG base directories: settings in
// $XDG_CONFIG_HOME/tarvenix, the help index in $XDG_CACHE_HOME/tarvenix and
// the side files in $XDG_DATA_HOME/tarvenix.
#include <string>
#include <vector>

namespace tvx::host {

// All host directories, absolute.
struct ProgramFileDirs {
  std::string Executable;  // the running program's file ("" when unknown)
  bool Portable = true;    // the state lives beside the executable
  std::string Manual;      // holds TARVENIX.DOC, or is where it belongs
  std::string Settings;    // TARVENIX.PRM
  std::string HelpIndex;   // HELP.NDX
  std::string SideFiles;   // SIDE1.PRN, SIDE2.PRN
};

// What the locations depend on besides the executable.
struct ProgramFileEnvironment {
  std::string Home;                             // $HOME, else the password entry's
  std::string ConfigHome, CacheHome, DataHome;  // $XDG_*_HOME; "" or relative: unset
  std::vector<std::string> ManualDirectories;   // after the executable's; relative to it or absolute
  // The process's environment; the manual also in the installed data
  // directory, relative to the executable and where the build installs it.
  static ProgramFileEnvironment FromProcess();
};

// executableDirWritable: the user may create files beside the executable.
ProgramFileDirs LocateProgramFiles(const std::string& executable, bool executableDirWritable,
                                   const ProgramFileEnvironment& env);

// The running program's locations (/proc/self/exe, the real environment).
ProgramFileDirs LocateProgramFiles();

}  // namespace tvx::host
