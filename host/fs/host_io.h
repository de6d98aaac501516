#pragma once
// Thin wrappers over the host's file calls. Each returns an error number of
// io_errors.h (0 on success) and never throws.
#include <cstdint>
#include <string>
#include <vector>

namespace tvx::host {

enum class EntryKind { File, Directory, Other };

struct HostStat {
  EntryKind Kind = EntryKind::Other;
  int64_t Size = 0;
  int64_t ModifiedSeconds = 0;  // seconds since the epoch
  int64_t ModifiedNanos = 0;
  bool Writable = false;  // the user may write it
};

struct HostEntry {
  std::string Name;  // as the host stores it (UTF-8 as a rule)
  EntryKind Kind = EntryKind::Other;
};

// Regular files and directories of a directory (symbolic links followed;
// "." and "..", devices, pipes, sockets and dangling links left out).
int ListHostDirectory(const std::string& path, std::vector<HostEntry>& entries);
int StatHost(const std::string& path, HostStat& st);
bool HostDirectoryReadable(const std::string& path);

// Opens an existing regular file for reading and writing, or for reading
// alone when the user may not write it (writable reports which).
// readOnly: opened for reading alone (a file that is only read).
int OpenHostFile(const std::string& path, int& fd, bool& writable, bool readOnly = false);
// Creates or truncates a regular file and closes it again.
int CreateHostFile(const std::string& path);
int CloseHostFile(int fd);
int ReadHost(int fd, void* dest, int64_t count, int64_t& got);
int WriteHost(int fd, const void* source, int64_t count, int64_t& written);
int SeekHost(int fd, int64_t position);
int TellHost(int fd, int64_t& position);
int UnlinkHost(const std::string& path);
// Creates a directory and the missing ones above it, for the user alone
// (0700, as the XDG base directories ask); an existing one is fine.
int MakeHostDirectories(const std::string& path);
// A new, empty regular file in place of whatever entry had the name (a
// symbolic link is removed, never followed); closed again.
int CreateNewHostFile(const std::string& path);
// A new, empty regular file under a name nothing has: fails (as access denied)
// when any entry has it, so two programs never take one name.
int CreateFreshHostFile(const std::string& path);
// Holds an exclusive lock on a directory, waiting while another program
// holds it; fd is then to be closed (CloseHostFile) to let it go. Nothing
// is made in the directory.
int LockHostDirectory(const std::string& path, int& fd);
// Puts a file with these bytes in place of whatever entry had the name: it
// is written as a new file beside it and renamed over it, so a symbolic
// link there is replaced, never written through, and a write that fails
// (a full disk) leaves the earlier file as it was.
int ReplaceHostFile(const std::string& path, const std::string& bytes);
// Marks an open file as in use by this program until it is closed
// (a lock that others test with DeleteUnheldHostFiles).
int HoldHostFile(int fd);
// Deletes the regular files of a directory whose names match the pattern
// (fnmatch), are older than a minute and that no program holds: work files
// left by a killed run.
void DeleteUnheldHostFiles(const std::string& directory, const std::string& pattern);
// Device, inode and size of the entry ("" when there is none): what tells
// one file apart from another with the same name.
std::string HostFileIdentity(const std::string& path);
// Moves a file onto another name in the same file system; an entry that
// had the new name is replaced (a symbolic link itself, not what it names).
int RenameHost(const std::string& from, const std::string& to);

// The running executable's absolute host path ("" when the system does not say).
std::string ExecutablePath();
std::string CurrentHostDirectory();
// The canonical absolute form of an existing path, else the path unchanged.
std::string CanonicalHostPath(const std::string& path);

// Broken-down local time of a moment in seconds since the epoch.
struct LocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
LocalTime ToLocalTime(int64_t seconds);

}  // namespace tvx::host
