#pragma once
// The settings of a tarvenix-batch run: the program's TARVENIX.PRM, or the
// parameter file the user named; changed for the run by the options, or
// saved with them.
#include <string>

#include "host/file_services.h"
#include "settings/settings_file.h"

namespace tvx {

// Which parameter file a run used and what it held.
struct SettingsSource {
  std::string Path;   // as FileServices reaches it (DOS or host path)
  std::string Shown;  // as the user typed it, or the program's file's host path
  bool Read = false;  // a record was read (an empty or missing file gives the defaults)
  bool Exists = false;
  // "FILE", "FILE (none there: the defaults)" or "FILE (empty: the defaults)".
  std::string Described() const;
};

// Loads the settings: the program's parameter file when settingsPath is
// empty, else that file (a DOS or host path; shownName is how the user
// typed it). A damaged record is repaired and said on stderr. Returns the
// message of a file that cannot be read, or "".
std::string LoadBatchSettings(FileServices& files, const std::string& settingsPath, const std::string& shownName,
                              Settings& settings, SettingsSource& source);

// Writes the record over the first 157 bytes of the source's file, made
// when it is not there; bytes after the record stay as they were. The
// error message, or "".
std::string SaveBatchSettings(FileServices& files, const SettingsSource& source, const SettingsRecord& record);

}  // namespace tvx
