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
    1101, 883,   // 1 main screen
    3260, 1556,  // 2 Remove any Printer Control Codes window
    2237, 2237,  // 3 Directory List Arguments window
    3035, 1495,  // 4 Set Page Layout window
    3035, 1495,  // 5 its value choice list
    3452, 1197,  // 6 Custom Control Codes window
    3452, 1296,  // 7 its byte choice list
    3382, 1169,  // 8 Printer Setup window
    2778, 1726,  // 9 Print Side One box
    2778, 1778,  // 10 Print Side Two box of a tractor printer
    2839, 2839,  // 11 Print to Two Files box
    2983, 1726,  // 12 Print Side One of the Manual box
    3452, 1197,  // 13 Printer Setup Error box
    2316, 2316,  // 14 View File
    712,  2427,  // 15 Exit window
    2589, 1964,  // 16 Pause box
    2589, 1984,  // 17 Printer ERROR box
    3382, 1381,  // 18 Carriage Width window
    999,  999,   // 19 the cancel question of the settings windows
    2631, 1897,  // 20 Printer Queue window
    3421, 1420,  // 21 Paper Path window
    2778, 2169,  // 22 Reprint Sheets window
    2778, 1820,  // 23 paper instructions of a printer of single sheets
    3781, 2045,  // 24 Print Error box
    2631, 2021,  // 25 the lost connection's last-page question, Take Out Sheets
    2631, 2005,  // 26 Printer ERROR box of a side not yet finished
    2737, 2124,  // 27 PDF Document note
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
