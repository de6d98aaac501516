#pragma once
// The file, directory, drive and printer-port services: the program's DOS view
// of files (drive letters, "\" paths, upper-case 12-character CP437 names,
// attribute bytes, handles) over the host's file system and printers. Every
// operation clears the error status at its start and records the outcome of
// its last call there; nothing is thrown past this layer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/print_destination.h"

namespace tvx {

namespace host {
class DriveMap;
class PrinterPorts;
struct ProgramFileDirs;
}  // namespace host

// Error numbers of the error status.
enum IoErrorCode : int {
  kIoOk = 0,
  kIoOutOfStringSpace = 14,
  kIoDeviceFault = 25,
  kIoOutOfPaper = 27,
  kIoBadFileNumber = 52,
  kIoFileNotFound = 53,
  kIoDeviceIoError = 57,
  kIoDiskFull = 61,
  kIoPastEnd = 62,
  kIoBadFileName = 64,
  kIoDeviceUnavailable = 68,
  kIoPermissionDenied = 70,
  kIoDiskNotReady = 71,
  kIoMediaError = 72,
  kIoRenameAcrossDisks = 74,
  kIoAccessError = 75,
  kIoPathNotFound = 76,
  kIoInvalidDrive = 77,
  kIoTooManyFiles = 78,
  kIoLineTooLong = 83,
  kIoLockViolation = 85,
  kIoSharingViolation = 86,
  kIoOtherFailure = 127,
};

// Attribute bits of a directory entry.
enum FileAttr : int {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// The message that goes with an error number ("File not found"); numbers
// without a message of their own give "Error n".
std::string IoErrorText(int error);

struct FileInfoRecord {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  int64_t Size = 0;  // whole size; files may exceed what 32 bits hold
  int Attribute = 0;
};

// Where the program's own files are, each directory in the form the file
// services take: a DOS path ("C:\UTIL", "C:" for a root) when it lies
// beside the program on a drive, as on DOS; otherwise an absolute host path
// ("/home/ann/.config/tarvenix"), which bypasses the drive map, so the
// program's files work whatever the drives are and the windows name a
// directory the user can find.
struct ProgramLocations {
  std::string ProgramFile;  // the running program ("" when unknown)
  std::string Manual;       // TARVENIX.DOC, read only
  std::string Settings;     // TARVENIX.PRM
  std::string HelpIndex;    // HELP.NDX
  std::string SideFiles;    // SIDE1.PRN, SIDE2.PRN
};

class FileServices {
 public:
  // The drive map and printer ports come from the environment
  // (TARVENIX_DRIVES, TARVENIX_LPTn) unless given.
  FileServices();
  FileServices(std::unique_ptr<host::DriveMap> drives, std::unique_ptr<host::PrinterPorts> ports);
  ~FileServices();
  FileServices(const FileServices&) = delete;
  FileServices& operator=(const FileServices&) = delete;

  // --- Error status ---
  int IoFailed() const { return ioError_ != 0 ? -1 : 0; }
  int IoErrorNumber() const { return ioError_; }
  void SetIoError(int error) { ioError_ = error; }

  // --- Files (names are DOS paths: "C:\DOCS\LETTER.TXT", or relative) ---
  void OpenFile(const std::string& name, int& handle);  // existing file, read and write
  // An existing file that is only read (a document): opened for reading,
  // so its times and its writers are not touched.
  void OpenFileForReading(const std::string& name, int& handle);
  void CreateFile(const std::string& name);  // create or truncate, then close
  void CloseFile(int handle);
  // Fills buffer.size() bytes; fewer left: error 62, buffer cut to those read.
  void ReadString(int handle, std::string& buffer);
  // Reads count bytes into dest; returns the number read (fewer: error 62).
  int64_t ReadBlock(int handle, void* dest, int64_t count);
  // The next text line of at most bufferLength bytes. A line ends at the
  // first CR or LF (CR LF counts as one end) and is returned without it; a
  // Ctrl-Z at its end is dropped. A longer line comes in pieces, each but
  // the last with error 83; nothing left: "" with error 62.
  std::string ReadLine(int handle, int bufferLength);
  int AtEndOfFile(int handle);
  void WriteString(int handle, const std::string& text);
  void WriteBlock(int handle, const void* source, int64_t count);
  void Seek(int handle, int64_t position);
  int64_t Tell(int handle);
  int FileExists(const std::string& spec);  // may hold * and ?
  void FileInfo(const std::string& name, FileInfoRecord& record);
  void DeleteFile(const std::string& name);
  // A new empty file under the name, replacing any entry there without
  // writing through it (a symbolic link is removed, not followed).
  void CreateNewFile(const std::string& name);
  // Gives an existing file another name in the same directory tree; a file
  // that had the new name is replaced in one step.
  void RenameFile(const std::string& from, const std::string& to);
  // The file's whole content: written as a new file beside it and renamed
  // into place, never through a link, and on a full disk the earlier file
  // stays as it was.
  void ReplaceFile(const std::string& name, const std::string& bytes);
  // A new empty file under a name no entry has; fails (access error) when
  // one has it, so two programs at once never share a file.
  void CreateFreshFile(const std::string& name);
  // Waits for, then holds, an exclusive lock on the directory that other
  // copies of the program take too; the token for UnlockDirectory, or -1
  // with the error status set.
  int LockDirectory(const std::string& directory);
  // The same for a host directory (a pdf:DIR destination's).
  int LockHostDirectory(const std::string& hostPath);
  void UnlockDirectory(int token);
  // Marks an open file as this program's own until it is closed, and
  // deletes the files of a directory matching a pattern (fnmatch) that no
  // program marked so and that are over a minute old: what a killed run left.
  void HoldFile(int handle);
  void DeleteUnheldFiles(const std::string& directory, const std::string& pattern);
  // What tells the file apart from another of the same name (device, inode
  // and size); "" when there is none.
  std::string FileIdentity(const std::string& name);

  // --- Directories and drives ---
  int CountFiles(const std::string& spec);
  int CountDirs(const std::string& spec);
  // Append the 12-character names (blank-filled) of matching files / subdirectories.
  void ReadFileNames(const std::string& spec, std::vector<std::string>& names);
  void ReadDirNames(const std::string& spec, std::vector<std::string>& names);
  int CurrentDrive();            // "A" = 65
  int DriveExists(char letter);  // -1 / 0
  void SelectDrive(char letter);
  std::string CurrentDirOf(char letter);  // "\" or "\DOCS"
  void ChangeDir(const std::string& path);
  std::string ProgramPath();  // e.g. C:\USR\LOCAL\BIN\TARVENIX
  // Where the program's files are (host/fs/program_files.h). A per-user
  // directory among them is made when a file is first created in it.
  ProgramLocations ProgramFiles();
  // The same for host directories found otherwise; home is shown as "~".
  ProgramLocations ProgramFiles(const host::ProgramFileDirs& dirs, const std::string& home);
  // A file of a directory in the program's form: "\" after a DOS path,
  // "/" after a host path.
  static std::string InDirectory(const std::string& directory, const std::string& name);
  // A path as a window shows it in at most width characters: a DOS path as
  // it is; a host path with "~" for the home directory and, when longer,
  // "..." and its end.
  std::string ShownPath(const std::string& path, size_t width) const;
  // An absolute host path expressed through the drive that holds it
  // ("" when none does), e.g. C:\SRV\TAXES\LETTER.TXT.
  std::string DosPathOfHost(const std::string& hostPath);
  int SystemVersion() const { return 622; }
  void Equipment(int& floppies, int& printers, int& serialPorts);
  static int ValidFileName(const std::string& name);

  // --- Printer ports (1 = LPT1) ---
  // Sends the data; status -1 when every byte went, else the number of bytes
  // sent before the one the printer refused on its second try.
  void PrinterWrite(int port, const std::string& data, int& status);
  // Ends the use of a port for one side: flushes it and, for a spooler,
  // finishes the job so that it prints. The next write opens it again.
  // abandon: the side was cancelled; do not wait for a printer that stopped
  // taking data. true when the side is over: false after a lost connection
  // (PrinterLost) and while a printer that holds the whole side has not
  // finished it within the time-out (the port stays open: closing it again
  // waits on).
  bool PrinterClose(int port, bool abandon = false);
  // True when the last PrinterWrite or PrinterClose of the port ended
  // because the connection to the printer was lost: the bytes after
  // `certain` (counted from the port's opening) may not have arrived, and
  // the next write opens the port anew. Clears the report.
  bool PrinterLost(int port, int64_t& certain);
  // Of the bytes written since the port was opened, how many the printer
  // certainly received (0 while it is closed).
  int64_t PrinterCertain(int port);
  // Why the port's last PrinterWrite could not open it: the destination
  // refused the connection or cannot be reached ("" otherwise). Clears it.
  std::string PrinterRefusal(int port);
  // The port's destination as set ("" = no printer).
  std::string PrinterDestination(int port);
  // The port's destination for a run: how it takes a side (raw bytes or
  // rendered pages; asks the spooler) and its spooler queue.
  std::unique_ptr<PrintDestination> OpenPrintDestination(int port);
  // The spooler job the port's last side became (a raw cups: queue makes
  // one per side), to follow until it prints; nullptr for none.
  std::unique_ptr<SpoolerJob> PrinterJob(int port);

  // The host path a DOS name resolves to ("" when it cannot be resolved).
  std::string HostPath(const std::string& name);

 private:
  void OpenExisting(const std::string& name, int& handle, bool readOnly);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int ioError_ = 0;
};

}  // namespace tvx
