#pragma once
// The Set Page Layout window: the eleven page-layout settings, each chosen
// from a list of the values that still fit.
#include "settings_windows/settings_window.h"

namespace tvx {

// Runs the window; -1 when the settings were stored, any other value when
// nothing was stored (the answer of the cancel question, or 0).
int SetPageLayoutWindow(SettingsWindowServices& s);

}  // namespace tvx
