#pragma once
// Error numbers of the file layer's error status, and the mapping from the
// host's errno values onto them. The numbers are the program's own (the
// ones its messages are keyed by); host/file_services.h names the same values.
namespace tvx::host {

inline constexpr int kErrNone = 0;
inline constexpr int kErrDeviceFault = 25;
inline constexpr int kErrOutOfPaper = 27;
inline constexpr int kErrBadFileNumber = 52;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPastEnd = 62;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrDeviceUnavailable = 68;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrDiskNotReady = 71;
inline constexpr int kErrMediaError = 72;
inline constexpr int kErrRenameAcrossDisks = 74;
inline constexpr int kErrAccess = 75;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrInvalidDrive = 77;
inline constexpr int kErrTooManyFiles = 78;
inline constexpr int kErrLineTooLong = 83;
inline constexpr int kErrLockViolation = 85;
inline constexpr int kErrSharingViolation = 86;
inline constexpr int kErrOther = 127;

// The error number for a failed host call's errno.
int ErrnoToError(int err);

}  // namespace tvx::host
