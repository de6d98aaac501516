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
// 22 (ui/help_contexts.h names them).
inline constexpr std::array<int, 45> HelpTopicTable = {
    606,         // 0 help on help
    956,  756,   // 1 main screen
    2561, 1337,  // 2 Remove any Printer Control Codes window
    1732, 1732,  // 3 Directory List Arguments window
    2330, 1276,  // 4 Set Page Layout window
    2330, 1276,  // 5 its value choice list
    2725, 1050,  // 6 Custom Control Codes window
    2725, 1149,  // 7 its byte choice list
    2683, 1028,  // 8 Printer Setup window
    2096, 1496,  // 9 Print Side One box
    2096, 1543,  // 10 Print Side Two box
    2149, 2149,  // 11 Print to Two Files box
    2283, 1496,  // 12 Print Side One of the Manual box
    2725, 1050,  // 13 Printer Setup Error box
    1811, 1811,  // 14 View File
    1893, 1893,  // 15 Exit window
    2038, 1608,  // 16 Pause box
    2038, 1629,  // 17 Printer ERROR box
    2683, 1235,  // 18 Carriage Width window
    688,  688,   // 19 the cancel question of the settings windows
    2063, 2063,  // 20 Printer Queue window
    2683, 1028,  // 21 Paper Path window (Printer Setup's sections until it has its own)
    2096, 1496,  // 22 Reprint Sheets window (Print Side One's until it has its own)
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
