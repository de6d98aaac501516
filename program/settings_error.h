#pragma once
// Saving the settings where the user sees the outcome: a parameter file that
// cannot be written is named in a message box with its error, so settings
// are never lost without a word. The program goes on (or ends) as before.
#include "host/file_services.h"
#include "settings/settings_file.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/listbox.h"

namespace tvx {

// The " Settings Error " box for the parameter file and an error number.
void ShowSettingsError(Console& con, Colours& colours, ListWindow& windows, FileServices& files,
                       const std::string& parameterFile, int error);

// SaveSettings, then the box when it failed. Returns SaveSettings' error.
int SaveSettingsReporting(Console& con, Colours& colours, ListWindow& windows, FileServices& files, Settings& settings);

}  // namespace tvx
