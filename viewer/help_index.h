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
// 26 (ui/help_contexts.h names them). The lines are the headings that
// manual/src pins with .anchor.
inline constexpr std::array<int, 53> HelpTopicTable = {
    722,         // 0 help on help
    1094, 877,   // 1 main screen
    3119, 1549,  // 2 Remove any Printer Control Codes window
    2173, 2173,  // 3 Directory List Arguments window
    2894, 1488,  // 4 Set Page Layout window
    2894, 1488,  // 5 its value choice list
    3311, 1190,  // 6 Custom Control Codes window
    3311, 1289,  // 7 its byte choice list
    3241, 1162,  // 8 Printer Setup window
    2651, 1719,  // 9 Print Side One box
    2651, 1771,  // 10 Print Side Two box of a tractor printer
    2710, 2710,  // 11 Print to Two Files box
    2842, 1719,  // 12 Print Side One of the Manual box
    3311, 1190,  // 13 Printer Setup Error box
    2252, 2252,  // 14 View File
    707,  2348,  // 15 Exit window
    2503, 1957,  // 16 Pause box
    2503, 1977,  // 17 Printer ERROR box
    3241, 1374,  // 18 Carriage Width window
    993,  993,   // 19 the cancel question of the settings windows
    2545, 1890,  // 20 Printer Queue window
    3280, 1413,  // 21 Paper Path window
    2651, 2115,  // 22 Reprint Sheets window
    2651, 1813,  // 23 paper instructions of a printer of single sheets
    3626, 2037,  // 24 Print Error box
    2545, 2013,  // 25 the lost connection's last-page question, Take Out Sheets
    2545, 1998,  // 26 Printer ERROR box of a side not yet finished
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
