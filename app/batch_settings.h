#pragma once
// The settings of a tarvenix-batch run: the program's TARVENIX.PRM, or the
// parameter file the user named.
#include <string>

#include "host/file_services.h"
#include "settings/settings_file.h"

namespace tvx {

// Loads the settings: the program's parameter file when settingsPath is
// empty, else that file (a DOS or host path; shownName is how the user
// typed it). A damaged record is repaired and said on stderr. Returns the
// message of a file that cannot be read, or "".
std::string LoadBatchSettings(FileServices& files, const std::string& settingsPath, const std::string& shownName,
                              Settings& settings);

}  // namespace tvx
