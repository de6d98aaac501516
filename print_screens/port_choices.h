#pragma once
// The printer ports Printer Setup offers: LPT1 to LPT3, each with its
// destination ("" for none) and whether it takes rendered pages.
#include <vector>

#include "settings_windows/printer_setup_rules.h"

namespace tvx {

class FileServices;

std::vector<PrinterPortChoice> PortChoices(FileServices& files);

}  // namespace tvx
