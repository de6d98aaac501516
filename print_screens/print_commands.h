#pragma once
// The print commands of the Print and File menus: Analyze File, Print to
// Printer, Print to Two Files, Print from Two Previously created Files and
// Print copy of Manual, from the settings windows they walk the user through
// to the end of the run.
#include <functional>
#include <string>
#include <vector>

#include "settings_windows/settings_window.h"

namespace tvx {

class FileServices;
class Settings;

struct PrintCommandServices {
  Console& con;
  Colours& colours;
  ListWindow& windows;
  FileServices& files;
  Settings& settings;
  HelpKeysHook helpKeys;
  // Saves the settings after the Printer Setup window was confirmed.
  std::function<void()> saveSettings;
};

// mode: a PrintMode. entry: the directory-list line of the selected file
// (empty for the manual print of the start-up flag); the manual run puts
// its own entry there.
void RunPrintCommand(PrintCommandServices& s, int mode, std::string& entry);

// A message cut into lines of at most `width` characters for a box: broken
// after a blank or a "\\", a word longer than the width cut at the width.
std::vector<std::string> WrapMessage(const std::string& text, size_t width);

}  // namespace tvx
