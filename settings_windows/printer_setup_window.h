#pragma once
// The Printer Setup window: the printer kind and port, the custom codes of
// a Custom printer, the carriage width of a wide one. The only settings
// window that writes the parameter file.
#include <functional>
#include <vector>

#include "settings/paper_path.h"
#include "settings_windows/printer_setup_rules.h"
#include "settings_windows/settings_window.h"

namespace tvx {

// The paper paths Printer Setup shows and changes, one per port. Without
// them the window has no paper path row.
struct PaperPathServices {
  PaperPaths* paths = nullptr;  // stored on OK, before the settings are saved
  // Prints the test sheet on a port from the path given; true when the
  // answers set it.
  std::function<bool(int port, PaperPath& path)> testSheet;
};

// Runs the window; 13 when the settings were stored (and saveSettings
// called), 27 when the user left it by cancelling. printerPorts: the ports
// offered, in order (at most three are listed). paper: the row under the
// ports opens the Paper Path window for the ticked port.
int PrinterSetupWindow(SettingsWindowServices& s, const std::vector<PrinterPortChoice>& printerPorts,
                       const std::function<void()>& saveSettings, const PaperPathServices& paper = {});

// The Carriage Width window: asks for the characters per line at 10 pitch.
// Esc keeps the old value; 0 (or an empty field) is refused with a beep.
void CarriageWidthWindow(SettingsWindowServices& s);

}  // namespace tvx
