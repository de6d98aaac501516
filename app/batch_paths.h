#pragma once
// tarvenix-batch's paths: the files the user named, as the engine is to
// reach them, and the names messages show for them.
#include <string>
#include <utility>
#include <vector>

#include "host/fs/drive_map.h"

namespace tvx {

struct BatchOptions;

// The absolute, canonical host path of a path typed relative to the
// working directory.
std::string AbsoluteHostPath(const std::string& path);

// Why a path given as a file cannot be used: a directory is not "missing".
std::string NotAFile(const std::string& path);

// The engine names each file by the path it was given (a DOS path for one
// on a drive); a message shows a file the user named as the user typed it.
class GivenNames {
 public:
  void Add(const std::string& used, const std::string& given);
  std::string In(const std::string& message) const;

 private:
  std::vector<std::pair<std::string, std::string>> names_;
};

// The paths of one run: a path on a drive keeps its DOS form, byte for
// byte as the program would use it; any other is reached by its host
// path, off the drives. Empty where the option or argument was not given.
struct BatchPaths {
  std::string Document, SettingsFile, SideDirectory;
  GivenNames Given;
};

// The paths of the options, checked: the message of the first that is not
// there (a file that is no regular file, a directory that is none), or "".
std::string ResolveBatchPaths(const BatchOptions& options, host::DriveMap& drives, BatchPaths& paths);

}  // namespace tvx
