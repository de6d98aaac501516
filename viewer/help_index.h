#pragma once
// The manual's line numbers per help context, and help.ndx: the manual's
// complete line index kept beside it so that help opens deep in the manual
// at once.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/file_services.h"

namespace tvx {

// One flat sequence: Using Help, then Reference and How to for contexts 1 to
// 24 (ui/help_contexts.h names them). The lines are the headings that
// manual/src pins with .anchor.
inline constexpr std::array<int, 49> HelpTopicTable = {
    717,         // 0 help on help
    1084, 870,   // 1 main screen
    2940, 1457,  // 2 Remove any Printer Control Codes window
    2012, 2012,  // 3 Directory List Arguments window
    2715, 1396,  // 4 Set Page Layout window
    2715, 1396,  // 5 its value choice list
    3100, 1172,  // 6 Custom Control Codes window
    3100, 1270,  // 7 its byte choice list
    3061, 1151,  // 8 Printer Setup window
    2479, 1627,  // 9 Print Side One box
    2479, 1678,  // 10 Print Side Two box of a tractor printer
    2538, 2538,  // 11 Print to Two Files box
    2670, 1627,  // 12 Print Side One of the Manual box
    3100, 1172,  // 13 Printer Setup Error box
    2091, 2091,  // 14 View File
    702,  2188,  // 15 Exit window
    2341, 1823,  // 16 Pause box
    2341, 1843,  // 17 Printer ERROR box
    3061, 1357,  // 18 Carriage Width window
    986,  986,   // 19 the cancel question of the settings windows
    2382, 1768,  // 20 Printer Queue window
    2479, 1722,  // 21 Print Side Two box of a printer of single sheets
    3396, 1903,  // 22 Print Error box
    2382, 1879,  // 23 the lost connection's last-page question, Take Out Sheets
    2382, 1864,  // 24 Printer ERROR box of a side not yet finished
};

// The manual line a help topic opens at: c for "How to..." of context c, -c
// for its "Reference...", 0 for "Using Help...". Unknown topics open the
// section on help itself.
int HelpTopicLine(int topic);

// The manual and the help index in their directories (ProgramLocations).
std::string ManualPath(const std::string& directory);
std::string HelpIndexPath(const std::string& directory);

// The file's bytes: N (signed 16 bits), then the N entries of the manual's
// whole line index (signed 32 bits), little-endian.
std::string EncodeHelpIndex(const std::vector<int64_t>& entries);

// Reads help.ndx; false when there is no such file. What it holds is for
// the caller to check against the manual: a file left from another manual
// is stale and built again.
bool LoadHelpIndex(FileServices& files, const std::string& name, std::vector<int64_t>& entries);
void SaveHelpIndex(FileServices& files, const std::string& name, const std::vector<int64_t>& entries);

}  // namespace tvx
