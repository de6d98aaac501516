#pragma once
// The drive map: drive letters over host directories, a current directory
// per drive, and the DOS view of each host directory (8.3 names and stable
// aliases, cached per directory). Every DOS path is turned into a host path
// by Resolve, the one place that normalises paths.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/fs/host_io.h"

namespace tvx::host {

class DriveMap {
 public:
  struct Entry {
    std::string DosName;   // upper case, CP437, at most 12 characters
    std::string HostName;  // the host's own name
    EntryKind Kind = EntryKind::File;
  };

  // What a DOS path names. Dir* describe the directory that holds the last
  // component; Last is that component upper-cased ("" when the path names
  // the directory itself, which then is HostPath too).
  struct Resolved {
    char Drive = 0;
    std::vector<std::string> DirComponents;  // host names below the drive root
    std::string DirHostPath;
    std::string Last;
    bool Exists = false;   // Last names an entry of the directory
    Entry Found;           // that entry when Exists
    std::string HostPath;  // the entry's (or the new name's) full host path
    bool NamesDirectory() const { return Last.empty() || (Exists && Found.Kind == EntryKind::Directory); }
  };

  // TARVENIX_DRIVES ("C=/srv/docs,D=/media/usb") when it names a drive,
  // else C: = the root directory and D: on = the mounted removable volumes.
  static std::unique_ptr<DriveMap> FromEnvironment();
  // The map of a TARVENIX_DRIVES value; empty when no entry is valid.
  static std::map<char, std::string> ParseSpec(std::string_view spec);
  // What a TARVENIX_DRIVES value has that ParseSpec leaves out, said once
  // to the user; "" when every entry is a drive.
  static std::string SpecWarning(std::string_view spec);
  // C: = "/", then the mount points under /media, /run/media and /mnt of a
  // mount table in /proc/self/mounts form, in sorted order.
  static std::map<char, std::string> DefaultMap(const std::string& mountTable);

  // The current drive and directory start at the host's working directory
  // when a drive holds it, else at the root of the first drive.
  explicit DriveMap(std::map<char, std::string> roots);

  bool Mapped(char letter) const;
  // Mapped, and its directory exists and can be listed.
  bool Ready(char letter) const;
  const std::string& Root(char letter) const;
  char CurrentDrive() const { return current_; }
  int SelectDrive(char letter);
  // "\" or "\DOCS\LETTERS" for the drive's current directory.
  int CurrentDirOf(char letter, std::string& dosDir);
  int ChangeDir(std::string_view dosPath);

  // Resolves a DOS path: optional drive letter and ":", "\"-separated
  // components, absolute or relative to the drive's current directory,
  // matched case-insensitively one by one; "." stays and ".." goes up but
  // never above the drive's root. Wildcards are left in Last for the caller.
  // A name that starts with "/" is an absolute host path and bypasses the
  // drives (Drive stays 0): the program's own files may lie where no drive
  // reaches. Only its last component is matched, exactly or else without
  // regard to case, and "*" and "?" in it are the characters themselves.
  int Resolve(std::string_view dosName, Resolved& out);

  // The entries of a host directory in DOS name order.
  int Entries(const std::string& hostDir, const std::vector<Entry>*& entries);
  // Forgets the cached listing of a directory this program has changed.
  void Invalidate(const std::string& hostDir);

  // The DOS path of an absolute host path ("" when no drive holds it).
  std::string DosPathOf(const std::string& hostPath);

 private:
  struct CachedDir {
    int64_t Seconds = -1, Nanos = -1;
    std::vector<Entry> Entries;
    std::unordered_map<std::string, size_t> ByDosName;  // index into Entries
    std::map<std::string, std::string> Aliases;         // host name -> alias
  };

  int ResolveHostPath(std::string_view hostPath, Resolved& out);
  int List(const std::string& hostDir, bool force, const std::vector<Entry>*& entries);
  const Entry* Lookup(const std::string& hostDir, const std::string& upperName, int& error);
  std::string HostPathOf(char drive, const std::vector<std::string>& components) const;

  std::map<char, std::string> roots_;
  std::map<char, std::vector<std::string>> currentDirs_;
  char current_ = 'C';
  std::map<std::string, CachedDir> cache_;
};

}  // namespace tvx::host
