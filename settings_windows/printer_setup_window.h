#pragma once
// The Printer Setup window: the printer kind and port, the custom codes of
// a Custom printer, the carriage width of a wide one. The only settings
// window that writes the parameter file.
#include <functional>
#include <vector>

#include "settings_windows/printer_setup_rules.h"
#include "settings_windows/settings_window.h"

namespace tvx {

// Runs the window; 13 when the settings were stored (and saveSettings
// called), 27 when the user left it by cancelling. printerPorts: the ports
// that have a destination, in order (at most three are listed).
int PrinterSetupWindow(SettingsWindowServices& s, const std::vector<PrinterPortChoice>& printerPorts,
                       const std::function<void()>& saveSettings);

// The Carriage Width window: asks for the characters per line at 10 pitch.
// Esc keeps the old value; 0 (or an empty field) is refused with a beep.
void CarriageWidthWindow(SettingsWindowServices& s);

}  // namespace tvx
