/*
 * Splits the words of the command line into a document and a line of flags, and reads the flags
 * from that line by searching it rather than word by word. ReadCommandLine gives a FlagLine
 * already in capitals, the form ParseStartFlags needs, since its searches compare capitals only.
 * FindFlag is the search behind the slash and dash letters, and the /D list is read on from the
 * position it returns. The usage text is kept here as well.
 */
#include "program/start_flags.h"

#include <algorithm>
#include <cctype>

namespace tvx {
namespace {

// Position just after the first occurrence of the flag, or npos.
size_t FindFlag(const std::string& line, char letter) {
  // Written as i + 1 < size because size() - 1 would wrap round on an empty line.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i + 1] != letter) continue;
    // A slash counts in the middle of a word too, so /I/M gives both flags.
    if (line[i] == '/') return i + 2;
    // A dash counts at the start of a word, and a double dash not at all,
    // so that --VERSION or a hyphenated word never reads as a flag.
    if (line[i] == '-' && (i == 0 || line[i - 1] == ' ')) return i + 2;
  }
  return std::string::npos;
}

}  // namespace

std::string CommandLineOf(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    line += args[i];
  }
  // toupper is undefined for negative values, so each character is passed on as an unsigned char.
  std::transform(line.begin(), line.end(), line.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return line;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args,
                            const std::function<bool(const std::string&)>& namesExistingPath) {
  CommandLine line;
  std::vector<std::string> flagWords;
  for (const std::string& word : args) {
    if (!word.empty() && namesExistingPath(word)) {
      // A second existing path is dropped: it becomes neither the document nor part of the flag
      // line.
      if (line.Document.empty()) line.Document = word;
    } else {
      flagWords.push_back(word);
    }
  }
  line.FlagLine = CommandLineOf(flagWords);
  return line;
}

bool HasFlag(const std::string& upperLine, char letter) { return FindFlag(upperLine, letter) != std::string::npos; }

StartFlags ParseStartFlags(const std::string& line) {
  StartFlags f;
  auto hasWord = [&line](const std::string& word) {
    // A match inside a longer word does not end the search: in "--HELPER --HELP" the first hit
    // fails at its end and the second counts.
    for (size_t pos = line.find(word); pos != std::string::npos; pos = line.find(word, pos + 1)) {
      size_t end = pos + word.size();
      if ((pos == 0 || line[pos - 1] == ' ') && (end == line.size() || line[end] == ' ')) return true;
    }
    return false;
  };
  f.LinuxHelp = hasWord("--HELP");
  f.Usage = line.find('?') != std::string::npos || f.LinuxHelp;
  f.Version = hasWord("--VERSION");
  f.IgnoreParameterFile = HasFlag(line, 'I');
  f.PrintManual = HasFlag(line, 'M');
  f.MonitorA = HasFlag(line, 'A');
  f.MonitorB = HasFlag(line, 'B');
  f.MonitorC = HasFlag(line, 'C');
  f.MonitorT = HasFlag(line, 'T');

  size_t pos = FindFlag(line, 'D');
  if (pos != std::string::npos) {
    // Set even when no letters follow: a bare /D gives a field of 26 blanks, which is how it
    // clears the list.
    f.HasDriveList = true;
    f.IgnoredDrives.fill(' ');
    // Letters and colons right after the flag, at most the 26 positions of
    // the field; the colons are then dropped.
    std::string taken;
    // Colons use up positions of the 26 as well. "/DB:F: /I" takes "B:F:", stops at the blank and
    // leaves B, F and 24 blanks in the field.
    while (pos < line.size() && taken.size() < f.IgnoredDrives.size() &&
           ((line[pos] >= 'A' && line[pos] <= 'Z') || line[pos] == ':')) {
      taken += line[pos++];
    }
    taken.erase(std::remove(taken.begin(), taken.end(), ':'), taken.end());
    std::copy(taken.begin(), taken.end(), f.IgnoredDrives.begin());
  }
  return f;
}

const std::vector<std::string>& UsageLines() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> kLines = {
      "          The start-up flags for Tarvenix! are as follows:",
      "",
      "   /A        Sets monitor detect to Automatic",
      "   /B        Sets monitor type to Black & white (mono)",
      "   /C        Sets monitor type to Color",
      "   /T        Sets monitor for Tandy 1000 computers with built in Hercules",
      "             video circuits. Please see \"STARTING TARVENIX!\" in chapter 2",
      "             of the manual.",
      "",
      "   /D[xx...] Sets list of nonexisting drives where each x is a drive letter",
      "             (1 to 26 letters).  Do not leave any spaces between letters.",
      "             Use this if Tarvenix! detects a drive that does not really exist,",
      "             such as a second floppy (B:).  For example, \"/Dbf\" will cause ",
      "             Tarvenix! to ignore drives B: and F: even if it detects them.",
      "",
      "   /D        By itself clears the list (see above).",
      "",
      "   /I        Ignores the parameter file when starting.  Will still save the",
      "             new parameters when exiting.",
      "",
      "   /M        Causes Tarvenix! to print a copy of the manual.  You will be told",
      "             how to prepare your printer and how much paper you will need.",
      "",
      "    ?        Will display this screen.",
  };
  return kLines;
}

std::string UsageText() {
  std::string text;
  for (size_t i = 0; i < UsageLines().size(); ++i) {
    if (i > 0) text += '\n';
    text += UsageLines()[i];
  }
  return text;
}

}  // namespace tvx
