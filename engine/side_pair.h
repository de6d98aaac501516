#pragma once
// The pair of side files in its directory, when several copies of the
// program share it: each run writes work files of its own, and the pair
// is put in place, deleted or opened for printing under a lock on the
// directory (flock on the directory itself, which every copy takes), so
// that a pair is always both files of one run.
#include <string>

#include "engine/side.h"

namespace tvx {

class FileServices;

// The names a run writes its sides under before they become the pair:
// DIR\SIDE1tag.NEW and DIR\SIDE2tag.NEW.
std::string WorkFileName(const std::string& directory, Side side, const std::string& tag);
// The file that records which two files make the current pair.
std::string PairTagName(const std::string& directory);

// Makes empty work files for the sides wanted, under a tag no other run
// uses (a name that is taken is never written over); "" when it could
// not, with message set. The run holds them (FileServices::HoldFile) while
// they are open; those no run holds, left by a killed run, go first.
std::string MakeWorkFiles(FileServices& files, const std::string& directory, bool sideOne, std::string& message);

// In one step under the lock: the pair is replaced by the run's work files
// and its tag records them. 0, or the error and the name it concerns.
int InstallPair(FileServices& files, const std::string& directory, const std::string& tag, std::string& failedName);
// The same for a PDF document's pair: the work files become SIDE1.PDF and
// (withBacks) SIDE2.PDF, and either kind's pair that was there goes.
int InstallPdfPair(FileServices& files, const std::string& directory, const std::string& tag, bool withBacks,
                   std::string& failedName);
// Which two files are the pair now ("" parts for files missing).
std::string PairIdentity(FileServices& files, const std::string& directory);
// Deletes the pair under the lock (a printer run leaves none) if it is
// still the one identified, so that a pair another run put in place
// meanwhile stays.
void DeletePair(FileServices& files, const std::string& directory, const std::string& identity);
// Opens both files of the pair under the lock, so that no run replaces one
// of them between the two: "" and the handles, else the message (a file
// missing, or two files not written by one run). A pair without a tag was
// written by an older version and is taken as it is.
std::string OpenPair(FileServices& files, const std::string& directory, int& handle1, int& handle2);

}  // namespace tvx
