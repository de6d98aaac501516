/*
 * Wraps POSIX calls for directories, files, locks and paths, and turns a failed call's errno into
 * a file-layer number through ErrnoToError. OpenHostFile and LockHostDirectory hand out raw
 * descriptors that the caller owns and gives back with CloseHostFile; ReadHost, WriteHost,
 * SeekHost and TellHost share the file position the kernel keeps for one. ReplaceHostFile chains
 * CreateNewHostFile, WriteHost and RenameHost to swap in a whole file. HoldHostFile and
 * DeleteUnheldHostFiles meet through flock, so a work file in use survives the clean-up.
 */
#include "host/fs/host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/fs/io_errors.h"

namespace tvx::host {
namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// The largest chunk handed to one read or write call.
constexpr int64_t kChunk = int64_t{1} << 30;

}  // namespace

int ListHostDirectory(const std::string& path, std::vector<HostEntry>& entries) {
  entries.clear();
  int dfd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return ErrnoToError(errno);
  DIR* dir = fdopendir(dfd);
  if (dir == nullptr) {
    // Saved first, because close may overwrite errno.
    int err = errno;
    close(dfd);
    return ErrnoToError(err);
  }
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::Other;
    if (d->d_type == DT_REG)
      kind = EntryKind::File;
    else if (d->d_type == DT_DIR)
      kind = EntryKind::Directory;
    else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      // Links, and file systems that report no type, need a stat. Flag 0 follows the link; a
      // dangling one fails, stays Other and is dropped below.
      struct stat st;
      if (fstatat(dfd, d->d_name, &st, 0) == 0) kind = KindOf(st.st_mode);
    }
    if (kind != EntryKind::Other) entries.push_back({std::move(name), kind});
  }
  // Closes dfd too: the stream has owned it since fdopendir succeeded.
  closedir(dir);
  return kErrNone;
}

int StatHost(const std::string& path, HostStat& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ErrnoToError(errno);
  out.Kind = KindOf(st.st_mode);
  out.Size = st.st_size;
  out.ModifiedSeconds = st.st_mtim.tv_sec;
  out.ModifiedNanos = st.st_mtim.tv_nsec;
  // Asks the kernel instead of reading mode bits, so a file on a read-only mount counts as not
  // writable.
  out.Writable = access(path.c_str(), W_OK) == 0;
  return kErrNone;
}

bool HostDirectoryReadable(const std::string& path) {
  int dfd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  DIR* dir = fdopendir(dfd);
  if (dir == nullptr) {
    close(dfd);
    return false;
  }
  closedir(dir);
  return true;
}

int OpenHostFile(const std::string& path, int& fd, bool& writable, bool readOnly) {
  // Non-blocking open, so a pipe or device in its place cannot hang us.
  writable = !readOnly;
  fd = readOnly ? -1 : open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // Only a refusal to write leads to the second, read-only open; a missing file, for instance, is
  // reported at once.
  if (readOnly || (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  }
  if (fd < 0) return ErrnoToError(errno);
  struct stat st;
  // Tests the descriptor, not the path, so the file checked is the one opened. A directory opens
  // read-only without error and is turned away here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return kErrAccess;
  }
  // Non-blocking mode was wanted for the open alone; later reads and writes get ordinary blocking
  // behaviour.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return kErrNone;
}

int CreateHostFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return ErrnoToError(errno);
  struct stat st;
  int err = kErrNone;
  // Without a reader a pipe already fails in the open; other non-regular entries that do open are
  // refused here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) err = kErrAccess;
  if (close(fd) != 0 && err == kErrNone) err = ErrnoToError(errno);
  return err;
}

int CloseHostFile(int fd) { return close(fd) == 0 ? kErrNone : ErrnoToError(errno); }

int ReadHost(int fd, void* dest, int64_t count, int64_t& got) {
  got = 0;
  auto* p = static_cast<char*>(dest);
  while (got < count) {
    // Continues where the last call stopped, so short reads add up: 2.5 GiB is asked for as 1, 1
    // and 0.5 GiB when each call is filled.
    ssize_t n = read(fd, p + got, static_cast<size_t>(std::min(count - got, kChunk)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToError(errno);
    }
    // End of file is no error: the caller sees it as got smaller than count.
    if (n == 0) break;
    got += n;
  }
  return kErrNone;
}

int WriteHost(int fd, const void* source, int64_t count, int64_t& written) {
  written = 0;
  const auto* p = static_cast<const char*>(source);
  while (written < count) {
    ssize_t n = write(fd, p + written, static_cast<size_t>(std::min(count - written, kChunk)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToError(errno);
    }
    // Stops instead of looping without progress; success with written below count is a short
    // write, which the caller must check.
    if (n == 0) break;
    written += n;
  }
  return kErrNone;
}

int SeekHost(int fd, int64_t position) {
  if (position < 0) return kErrOther;
  return lseek(fd, position, SEEK_SET) < 0 ? ErrnoToError(errno) : kErrNone;
}

int TellHost(int fd, int64_t& position) {
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) {
    position = -1;
    return ErrnoToError(errno);
  }
  position = at;
  return kErrNone;
}

int UnlinkHost(const std::string& path) {
  struct stat st;
  // Uses lstat, so a link to a directory is not taken for one and is itself removed.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrAccess;
  return unlink(path.c_str()) == 0 ? kErrNone : ErrnoToError(errno);
}

int MakeHostDirectories(const std::string& path) {
  if (path.empty()) return kErrPathNotFound;
  // Makes one level per slash: "/a/b" gives "/a", then "/a/b". Starting at 1 keeps a leading slash
  // from yielding an empty name.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return ErrnoToError(errno);
  }
  // EEXIST passes above even when a plain file has the name, so the final path must still prove to
  // be a directory.
  HostStat st;
  int err = StatHost(path, st);
  if (err == kErrNone && st.Kind != EntryKind::Directory) err = kErrPathNotFound;
  return err;
}

int CreateNewHostFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kErrAccess;
    if (unlink(path.c_str()) != 0) return ErrnoToError(errno);
  }
  // O_EXCL: an entry made meanwhile (a link planted under the name) is not written through.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return ErrnoToError(errno);
  return close(fd) == 0 ? kErrNone : ErrnoToError(errno);
}

int CreateFreshHostFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return ErrnoToError(errno);
  return close(fd) == 0 ? kErrNone : ErrnoToError(errno);
}

int LockHostDirectory(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrnoToError(errno);
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int err = ErrnoToError(errno);
    close(fd);
    fd = -1;
    return err;
  }
  return kErrNone;
}

int ReplaceHostFile(const std::string& path, const std::string& bytes) {
  // A file the user may not write stays so.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), W_OK) != 0) return kErrAccess;
  const size_t slash = path.rfind('/');
  // For "/d/A.TXT" and process 42 this is "/d/.A.TXT.42.new". Staying in the same directory keeps
  // the rename within one file system. Without a slash, npos + 1 wraps to 0 and the whole string
  // is the name.
  const std::string work =
      path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + std::to_string(getpid()) + ".new";
  int err = CreateNewHostFile(work);
  if (err != kErrNone) return err;
  const int fd = open(work.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) err = ErrnoToError(errno);
  int64_t written = 0;
  if (err == kErrNone) err = WriteHost(fd, bytes.data(), static_cast<int64_t>(bytes.size()), written);
  if (err == kErrNone && written != static_cast<int64_t>(bytes.size())) err = kErrDiskFull;
  if (fd >= 0 && close(fd) != 0 && err == kErrNone) err = ErrnoToError(errno);
  // Renames only after the write and close have succeeded. Each step runs or reports only while
  // err is clear, so the first failure is the one returned.
  if (err == kErrNone) err = RenameHost(work, path);
  if (err != kErrNone) unlink(work.c_str());
  return err;
}

// Shared, so several programs can hold one file, and non-blocking, so a clean-up testing it causes
// an error, not a wait.
int HoldHostFile(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0 ? kErrNone : ErrnoToError(errno); }

void DeleteUnheldHostFiles(const std::string& directory, const std::string& pattern) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = readdir(dir)) {
    if (fnmatch(pattern.c_str(), e->d_name, 0) != 0) continue;
    const std::string path = directory + "/" + e->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st;
    // Held by a run (shared locks), the exclusive one is refused; one made
    // in the last minute may be about to be held.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < time(nullptr) - 60 &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(path.c_str());
    // Also drops the exclusive lock, if it was taken.
    close(fd);
  }
  closedir(dir);
}

std::string HostFileIdentity(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size);
}

int RenameHost(const std::string& from, const std::string& to) {
  struct stat st;
  // A directory under the new name is refused before rename is tried, even an empty one.
  if (lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrAccess;
  return rename(from.c_str(), to.c_str()) == 0 ? kErrNone : ErrnoToError(errno);
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the length must come from n.
  return std::string(buf, static_cast<size_t>(n));
}

std::string CurrentHostDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

std::string CanonicalHostPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string out = resolved;
  free(resolved);
  return out;
}

LocalTime ToLocalTime(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  localtime_r(&t, &tm);
  // struct tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace tvx::host
