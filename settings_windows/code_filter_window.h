#pragma once
// The Remove Printer Control Codes window: remove all codes, translate what
// can be translated, or print the file as it is.
#include "settings_windows/settings_window.h"

namespace tvx {

// Runs the window; -1 when the choice was stored, else 0 or the answer of
// the cancel question.
int RemoveCodesWindow(SettingsWindowServices& s);

}  // namespace tvx
