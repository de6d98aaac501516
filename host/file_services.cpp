/*
 * Gives the program DOS-style file, directory, drive and printer calls on top of a Linux host. A
 * file name is resolved by the drive map to a host path and an entry, the host layer works on that
 * path, and after a change the drive map is told to invalidate the directory. Open files live in
 * one table from handle number to descriptor, which the read, write and seek calls look up.
 * Failures are left in ioError_, which the next call usually overwrites, so it has to be read
 * straight after the call it belongs to. Printer calls go to the port object instead.
 */
#include "host/file_services.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/fs/dos_names.h"
#include "host/fs/drive_map.h"
#include "host/fs/host_io.h"
#include "host/fs/io_errors.h"
#include "host/fs/program_files.h"
#include "host/lpt/printer_ports.h"
#include "host/lpt/spooler_destination.h"

namespace tvx {

// The host layer reports the same numbers the error status uses.
static_assert(kIoFileNotFound == host::kErrFileNotFound && kIoPathNotFound == host::kErrPathNotFound &&
              kIoDiskFull == host::kErrDiskFull && kIoPastEnd == host::kErrPastEnd &&
              kIoBadFileName == host::kErrBadFileName && kIoDiskNotReady == host::kErrDiskNotReady &&
              kIoAccessError == host::kErrAccess && kIoLineTooLong == host::kErrLineTooLong &&
              kIoOutOfPaper == host::kErrOutOfPaper && kIoDeviceFault == host::kErrDeviceFault &&
              kIoBadFileNumber == host::kErrBadFileNumber && kIoInvalidDrive == host::kErrInvalidDrive &&
              kIoTooManyFiles == host::kErrTooManyFiles && kIoDeviceUnavailable == host::kErrDeviceUnavailable &&
              kIoPermissionDenied == host::kErrPermissionDenied && kIoDeviceIoError == host::kErrDeviceIo &&
              kIoOtherFailure == host::kErrOther);

namespace {

// A DOS path of the host's depth: Linux directories are often deeper than
// the 64 characters DOS allowed, and each component stays a 12-character
// name. The limit is the host's own (PATH_MAX), also for the program's own
// files named by host path outside the drives; a typed file name
// (ValidFileName) keeps the DOS limit.
constexpr size_t kMaxPathLength = 4096;
constexpr size_t kMaxTypedNameLength = 64;
constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices
// Limits how many files are open, not the numbers they get: the 255th file opened can have handle
// 259, since numbering starts at 5.
constexpr int kMaxHandles = 255;
// The DOS end-of-file character. ReadLine drops one from the end of a line; the block calls pass
// it on as data.
constexpr char kCtrlZ = 26;

// Only a leading slash makes a host path. Such a name skips the DOS wildcard rules, and
// InDirectory and ShownPath treat it differently too.
bool IsHostPath(const std::string& name) { return !name.empty() && name[0] == '/'; }

// "*" and "?" are wildcards in a DOS name; in a host path they are the
// characters a Linux name may hold.
bool HasDosWildcards(const std::string& name) { return !IsHostPath(name) && host::HasWildcards(name); }

bool NameFits(const std::string& name) { return !name.empty() && name.size() <= kMaxPathLength; }

// Cuts before it pads, so that 12 - out.size() cannot wrap below zero. "A.TXT" gets seven spaces,
// and a name of more than 12 characters loses its end.
std::string Padded12(const std::string& name) {
  std::string out = name.substr(0, 12);
  out.append(12 - out.size(), ' ');
  return out;
}

}  // namespace

// The state behind the public calls. Each descriptor in Handles belongs to this object until
// CloseFile or the destructor closes it; directory locks are not entered here.
struct FileServices::Impl {
  struct Handle {
    int Fd = -1;
    // Set by OpenHostFile when the file is opened. WriteBlock checks it before it touches the
    // descriptor.
    bool Writable = false;
  };

  std::unique_ptr<host::DriveMap> Drives;
  std::unique_ptr<host::PrinterPorts> Ports;
  std::map<int, Handle> Handles;
  // Filled by ProgramFiles for an installation that is not portable. While it is empty,
  // ResolveNewFile makes no directory at all.
  std::vector<std::string> StateDirectories;  // per-user directories made on first use
  std::string Home;                           // shown as "~"

  // The pointer goes into the map and stays good while other handles are added or removed, but not
  // after its own entry is erased.
  Handle* Find(int handle) {
    auto it = Handles.find(handle);
    return it == Handles.end() ? nullptr : &it->second;
  }

  // A name that must be one existing file (no wildcards, not a directory).
  int ResolveExistingFile(const std::string& name, host::DriveMap::Resolved& r) {
    if (!NameFits(name) || HasDosWildcards(name)) return kIoBadFileName;
    int err = Drives->Resolve(name, r);
    if (err != 0) return err;
    // An empty last component means the name stops at a directory, such as a root, so there is no
    // file that could be missing: that is an access error.
    if (!r.Exists) return r.Last.empty() ? kIoAccessError : kIoFileNotFound;
    if (r.Found.Kind == host::EntryKind::Directory) return kIoAccessError;
    return 0;
  }

  // A name a file is to be created under. A per-user directory of the
  // program's files that is still missing is made first.
  // A file made by `create` under a name that need not exist yet.
  int MakeFile(const std::string& name, int (*create)(const std::string&)) {
    if (!NameFits(name) || HasDosWildcards(name)) return kIoBadFileName;
    host::DriveMap::Resolved r;
    int err = ResolveNewFile(name, r);
    if (err != 0) return err;
    err = create(r.HostPath);
    // Done even when create failed, because a failed attempt may still have changed the directory.
    Drives->Invalidate(r.DirHostPath);
    return err;
  }

  // Resolves the name and, if only the directory is missing, may make it and resolve again. The
  // directory must equal one of StateDirectories exactly, so a mistyped path elsewhere stays
  // kIoPathNotFound. If making it fails, the first error stands.
  int ResolveNewFile(const std::string& name, host::DriveMap::Resolved& r) {
    int err = Drives->Resolve(name, r);
    if (err == kIoPathNotFound && IsHostPath(name) &&
        std::find(StateDirectories.begin(), StateDirectories.end(), r.DirHostPath) != StateDirectories.end() &&
        host::MakeHostDirectories(r.DirHostPath) == 0)
      err = Drives->Resolve(name, r);
    if (err != 0) return err;
    return r.NamesDirectory() ? kIoAccessError : 0;
  }

  // The entries a specification matches, of the given kind.
  int Matches(const std::string& spec, host::EntryKind kind, std::vector<host::DriveMap::Entry>& out,
              std::string* dirHostPath = nullptr) {
    out.clear();
    host::DriveMap::Resolved r;
    int err = Drives->Resolve(spec, r);
    if (err != host::kErrNone) return err;
    // Set before the early returns below, so the caller has the directory even when nothing
    // matches.
    if (dirHostPath != nullptr) *dirHostPath = r.DirHostPath;
    if (r.Last.empty()) return host::kErrNone;
    // One name gives one entry at most. Host paths take this branch even with "*" in them, since
    // there it is an ordinary character. An entry of the other kind counts as no match, not as an
    // error.
    if (IsHostPath(spec) || !host::HasWildcards(r.Last)) {
      if (r.Exists && r.Found.Kind == kind) out.push_back(r.Found);
      return host::kErrNone;
    }
    // The listing is only borrowed from the drive map; matching entries are copied into out, in
    // the order of the listing.
    const std::vector<host::DriveMap::Entry>* entries = nullptr;
    err = Drives->Entries(r.DirHostPath, entries);
    if (err != host::kErrNone) return err;
    for (const auto& e : *entries)
      if (e.Kind == kind && host::MatchesSpec(r.Last, e.DosName)) out.push_back(e);
    return host::kErrNone;
  }
};

FileServices::FileServices() : FileServices(host::DriveMap::FromEnvironment(), host::PrinterPorts::FromEnvironment()) {}

// A null argument is replaced by the one built from the environment, so a caller can supply just
// the drives or just the ports.
FileServices::FileServices(std::unique_ptr<host::DriveMap> drives, std::unique_ptr<host::PrinterPorts> ports)
    : impl_(std::make_unique<Impl>()) {
  impl_->Drives = drives ? std::move(drives) : host::DriveMap::FromEnvironment();
  impl_->Ports = ports ? std::move(ports) : host::PrinterPorts::FromEnvironment();
}

// Closes the files the program left open. Nobody can ask for an error any more, so the results are
// dropped.
FileServices::~FileServices() {
  for (auto& [handle, h] : impl_->Handles) host::CloseHostFile(h.Fd);
}

// --- Files ---

void FileServices::OpenFile(const std::string& name, int& handle) { OpenExisting(name, handle, false); }

void FileServices::OpenFileForReading(const std::string& name, int& handle) { OpenExisting(name, handle, true); }

// The handle stays -1 until everything has succeeded, so a caller can test it as well as ioError_.
// The table limit is checked before the host file is opened, so that no descriptor has to be given
// back.
void FileServices::OpenExisting(const std::string& name, int& handle, bool readOnly) {
  ioError_ = 0;
  handle = -1;
  host::DriveMap::Resolved r;
  ioError_ = impl_->ResolveExistingFile(name, r);
  if (ioError_ != 0) return;
  if (impl_->Handles.size() >= kMaxHandles) {
    ioError_ = kIoTooManyFiles;
    return;
  }
  Impl::Handle h;
  ioError_ = host::OpenHostFile(r.HostPath, h.Fd, h.Writable, readOnly);
  if (ioError_ != 0) return;
  // Takes the lowest free number: with 5 and 7 open, the next file gets 6. A closed file's number
  // is therefore soon used again and must not be kept.
  int n = kFirstHandle;
  while (impl_->Handles.count(n)) ++n;
  impl_->Handles[n] = h;
  handle = n;
}

void FileServices::CreateFile(const std::string& name) { ioError_ = impl_->MakeFile(name, host::CreateHostFile); }

void FileServices::CloseFile(int handle) {
  ioError_ = 0;
  Impl::Handle* h = handle < kFirstHandle ? nullptr : impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return;
  }
  // The entry goes even when closing reports an error, so the same descriptor is not closed a
  // second time. h is invalid after the erase.
  ioError_ = host::CloseHostFile(h->Fd);
  impl_->Handles.erase(handle);
}

// The size of the buffer on entry is the number of bytes wanted. With 10 asked and 4 left in the
// file, the buffer shrinks to 4 and ioError_ is kIoPastEnd; after a bad handle it is empty.
void FileServices::ReadString(int handle, std::string& buffer) {
  ioError_ = 0;
  if (buffer.empty()) {
    ioError_ = kIoLineTooLong;
    return;
  }
  int64_t got = ReadBlock(handle, buffer.data(), static_cast<int64_t>(buffer.size()));
  if (got < static_cast<int64_t>(buffer.size())) buffer.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
}

int64_t FileServices::ReadBlock(int handle, void* dest, int64_t count) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return 0;
  }
  if (count <= 0) {
    ioError_ = kIoLineTooLong;
    return 0;
  }
  int64_t got = 0;
  ioError_ = host::ReadHost(h->Fd, dest, count, got);
  // A short read still delivers its bytes: the caller must use the returned count and not discard
  // the data because of this error.
  if (ioError_ == 0 && got < count) ioError_ = kIoPastEnd;
  return got;
}

// Reads ahead from the current position, finds the line in what it got and then seeks to just
// behind that line. With bufferLength 5, "HELLO" and CR LF come back whole and 7 bytes are used
// up. "HELLO!" gives "HELLO" with kIoLineTooLong, and the next call goes on at "!".
std::string FileServices::ReadLine(int handle, int bufferLength) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return {};
  }
  if (bufferLength <= 0) {
    ioError_ = kIoLineTooLong;
    return {};
  }
  int64_t start = 0;
  ioError_ = host::TellHost(h->Fd, start);
  if (ioError_ != 0) return {};
  // Two bytes beyond the buffer show whether a line end (CR, LF or CR LF)
  // follows a full buffer; such a line fits and needs no continuation.
  // Read in chunks, so a large buffer costs only the length of the line.
  const size_t want = static_cast<size_t>(bufferLength) + 2;
  constexpr size_t kChunk = 1024;
  std::string data;
  bool atEnd = false;
  while (data.size() < want && !atEnd) {
    size_t before = data.size();
    data.resize(before + std::min(kChunk, want - before));
    int64_t got = 0;
    ioError_ = host::ReadHost(h->Fd, data.data() + before, static_cast<int64_t>(data.size() - before), got);
    // Puts the position back to the start of the line, so a failed call has used up nothing.
    if (ioError_ != 0) {
      host::SeekHost(h->Fd, start);
      return {};
    }
    // Fewer bytes than asked for is taken as the end of the file and ends the loop.
    atEnd = static_cast<size_t>(got) < data.size() - before;
    data.resize(before + static_cast<size_t>(got));
    size_t end = data.find_first_of("\r\n");
    // Stops only if a byte follows the line end. When a CR is the last byte of a chunk, one more
    // chunk is read, or else its LF would later pass for an empty line.
    if (end != std::string::npos && end + 1 < data.size()) break;
  }
  // No data at all is the end of the file. An empty line still has its line end in data, so it
  // does not come here.
  if (data.empty()) {
    ioError_ = kIoPastEnd;
    return {};
  }
  // A line end may stand at index bufferLength at most, directly behind a full buffer. For a
  // length of 5, index 5 still fits and index 6 makes the line too long.
  size_t limit = std::min(data.size(), static_cast<size_t>(bufferLength) + 1);
  size_t end = data.find_first_of("\r\n");
  std::string line;
  size_t consumed;
  if (end != std::string::npos && end < limit) {
    line = data.substr(0, end);
    consumed = end + 1;
    // CR LF counts as one line end, while LF CR counts as two and gives an empty line between
    // them.
    if (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') ++consumed;
  } else if (data.size() > static_cast<size_t>(bufferLength)) {
    line = data.substr(0, static_cast<size_t>(bufferLength));
    consumed = line.size();
    ioError_ = kIoLineTooLong;
  } else {
    // The last line of a file without a line end is a normal line and raises no error.
    line = data;
    consumed = data.size();
  }
  // consumed was fixed before this, so the dropped character is also passed over in the file. If
  // it is all that is left, the result is an empty line without an error.
  if (!line.empty() && line.back() == kCtrlZ) line.pop_back();
  int err = host::SeekHost(h->Fd, start + static_cast<int64_t>(consumed));
  // A failed seek replaces kIoLineTooLong, because the next read would then start at the wrong
  // place.
  if (err != 0) ioError_ = err;
  return line;
}

// Returns -1 for true and 0 for false. A bad handle or a failed read also gives -1, so a loop that
// reads until the end stops; ioError_ tells the cases apart.
int FileServices::AtEndOfFile(int handle) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return -1;
  }
  char byte;
  int64_t got = 0;
  ioError_ = host::ReadHost(h->Fd, &byte, 1, got);
  if (ioError_ != 0 || got == 0) return -1;
  int64_t at = 0;
  ioError_ = host::TellHost(h->Fd, at);
  // Steps back over the byte read as a test, so the next read still gets it.
  if (ioError_ == 0) ioError_ = host::SeekHost(h->Fd, at - 1);
  return 0;
}

void FileServices::WriteString(int handle, const std::string& text) {
  ioError_ = 0;
  if (text.empty()) {
    // With nothing to write, a bad handle is still reported first, in the same order as in
    // WriteBlock.
    ioError_ = impl_->Find(handle) == nullptr ? kIoBadFileNumber : kIoLineTooLong;
    return;
  }
  WriteBlock(handle, text.data(), static_cast<int64_t>(text.size()));
}

void FileServices::WriteBlock(int handle, const void* source, int64_t count) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return;
  }
  if (count <= 0) {
    ioError_ = kIoLineTooLong;
    return;
  }
  if (!h->Writable) {
    ioError_ = kIoAccessError;
    return;
  }
  int64_t written = 0;
  ioError_ = host::WriteHost(h->Fd, source, count, written);
  // The host reported no error but took only part of the data, which is reported as a full disk.
  // The part already written stays in the file.
  if (ioError_ == 0 && written < count) ioError_ = kIoDiskFull;
}

void FileServices::Seek(int handle, int64_t position) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  ioError_ = h == nullptr ? kIoBadFileNumber : host::SeekHost(h->Fd, position);
}

int64_t FileServices::Tell(int handle) {
  ioError_ = 0;
  Impl::Handle* h = impl_->Find(handle);
  if (h == nullptr) {
    ioError_ = kIoBadFileNumber;
    return -1;
  }
  int64_t at = -1;
  ioError_ = host::TellHost(h->Fd, at);
  return ioError_ == 0 ? at : -1;
}

int FileServices::FileExists(const std::string& spec) {
  ioError_ = 0;
  if (!NameFits(spec)) {
    ioError_ = kIoBadFileName;
    return 0;
  }
  std::vector<host::DriveMap::Entry> found;
  ioError_ = impl_->Matches(spec, host::EntryKind::File, found);
  // A missing file is a plain answer here, not an error. Other errors stay, such as a path not
  // found, so a result of 0 needs a look at ioError_.
  if (ioError_ == kIoFileNotFound) ioError_ = 0;
  return found.empty() ? 0 : -1;
}

void FileServices::FileInfo(const std::string& name, FileInfoRecord& record) {
  ioError_ = 0;
  // Cleared first, so a failed call does not leave the data of an earlier file in the record.
  record = FileInfoRecord{};
  if (!NameFits(name)) {
    ioError_ = kIoBadFileName;
    return;
  }
  std::vector<host::DriveMap::Entry> found;
  std::string dir;
  ioError_ = impl_->Matches(name, host::EntryKind::File, found, &dir);
  if (ioError_ == 0 && found.empty()) {
    // A directory's own entry has information too.
    ioError_ = impl_->Matches(name, host::EntryKind::Directory, found, &dir);
    if (ioError_ == 0 && found.empty()) ioError_ = kIoFileNotFound;
  }
  if (ioError_ != 0) return;
  // With wildcards, only the first match is described.
  const host::DriveMap::Entry& e = found.front();
  host::HostStat st;
  ioError_ = host::StatHost(dir + (dir.back() == '/' ? "" : "/") + e.HostName, st);
  if (ioError_ != 0) return;
  host::LocalTime t = host::ToLocalTime(st.ModifiedSeconds);
  record.Year = t.Year;
  record.Month = t.Month;
  record.Day = t.Day;
  record.Hour = t.Hour;
  record.Minute = t.Minute;
  // DOS keeps file times in steps of two seconds, so 59 becomes 58.
  record.Second = t.Second / 2 * 2;
  record.Size = st.Size;
  int attr = 0;
  if (st.Kind == host::EntryKind::Directory) {
    attr = kAttrDirectory;  // never read-only: that would hide it from the lists
  } else {
    attr = kAttrArchive;
    if (!st.Writable) attr |= kAttrReadOnly;
  }
  // The Linux custom of hiding names that start with a dot becomes the DOS attribute.
  // PlainDirectory applies the same rule to the directory lists.
  if (!e.HostName.empty() && e.HostName[0] == '.') attr |= kAttrHidden;
  record.Attribute = attr;
}

void FileServices::DeleteFile(const std::string& name) {
  ioError_ = 0;
  host::DriveMap::Resolved r;
  // Wildcards are refused in here, so one call deletes one file at most.
  ioError_ = impl_->ResolveExistingFile(name, r);
  if (ioError_ != 0) return;
  ioError_ = host::UnlinkHost(r.HostPath);
  impl_->Drives->Invalidate(r.DirHostPath);
}

void FileServices::CreateNewFile(const std::string& name) { ioError_ = impl_->MakeFile(name, host::CreateNewHostFile); }

void FileServices::ReplaceFile(const std::string& name, const std::string& bytes) {
  ioError_ = 0;
  if (!NameFits(name) || HasDosWildcards(name)) {
    ioError_ = kIoBadFileName;
    return;
  }
  host::DriveMap::Resolved r;
  ioError_ = impl_->ResolveNewFile(name, r);
  if (ioError_ != 0) return;
  ioError_ = host::ReplaceHostFile(r.HostPath, bytes);
  impl_->Drives->Invalidate(r.DirHostPath);
}

void FileServices::CreateFreshFile(const std::string& name) {
  ioError_ = impl_->MakeFile(name, host::CreateFreshHostFile);
}

// The result is a descriptor, not a file handle. The caller owns it and must give it to
// UnlockDirectory, since the destructor closes only what is in Handles.
int FileServices::LockDirectory(const std::string& directory) {
  host::DriveMap::Resolved r;
  ioError_ = impl_->Drives->Resolve(directory, r);
  if (ioError_ == 0 && !r.NamesDirectory()) ioError_ = kIoPathNotFound;
  if (ioError_ != 0) return -1;
  int fd = -1;
  // Without a last component, as for a root, the directory is DirHostPath itself; otherwise
  // HostPath names it.
  ioError_ = host::LockHostDirectory(r.Last.empty() ? r.DirHostPath : r.HostPath, fd);
  return ioError_ == 0 ? fd : -1;
}

int FileServices::LockHostDirectory(const std::string& hostPath) {
  int fd = -1;
  ioError_ = host::LockHostDirectory(hostPath, fd);
  return ioError_ == 0 ? fd : -1;
}

void FileServices::UnlockDirectory(int token) {
  // A result of -1 from a failed lock may be passed in and does nothing.
  if (token >= 0) host::CloseHostFile(token);
}

void FileServices::HoldFile(int handle) {
  Impl::Handle* h = handle < kFirstHandle ? nullptr : impl_->Find(handle);
  ioError_ = h == nullptr ? kIoBadFileNumber : host::HoldHostFile(h->Fd);
}

// Reports nothing and leaves ioError_ as it was, so this cleanup does not hide the result of an
// earlier call.
void FileServices::DeleteUnheldFiles(const std::string& directory, const std::string& pattern) {
  host::DriveMap::Resolved r;
  if (impl_->Drives->Resolve(directory, r) != 0 || !r.NamesDirectory()) return;
  host::DeleteUnheldHostFiles(r.Last.empty() ? r.DirHostPath : r.HostPath, pattern);
  impl_->Drives->Invalidate(r.Last.empty() ? r.DirHostPath : r.HostPath);
}

// An empty result means that the name is not one existing file, so two empty results do not show
// that two names are the same file. ioError_ is not changed.
std::string FileServices::FileIdentity(const std::string& name) {
  host::DriveMap::Resolved r;
  if (impl_->ResolveExistingFile(name, r) != 0) return {};
  return host::HostFileIdentity(r.HostPath);
}

void FileServices::RenameFile(const std::string& from, const std::string& to) {
  ioError_ = 0;
  host::DriveMap::Resolved source;
  ioError_ = impl_->ResolveExistingFile(from, source);
  if (ioError_ != 0) return;
  if (!NameFits(to) || HasDosWildcards(to)) {
    ioError_ = kIoBadFileName;
    return;
  }
  host::DriveMap::Resolved target;
  // Unlike a new file, the target does not cause a missing per-user directory to be made. An
  // existing target file is not refused here; RenameHost decides what happens to it.
  ioError_ = impl_->Drives->Resolve(to, target);
  if (ioError_ != 0) return;
  if (target.NamesDirectory()) {
    ioError_ = kIoAccessError;
    return;
  }
  ioError_ = host::RenameHost(source.HostPath, target.HostPath);
  // The two names may lie in different directories, and both listings change.
  impl_->Drives->Invalidate(source.DirHostPath);
  impl_->Drives->Invalidate(target.DirHostPath);
}

// --- Directories and drives ---

int FileServices::CountFiles(const std::string& spec) {
  ioError_ = 0;
  if (!NameFits(spec)) {
    ioError_ = kIoBadFileName;
    return 0;
  }
  std::vector<host::DriveMap::Entry> found;
  // No match gives 0 without an error, whereas ReadFileNames reports kIoFileNotFound for the same
  // specification.
  ioError_ = impl_->Matches(spec, host::EntryKind::File, found);
  return static_cast<int>(found.size());
}

// Hidden directories (names starting with ".") have the hidden bit besides
// the directory bit, so they are not "exactly a directory" and are left out.
static bool PlainDirectory(const host::DriveMap::Entry& e) { return e.HostName.empty() || e.HostName[0] != '.'; }

int FileServices::CountDirs(const std::string& spec) {
  ioError_ = 0;
  if (!NameFits(spec)) {
    ioError_ = kIoBadFileName;
    return 0;
  }
  std::vector<host::DriveMap::Entry> found;
  ioError_ = impl_->Matches(spec, host::EntryKind::Directory, found);
  // Uses the same filter as ReadDirNames, so the count agrees with the list.
  return static_cast<int>(std::count_if(found.begin(), found.end(), PlainDirectory));
}

void FileServices::ReadFileNames(const std::string& spec, std::vector<std::string>& names) {
  ioError_ = 0;
  if (!NameFits(spec)) {
    ioError_ = kIoBadFileName;
    return;
  }
  std::vector<host::DriveMap::Entry> found;
  ioError_ = impl_->Matches(spec, host::EntryKind::File, found);
  if (ioError_ == 0 && found.empty()) ioError_ = kIoFileNotFound;
  // Names are added behind what the vector already holds; a caller who wants a fresh list clears
  // it first.
  for (const auto& e : found) names.push_back(Padded12(e.DosName));
}

void FileServices::ReadDirNames(const std::string& spec, std::vector<std::string>& names) {
  ioError_ = 0;
  if (!NameFits(spec)) {
    ioError_ = kIoBadFileName;
    return;
  }
  std::vector<host::DriveMap::Entry> found;
  ioError_ = impl_->Matches(spec, host::EntryKind::Directory, found);
  // The vector may already hold names, so only its growth shows whether a directory was added. If
  // all matches are hidden, the result is kIoFileNotFound.
  size_t before = names.size();
  for (const auto& e : found)
    if (PlainDirectory(e)) names.push_back(Padded12(e.DosName));
  if (ioError_ == 0 && names.size() == before) ioError_ = kIoFileNotFound;
}

int FileServices::CurrentDrive() {
  ioError_ = 0;
  // The drive letter's character code, 67 for C.
  return static_cast<unsigned char>(impl_->Drives->CurrentDrive());
}

// A mapped drive exists even while its directory is missing (a volume not
// mounted), as a floppy drive without a disk does; reading it gives 71.
int FileServices::DriveExists(char letter) {
  ioError_ = 0;
  return impl_->Drives->Mapped(letter) ? -1 : 0;
}

void FileServices::SelectDrive(char letter) { ioError_ = impl_->Drives->SelectDrive(letter); }

std::string FileServices::CurrentDirOf(char letter) {
  std::string dir;
  ioError_ = impl_->Drives->CurrentDirOf(letter, dir);
  return dir;
}

void FileServices::ChangeDir(const std::string& path) {
  ioError_ = 0;
  if (!NameFits(path)) {
    ioError_ = kIoBadFileName;
    return;
  }
  ioError_ = impl_->Drives->ChangeDir(path);
}

std::string FileServices::ProgramPath() {
  ioError_ = 0;
  return impl_->Drives->DosPathOf(host::ExecutablePath());
}

ProgramLocations FileServices::ProgramFiles() {
  return ProgramFiles(host::LocateProgramFiles(), host::ProgramFileEnvironment::FromProcess().Home);
}

// Sets what other calls rely on: Home for ShownPath and StateDirectories for ResolveNewFile. Until
// it has run, no path is shortened to "~" and no per-user directory is made.
ProgramLocations FileServices::ProgramFiles(const host::ProgramFileDirs& dirs, const std::string& home) {
  ioError_ = 0;
  impl_->Home = home;
  while (impl_->Home.size() > 1 && impl_->Home.back() == '/') impl_->Home.pop_back();
  ProgramLocations out;
  if (dirs.Executable.empty()) return out;
  // Beside the program on a drive: the DOS directory of its DOS path, as
  // ever; elsewhere the host directory itself.
  std::string besideHost = dirs.Executable.substr(0, std::max<size_t>(dirs.Executable.rfind('/'), 1));
  // The same directory in two spellings: besideHost is used to compare, beside is what the caller
  // gets.
  std::string beside = besideHost;
  out.ProgramFile = impl_->Drives->DosPathOf(dirs.Executable);
  if (out.ProgramFile.empty()) {
    out.ProgramFile = dirs.Executable;
  } else {
    // "C:\TVX\TV.EXE" gives "C:\TVX" and "C:\TV.EXE" gives "C:". InDirectory adds the backslash
    // again, so a DOS directory must not end in one.
    beside = out.ProgramFile.substr(0, out.ProgramFile.rfind('\\'));
    while (!beside.empty() && beside.back() == '\\') beside.pop_back();
  }
  auto shown = [&](const std::string& dir) { return dir == besideHost ? beside : dir; };
  out.Manual = shown(dirs.Manual);
  out.Settings = shown(dirs.Settings);
  out.HelpIndex = shown(dirs.HelpIndex);
  out.SideFiles = shown(dirs.SideFiles);
  // These must be the host paths from dirs, not the shown ones, because ResolveNewFile compares
  // them with a resolved host directory.
  if (!dirs.Portable) impl_->StateDirectories = {dirs.Settings, dirs.HelpIndex, dirs.SideFiles};
  return out;
}

std::string FileServices::InDirectory(const std::string& directory, const std::string& name) {
  if (!IsHostPath(directory)) return directory + "\\" + name;
  // The root already ends in a slash, so "/" and "A" give "/A".
  return directory + (directory.back() == '/' ? "" : "/") + name;
}

std::string FileServices::ShownPath(const std::string& path, size_t width) const {
  if (!IsHostPath(path)) return path;
  std::string shown = path;
  const std::string& home = impl_->Home;
  // The slash is part of the comparison, so with the home "/home/u" the path "/home/u2/A" is left
  // alone. A home of "/" is not shortened, as it would match every host path.
  if (home.size() > 1 && (path == home || path.compare(0, home.size() + 1, home + "/") == 0))
    shown = "~" + path.substr(home.size());
  // Keeps the end of the path, where the file name is: for a width of 20, "..." and the last 17
  // characters. A width of 3 or less leaves no room for this, and the path stays uncut.
  if (shown.size() > width && width > 3) shown = "..." + shown.substr(shown.size() - (width - 3));
  return shown;
}

std::string FileServices::DosPathOfHost(const std::string& hostPath) {
  ioError_ = 0;
  return impl_->Drives->DosPathOf(host::CanonicalHostPath(hostPath));
}

void FileServices::Equipment(int& floppies, int& printers, int& serialPorts) {
  ioError_ = 0;
  // Only printers are counted; floppies and serial ports are reported as none.
  floppies = 0;
  serialPorts = 0;
  printers = impl_->Ports->Count();
}

// Judges the spelling alone and looks at no disk. Returns -1 for valid and 0 for not. The slash is
// among the forbidden characters, so a host path does not pass.
int FileServices::ValidFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxTypedNameLength) return 0;
  if (name.back() == ':' || name.back() == '\\') return 0;
  static constexpr std::string_view kForbidden = "\"/*+,;<=>?[]|";
  bool dotInComponent = false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // The cast keeps bytes from 128 up out of the first test; as negative characters they would be
    // refused like control characters and the space.
    if (static_cast<unsigned char>(c) < 33 || kForbidden.find(c) != std::string_view::npos) return 0;
    char prev = i > 0 ? name[i - 1] : '\0';
    if (c == ':') {
      char d = name[0];
      if (i != 1 || !((d >= 'A' && d <= 'Y') || (d >= 'a' && d <= 'z'))) return 0;
    } else if (c == '\\') {
      if (prev == '\\') return 0;
      dotInComponent = false;
    } else if (c == '.') {
      // Each component may have one dot, and not as its first character: "A.B\C.D" passes, while
      // "A.B.C" and ".." do not.
      if (i == 0 || prev == '\\' || prev == ':' || dotInComponent) return 0;
      dotInComponent = true;
    }
  }
  return -1;
}

// --- Printer ports ---

void FileServices::PrinterWrite(int port, const std::string& data, int& status) {
  ioError_ = impl_->Ports->Write(port, data, status);
}

bool FileServices::PrinterClose(int port, bool abandon) {
  ioError_ = impl_->Ports->Close(port, abandon);
  // The result says whether the port has finished; whether closing went wrong is in ioError_, so
  // both have to be looked at.
  return impl_->Ports->Finished(port);
}

// This call and the two after it leave ioError_ alone, so they can be used to find out more about
// a failed write or close.
bool FileServices::PrinterLost(int port, int64_t& certain) { return impl_->Ports->Lost(port, certain); }

int64_t FileServices::PrinterCertain(int port) { return impl_->Ports->Certain(port); }

std::string FileServices::PrinterRefusal(int port) { return impl_->Ports->Refusal(port); }

std::string FileServices::PrinterDestination(int port) {
  ioError_ = 0;
  return impl_->Ports->Destination(port);
}

std::unique_ptr<PrintDestination> FileServices::OpenPrintDestination(int port) {
  ioError_ = 0;
  return host::DestinationOf(impl_->Ports->Destination(port));
}

std::unique_ptr<SpoolerJob> FileServices::PrinterJob(int port) {
  std::string queue;
  const int job = impl_->Ports->FinishedJob(port, queue);
  // Job number 0 means that the port has no finished job, and the caller gets null. Otherwise the
  // caller owns the object.
  return job == 0 ? nullptr : host::SpoolerJobOf(queue, job);
}

std::string FileServices::HostPath(const std::string& name) {
  ioError_ = 0;
  host::DriveMap::Resolved r;
  ioError_ = impl_->Drives->Resolve(name, r);
  // Does not ask whether the file exists, so a path can come back for a name still to be created.
  // An empty string means that the name did not resolve.
  return ioError_ == 0 ? r.HostPath : std::string();
}

std::string IoErrorText(int error) {
  switch (error) {
    case kIoOutOfStringSpace:
      return "Out of string space";
    case kIoDeviceFault:
      return "Device fault";
    case kIoOutOfPaper:
      return "Out of paper";
    case kIoBadFileNumber:
      return "Bad file name or number";
    case kIoFileNotFound:
      return "File not found";
    case kIoDeviceIoError:
      return "Device I/O error";
    case kIoDiskFull:
      return "Disk full";
    case kIoPastEnd:
      return "Input past end of file";
    case kIoBadFileName:
      return "Bad file name";
    case kIoDeviceUnavailable:
      return "Device unavailable";
    case kIoPermissionDenied:
      return "Permission denied";
    case kIoDiskNotReady:
      return "Disk not ready";
    case kIoMediaError:
      return "Disk-media error";
    case kIoRenameAcrossDisks:
      return "Rename across disks";
    case kIoAccessError:
      return "Path/File access error";
    case kIoPathNotFound:
      return "Path not found";
    default:
      // A number without a case above, such as kIoLineTooLong, is shown as a number, so the text
      // is never empty.
      return "Error " + std::to_string(error);
  }
}

}  // namespace tvx
