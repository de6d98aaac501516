#pragma once
// The printer ports Printer Setup offers: every one that has a destination,
// wherever it is numbered.
#include <vector>

#include "settings_windows/printer_setup_rules.h"

namespace tvx {

class FileServices;

std::vector<PrinterPortChoice> PortChoices(FileServices& files);

}  // namespace tvx
