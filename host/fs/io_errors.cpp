/*
 * Folds the host's many errno values into the smaller set of file-layer numbers with one stateless
 * switch.
 */
#include "host/fs/io_errors.h"

#include <cerrno>

namespace tvx::host {

int ErrnoToError(int err) {
  switch (err) {
    case 0:
      return kErrNone;
    case ENOENT:
      return kErrFileNotFound;
    // These mean the way to the file is wrong. ENOENT above gives file not found even when it is a
    // parent directory that is missing.
    case ENOTDIR:
    case ELOOP:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
      return kErrAccess;
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EBADF:
      return kErrBadFileNumber;
    case ENAMETOOLONG:
      return kErrBadFileName;
    case EIO:
      return kErrDeviceIo;
    case ENXIO:
    case ENODEV:
      return kErrDeviceUnavailable;
    case EXDEV:
      return kErrRenameAcrossDisks;
    case ETXTBSY:
      return kErrSharingViolation;
    case ENOMEDIUM:
      return kErrDiskNotReady;
    case EMEDIUMTYPE:
      return kErrMediaError;
    default:
      // Also catches EWOULDBLOCK, which a refused non-blocking flock sets.
      return kErrOther;
  }
}

}  // namespace tvx::host
