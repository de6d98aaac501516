#pragma once
// Reading and writing the working copies of the directory-list arguments by
// their row numbers: rows 1 to 4 hold an argument's text and switch, row 5
// the exclusion switch.
#include <array>
#include <string>

#include "settings/settings_file.h"

namespace tvx {

using ListArgsTable = decltype(Settings::ListArgs);

inline std::string& ListArgText(ListArgsTable& a, int row) { return a[static_cast<size_t>(row - 1)][0]; }
inline const std::string& ListArgText(const ListArgsTable& a, int row) { return a[static_cast<size_t>(row - 1)][0]; }
inline std::string& ListArgSwitch(ListArgsTable& a, int row) { return a[static_cast<size_t>(row - 1)][1]; }
inline const std::string& ListArgSwitch(const ListArgsTable& a, int row) { return a[static_cast<size_t>(row - 1)][1]; }

// A switched-on argument's switch text.
inline const std::string kCheckMarkText(1, kCheckMark);

}  // namespace tvx
