/*
 * Turns the current directory into finished list lines: it finds the directory, counts what there
 * is to show, reads the names, formats them, sorts the files and drops duplicates. The lines grow
 * in a local vector that replaces list.Lines only at the end. When the directory cannot be read or
 * holds nothing to show, NoList fills in message lines instead and DriveError tells the two cases
 * apart.
 */
#include "dirlist/dir_scanner.h"

#include "dirlist/dir_lines.h"

namespace tvx {
namespace {

std::string TrimRight(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// The switched-on argument texts in order, up to and including a "*.*".
std::vector<std::string> ActiveArguments(const ListArgsTable& args) {
  std::vector<std::string> active;
  for (int k = 1; k <= 4; ++k) {
    if (ListArgSwitch(args, k) != kCheckMarkText) continue;
    std::string text = TrimRight(ListArgText(args, k));
    // A blank argument is skipped even when switched on, as it names no files.
    if (text.empty()) continue;
    active.push_back(text);
    // "*.*" already matches every file, so later arguments could only add duplicates.
    if (text == "*.*") break;
  }
  return active;
}

void NoList(FileServices& files, Console& con, DirectoryList& list, bool stepOneFailed) {
  // The caller sets DriveError first, as it picks the message here. The not-ready code is kept,
  // any other value becomes 1.
  if (list.DriveError == kIoDiskNotReady) {
    con.Chime(6);
    char drive = static_cast<char>(files.CurrentDrive());
    list.Lines = {std::string(), DriveNotReadyLine(drive), DriveNotReadyHint()};
  } else {
    list.DriveError = 1;
    list.Lines = {std::string(), NoFilesLine()};
  }
  if (!stepOneFailed) list.DirEntryCount = 0;
}

}  // namespace

// A name or pattern in the directory, as the file services take it.
std::string InDir(const std::string& dir, const std::string& name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  return path.append(dir).append("\\").append(name);
}

bool IsProgramFileName(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  // Takes the first dot and up to three characters, so blanks padding the name do no harm.
  // "A.B.EXE" gives ".B.E" and does not match, nor do lower-case extensions.
  std::string ext = name.substr(dot, 4);
  return ext == ".EXE" || ext == ".COM" || ext == ".SYS" || ext == ".OBJ";
}

void ReadDirectoryList(FileServices& files, Console& con, const ListArgsTable& args, DirectoryList& list) {
  list.DriveError = 0;
  const char drive = static_cast<char>(files.CurrentDrive());
  std::string dir = files.CurrentDirOf(drive);
  if (files.IoFailed() != 0) {
    list.DriveError = files.IoErrorNumber();
    NoList(files, con, list, true);
    return;
  }
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  // With its trailing backslashes gone the root is an empty string, and InDir then gives "\*.*"
  // with a single backslash.
  const bool root = dir.empty();

  const std::vector<std::string> active = ActiveArguments(args);
  int fileCount = 0;
  for (const std::string& arg : active) fileCount += files.CountFiles(InDir(dir, arg));

  std::vector<std::string> subdirs;
  files.ReadDirNames(InDir(dir, "*.*"), subdirs);
  // Outside the root the parent line counts as an entry, so the empty-list message below can
  // appear only for a root directory.
  const int dirEntries = static_cast<int>(subdirs.size()) + (root ? 0 : 1);
  if (dirEntries + fileCount == 0) {
    NoList(files, con, list, false);
    return;
  }

  // The names are read afresh rather than trusting the counts above: the
  // directory may have changed in between, and every name read is listed.
  std::vector<std::string> lines{std::string()};
  if (!root) lines.push_back(ParentLine());
  for (const std::string& name : subdirs) lines.push_back(SubdirLine(name));
  // Element 0 is unused and not counted: a parent line and three subdirectories give 4.
  list.DirEntryCount = static_cast<int>(lines.size()) - 1;

  const bool exclude = ListArgSwitch(args, 5) == kCheckMarkText;
  for (const std::string& arg : active) {
    std::vector<std::string> names;
    files.ReadFileNames(InDir(dir, arg), names);
    for (const std::string& name : names) {
      if (exclude && IsProgramFileName(name)) continue;
      FileInfoRecord info;
      // The path needs the name without padding, while FileLine pads the name itself.
      files.FileInfo(InDir(dir, TrimRight(name)), info);
      lines.push_back(FileLine(name, info));
    }
  }

  // Sorting starts behind the directory entries, so the parent line stays on top and the
  // subdirectories keep their order.
  const int first = list.DirEntryCount + 1;
  int count = static_cast<int>(lines.size()) - first;
  SortLines(lines, first, count, 0);
  // Neighbours that are equal are the same file matched by two arguments.
  std::vector<std::string> unique(lines.begin(), lines.begin() + first);
  for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i) {
    // The size test keeps the first file line from being compared with the last directory entry.
    if (unique.size() > static_cast<size_t>(first) && unique.back() == lines[i]) continue;
    unique.push_back(lines[i]);
  }
  list.Lines = std::move(unique);
  list.EntryCount = static_cast<int>(list.Lines.size()) - 1;
}

}  // namespace tvx
