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
    715,         // 0 help on help
    1082, 868,   // 1 main screen
    2944, 1454,  // 2 Remove any Printer Control Codes window
    2008, 2008,  // 3 Directory List Arguments window
    2719, 1393,  // 4 Set Page Layout window
    2719, 1393,  // 5 its value choice list
    3103, 1170,  // 6 Custom Control Codes window
    3103, 1269,  // 7 its byte choice list
    3066, 1149,  // 8 Printer Setup window
    2484, 1624,  // 9 Print Side One box
    2484, 1676,  // 10 Print Side Two box of a tractor printer
    2542, 2542,  // 11 Print to Two Files box
    2674, 1624,  // 12 Print Side One of the Manual box
    3103, 1170,  // 13 Printer Setup Error box
    2087, 2087,  // 14 View File
    700,  2183,  // 15 Exit window
    2336, 1818,  // 16 Pause box
    2336, 1838,  // 17 Printer ERROR box
    3066, 1354,  // 18 Carriage Width window
    984,  984,   // 19 the cancel question of the settings windows
    2377, 1764,  // 20 Printer Queue window
    2484, 1718,  // 21 Print Side Two box of a printer of single sheets
    3397, 1898,  // 22 Print Error box
    2377, 1874,  // 23 the lost connection's last-page question, Take Out Sheets
    2377, 1860,  // 24 Printer ERROR box of a side not yet finished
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
