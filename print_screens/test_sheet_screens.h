#pragma once
// The paper path test sheet on the screen: its questions and instructions
// as message boxes, its jobs in the Printer Queue window.
#include "engine/test_sheet.h"
#include "print_screens/status_window.h"

namespace tvx {

// Prints the test sheet on the port and asks its questions; true when the
// answers set path. A port that cannot run it says why in a box.
bool TestSheetScreens(PrintScreens& s, FileServices& files, const SettingsRecord& settings, int port, PaperPath& path);

}  // namespace tvx
