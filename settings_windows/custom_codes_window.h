#pragma once
// The Custom Control Codes window: the thirteen codes of a Custom printer,
// each of up to three bytes picked from a list of all 256 values.
#include "settings_windows/settings_window.h"

namespace tvx {

// Runs the window; 0 when the codes were stored, 27 when nothing was.
int CustomCodesWindow(SettingsWindowServices& s);

}  // namespace tvx
