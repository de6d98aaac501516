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
    726,         // 0 help on help
    1099, 881,   // 1 main screen
    3231, 1554,  // 2 Remove any Printer Control Codes window
    2223, 2223,  // 3 Directory List Arguments window
    3006, 1493,  // 4 Set Page Layout window
    3006, 1493,  // 5 its value choice list
    3423, 1195,  // 6 Custom Control Codes window
    3423, 1294,  // 7 its byte choice list
    3353, 1167,  // 8 Printer Setup window
    2758, 1724,  // 9 Print Side One box
    2758, 1776,  // 10 Print Side Two box of a tractor printer
    2817, 2817,  // 11 Print to Two Files box
    2954, 1724,  // 12 Print Side One of the Manual box
    3423, 1195,  // 13 Printer Setup Error box
    2302, 2302,  // 14 View File
    711,  2412,  // 15 Exit window
    2569, 1962,  // 16 Pause box
    2569, 1982,  // 17 Printer ERROR box
    3353, 1379,  // 18 Carriage Width window
    997,  997,   // 19 the cancel question of the settings windows
    2611, 1895,  // 20 Printer Queue window
    3392, 1418,  // 21 Paper Path window
    2758, 2165,  // 22 Reprint Sheets window
    2758, 1818,  // 23 paper instructions of a printer of single sheets
    3744, 2042,  // 24 Print Error box
    2611, 2018,  // 25 the lost connection's last-page question, Take Out Sheets
    2611, 2003,  // 26 Printer ERROR box of a side not yet finished
    2717, 2120,  // 27 PDF Document note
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
