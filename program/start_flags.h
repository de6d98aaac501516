#pragma once
// The command-line flags: a slash (or, as Linux users type them, a dash at the
// start of a word) and a letter, or "?", found anywhere in the upper-cased
// command line, so their order and spacing do not matter.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tvx {

struct StartFlags {
  bool Usage = false;                // "?" or --help: print the usage screen and end
  bool LinuxHelp = false;            // --help: the usage screen, then the Linux environment
  bool Version = false;              // --version
  bool IgnoreParameterFile = false;  // /I
  bool PrintManual = false;          // /M
  // The monitor flags given, in the order they are applied (/A /B /C /T), so
  // a later one in that order wins.
  bool MonitorA = false, MonitorB = false, MonitorC = false, MonitorT = false;
  bool HasDriveList = false;             // /D given
  std::array<char, 26> IgnoredDrives{};  // its 26-character field (when given)
  // The document named on the command line (a host path, see CommandLine):
  // the program starts in its directory with it highlighted, or in it when
  // it is a directory. Empty when none was named.
  std::string StartDocument;
  // What TARVENIX_DRIVES holds that names no drive, in the lines of the box
  // shown once after the title screen; empty when every entry is a drive.
  std::vector<std::string> DrivesWarning;
};

// The command line as the program reads it. A word that names an existing
// file or directory is taken as it stands and not searched for flags (the
// path /srv/Taxes/Drafts/letter.txt holds "/T" and "/D"); the first such
// word is the document to start at.
struct CommandLine {
  std::string FlagLine;  // the other words, joined by blanks and upper-cased
  std::string Document;  // the first word naming a file or directory, or ""
};
CommandLine ReadCommandLine(const std::vector<std::string>& args,
                            const std::function<bool(const std::string&)>& namesExistingPath);

// The arguments joined by blanks and upper-cased.
std::string CommandLineOf(const std::vector<std::string>& args);
// Whether the flag letter appears as "/X", or as "-X" at the start of a word.
bool HasFlag(const std::string& upperLine, char letter);
StartFlags ParseStartFlags(const std::string& upperLine);

// The lines of the usage screen, one under the other.
const std::vector<std::string>& UsageLines();
// The usage screen as printed: lines joined by newlines, the last one
// without a line end.
std::string UsageText();

}  // namespace tvx
