#pragma once
// Reading the current directory of the current drive into the list lines of
// the main screen: the parent line, the subdirectories in directory order,
// then the sorted file lines of the switched-on list arguments, each file
// once.
#include <string>
#include <vector>

#include "dirlist/list_args_view.h"
#include "host/file_services.h"
#include "ui/console.h"

namespace tvx {

struct DirectoryList {
  // DirLines, 1-based (element 0 unused): DirEntryCount directory entries,
  // then the file entries, EntryCount in all; or the message lines.
  std::vector<std::string> Lines{std::string()};
  int DirEntryCount = 0;
  int EntryCount = 0;
  // 0: the list was built; 71: the drive is not ready; 1: nothing to list or
  // any other failure to get the current directory.
  int DriveError = 0;
};

// Reads the list; a drive that is not ready chimes and shows its message.
void ReadDirectoryList(FileServices& files, Console& con, const ListArgsTable& args, DirectoryList& list);

// True when the extension of a name (from its first ".") is one of the
// program files the exclusion switch leaves out.
bool IsProgramFileName(const std::string& name);

}  // namespace tvx
