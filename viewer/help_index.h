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
// 27 (ui/help_contexts.h names them). The lines are the headings that
// manual/src pins with .anchor.
inline constexpr std::array<int, 55> HelpTopicTable = {
    727,         // 0 help on help
    1100, 882,   // 1 main screen
    3251, 1555,  // 2 Remove any Printer Control Codes window
    2236, 2236,  // 3 Directory List Arguments window
    3026, 1494,  // 4 Set Page Layout window
    3026, 1494,  // 5 its value choice list
    3443, 1196,  // 6 Custom Control Codes window
    3443, 1295,  // 7 its byte choice list
    3373, 1168,  // 8 Printer Setup window
    2772, 1725,  // 9 Print Side One box
    2772, 1777,  // 10 Print Side Two box of a tractor printer
    2831, 2831,  // 11 Print to Two Files box
    2974, 1725,  // 12 Print Side One of the Manual box
    3443, 1196,  // 13 Printer Setup Error box
    2315, 2315,  // 14 View File
    712,  2426,  // 15 Exit window
    2583, 1963,  // 16 Pause box
    2583, 1983,  // 17 Printer ERROR box
    3373, 1380,  // 18 Carriage Width window
    998,  998,   // 19 the cancel question of the settings windows
    2625, 1896,  // 20 Printer Queue window
    3412, 1419,  // 21 Paper Path window
    2772, 2168,  // 22 Reprint Sheets window
    2772, 1819,  // 23 paper instructions of a printer of single sheets
    3772, 2044,  // 24 Print Error box
    2625, 2020,  // 25 the lost connection's last-page question, Take Out Sheets
    2625, 2004,  // 26 Printer ERROR box of a side not yet finished
    2731, 2123,  // 27 PDF Document note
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
