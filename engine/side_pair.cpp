/*
 * Puts a run's two side files in place as one pair and keeps files of different runs from being
 * mixed. A run gets a tag and empty work files from MakeWorkFiles, fills them, and then
 * InstallPair or InstallPdfPair renames them to their final names under the directory lock.
 * InstallPair also records the identities of both files in a tag file, which OpenPair compares
 * with the files it finds. DeletePair makes a similar comparison with an identity taken earlier.
 */
#include "engine/side_pair.h"

#include <random>

#include "engine/pdf_job.h"
#include "engine/print_job.h"
#include "host/file_services.h"

namespace tvx {
namespace {

// Part of the text OpenPair compares in full, so changing it makes every tag already on disk count
// as a mismatch.
constexpr const char* kTagHead = "TARVENIX SIDE PAIR\r\n";

std::string Failure(const std::string& what, const std::string& name, int error) {
  return what + " " + name + ": " + IoErrorText(error);
}

void DeleteIfThere(FileServices& files, const std::string& name) {
  if (files.FileExists(name)) files.DeleteFile(name);
}

// Holds the directory's lock while it lives.
class PairLock {
 public:
  PairLock(FileServices& files, const std::string& directory)
      : files_(files), name_(directory), token_(files.LockDirectory(directory)) {
    // The error number is kept at once, before another file call can replace it.
    error_ = token_ < 0 ? files.IoErrorNumber() : 0;
  }
  ~PairLock() { files_.UnlockDirectory(token_); }
  int Error() const { return error_; }
  const std::string& Name() const { return name_; }

 private:
  FileServices& files_;
  std::string name_;
  int token_;
  int error_ = 0;
};

// The tag's text for the pair now in place.
std::string PairText(FileServices& files, const std::string& directory) {
  // Describes the files under the final names at this moment, so a tag is only right when it is
  // made after both renames.
  return kTagHead + files.FileIdentity(SideFileName(directory, Side::One)) + "\r\n" +
         files.FileIdentity(SideFileName(directory, Side::Two)) + "\r\n";
}

std::string ReadTag(FileServices& files, const std::string& name) {
  int handle = -1;
  if (!files.FileExists(name)) return {};
  files.OpenFile(name, handle);
  if (handle < 0) return {};
  std::string text(256, '\0');
  // A negative result becomes 0, as the cast to size_t would turn it into a huge length. Only 256
  // bytes are read, so a longer tag would come back cut short and never match PairText.
  text.resize(static_cast<size_t>(std::max<int64_t>(0, files.ReadBlock(handle, text.data(), 256))));
  files.CloseFile(handle);
  return text;
}

// Written as a new file beside the tag and renamed over it.
int WriteTag(FileServices& files, const std::string& directory, const std::string& tag) {
  // With tag "3A1" this is SIDE13A1.NEWT, a name that the second clean-up pattern in MakeWorkFiles
  // finds if the run is killed here.
  const std::string work = WorkFileName(directory, Side::One, tag) + "T";
  const std::string name = PairTagName(directory);
  files.CreateNewFile(work);
  int handle = -1;
  if (!files.IoFailed()) files.OpenFile(work, handle);
  if (handle < 0) return files.IoErrorNumber();
  files.WriteString(handle, PairText(files, directory));
  const int err = files.IoErrorNumber();
  files.CloseFile(handle);
  if (err == 0) files.RenameFile(work, name);
  // The first error wins: a failed write skips the rename, and its number is kept before the
  // clean-up makes further file calls.
  const int renamed = err != 0 ? err : files.IoErrorNumber();
  if (renamed != 0) DeleteIfThere(files, work);
  return renamed;
}

}  // namespace

std::string WorkFileName(const std::string& directory, Side side, const std::string& tag) {
  // The clean-up patterns in MakeWorkFiles spell out this form, with three characters for the tag;
  // a change to one needs the same change in the other.
  return FileServices::InDirectory(directory, "SIDE" + std::to_string(SideNumber(side)) + tag + ".NEW");
}

std::string PairTagName(const std::string& directory) { return FileServices::InDirectory(directory, "SIDES.TAG"); }

std::string MakeWorkFiles(FileServices& files, const std::string& directory, bool sideOne, std::string& message) {
  // 0 when made, -1 when another run has the name, else the error.
  const auto fresh = [&files](const std::string& name) {
    files.CreateFreshFile(name);
    if (!files.IoFailed()) return 0;
    // Read before FileExists, which is a file call of its own and might change the number.
    const int error = files.IoErrorNumber();
    return files.FileExists(name) ? -1 : error;
  };
  // Work files no run holds were left by a run that was killed.
  files.DeleteUnheldFiles(directory, "SIDE[12]???.NEW");
  files.DeleteUnheldFiles(directory, "SIDE1???.NEWT");
  std::random_device random;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (int tries = 0; tries < 32; ++tries) {
    const unsigned value = random();
    // Three hex digits, lowest first: 0x1A3 gives "3A1". That makes 4096 possible tags, so runs
    // can meet on one and the loop has to try again.
    std::string tag = {kHex[value & 15], kHex[(value >> 4) & 15], kHex[(value >> 8) & 15]};
    const std::string one = WorkFileName(directory, Side::One, tag), two = WorkFileName(directory, Side::Two, tag);
    // A name another run holds is never taken over: another tag is tried.
    int result = sideOne ? fresh(one) : 0;
    name = one;
    if (result == 0) {
      result = fresh(two);
      name = two;
      if (result == 0) return tag;
      // Side One's new file goes whether Side Two's name was taken or failed with an error, so
      // that no half of a pair is left under a tag that is given up.
      if (sideOne) DeleteIfThere(files, one);
    }
    if (result > 0) {
      message = Failure("Cannot create", name, result);
      return {};
    }
  }
  // Reached only when all 32 tags were taken; name is the last one tried.
  message = Failure("Cannot create", name, kIoAccessError);
  return {};
}

int InstallPair(FileServices& files, const std::string& directory, const std::string& tag, std::string& failedName) {
  PairLock lock(files, directory);
  if (lock.Error() != 0) {
    failedName = lock.Name();
    return lock.Error();
  }
  // SIDE1.PRN, whose header says the pair is whole, goes first and comes
  // back last, for a program that reads the pair without the lock.
  const std::string side1 = SideFileName(directory, Side::One), side2 = SideFileName(directory, Side::Two);
  // The old tag goes before the files change. Left beside a new pair, it would make OpenPair
  // refuse that pair if the run stopped before WriteTag.
  DeleteIfThere(files, PairTagName(directory));
  // A PDF document's pair goes too: Print from Two Files prints the last pair made.
  for (Side side : {Side::One, Side::Two}) DeleteIfThere(files, PdfSideFileName(directory, side));
  DeleteIfThere(files, side1);
  files.RenameFile(WorkFileName(directory, Side::Two, tag), side2);
  if (files.IoFailed()) {
    failedName = side2;
    return files.IoErrorNumber();
  }
  // If this rename fails, SIDE2.PRN stands alone and OpenPair reports a missing file instead of
  // pairing it with an older Side One.
  files.RenameFile(WorkFileName(directory, Side::One, tag), side1);
  if (files.IoFailed()) {
    failedName = side1;
    return files.IoErrorNumber();
  }
  if (const int err = WriteTag(files, directory, tag); err != 0) {
    failedName = PairTagName(directory);
    return err;
  }
  return 0;
}

int InstallPdfPair(FileServices& files, const std::string& directory, const std::string& tag, bool withBacks,
                   std::string& failedName) {
  PairLock lock(files, directory);
  if (lock.Error() != 0) {
    failedName = lock.Name();
    return lock.Error();
  }
  // The tag describes only the .PRN files, which go here too; no tag is written for a PDF pair.
  DeleteIfThere(files, PairTagName(directory));
  for (Side side : {Side::One, Side::Two}) DeleteIfThere(files, SideFileName(directory, side));
  for (Side side : {Side::One, Side::Two}) DeleteIfThere(files, PdfSideFileName(directory, side));
  // SIDE1.PDF comes last, so it never stands beside another run's SIDE2.PDF.
  for (Side side : {Side::Two, Side::One}) {
    const std::string work = WorkFileName(directory, side, tag);
    if (side == Side::Two && !withBacks) {
      // MakeWorkFiles makes a Side Two work file in every case, so one without pages has to be
      // removed here.
      DeleteIfThere(files, work);
      continue;
    }
    files.RenameFile(work, PdfSideFileName(directory, side));
    if (files.IoFailed()) {
      failedName = PdfSideFileName(directory, side);
      return files.IoErrorNumber();
    }
  }
  return 0;
}

std::string PairIdentity(FileServices& files, const std::string& directory) { return PairText(files, directory); }

void DeletePair(FileServices& files, const std::string& directory, const std::string& identity) {
  PairLock lock(files, directory);
  // The identity is worked out again under the lock. If another run has installed its pair since
  // PairIdentity was called, the texts differ and nothing is deleted.
  if (PairText(files, directory) != identity) return;
  DeleteIfThere(files, PairTagName(directory));
  for (Side side : {Side::One, Side::Two}) DeleteIfThere(files, SideFileName(directory, side));
}

std::string OpenPair(FileServices& files, const std::string& directory, int& handle1, int& handle2) {
  // Both start at -1 so that a file never opened shows as such. A handle opened before a failure
  // stays set, so the caller has to look at both even when a message comes back.
  handle1 = handle2 = -1;
  PairLock lock(files, directory);
  for (Side side : {Side::One, Side::Two}) {
    const std::string name = SideFileName(directory, side);
    int& handle = side == Side::One ? handle1 : handle2;
    if (files.FileExists(name)) files.OpenFileForReading(name, handle);
    // For a missing file no open is tried, so there may be no error to report and kIoFileNotFound
    // is used.
    if (handle < 0) return Failure("Cannot open", name, files.IoFailed() ? files.IoErrorNumber() : kIoFileNotFound);
  }
  const std::string tag = ReadTag(files, PairTagName(directory));
  // An empty text, from a tag that is absent, empty or could not be opened, skips the comparison.
  if (!tag.empty() && tag != PairText(files, directory)) {
    return SideFileName(directory, Side::One) + " and " + SideFileName(directory, Side::Two) +
           " are not from one run. Print the document to two files again.";
  }
  return {};
}

}  // namespace tvx
