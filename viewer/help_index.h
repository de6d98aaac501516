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
    2934, 1455,  // 2 Remove any Printer Control Codes window
    2010, 2010,  // 3 Directory List Arguments window
    2709, 1394,  // 4 Set Page Layout window
    2709, 1394,  // 5 its value choice list
    3094, 1170,  // 6 Custom Control Codes window
    3094, 1268,  // 7 its byte choice list
    3055, 1149,  // 8 Printer Setup window
    2474, 1625,  // 9 Print Side One box
    2474, 1676,  // 10 Print Side Two box of a tractor printer
    2532, 2532,  // 11 Print to Two Files box
    2664, 1625,  // 12 Print Side One of the Manual box
    3094, 1170,  // 13 Printer Setup Error box
    2089, 2089,  // 14 View File
    700,  2186,  // 15 Exit window
    2339, 1821,  // 16 Pause box
    2339, 1841,  // 17 Printer ERROR box
    3055, 1355,  // 18 Carriage Width window
    984,  984,   // 19 the cancel question of the settings windows
    2380, 1766,  // 20 Printer Queue window
    2474, 1720,  // 21 Print Side Two box of a printer of single sheets
    3390, 1901,  // 22 Print Error box
    2380, 1877,  // 23 the lost connection's last-page question, Take Out Sheets
    2380, 1862,  // 24 Printer ERROR box of a side not yet finished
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
