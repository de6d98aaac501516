#pragma once
// Reading and writing the working copies of the directory-list arguments:
// rows 1 to 4 hold an argument's text (column 1) and switch (column 2), row 5
// column 2 the exclusion switch.
#include <array>
#include <string>

#include "settings/settings_record.h"

namespace tvx {

// TEMPORARY until the settings object lands.
struct ListArgs {
  std::array<std::array<std::string, 3>, 6> Cell{};
};
inline std::string& ListArgText(ListArgs& a, int row) { return a.Cell[static_cast<size_t>(row)][1]; }
inline const std::string& ListArgText(const ListArgs& a, int row) { return a.Cell[static_cast<size_t>(row)][1]; }
inline std::string& ListArgSwitch(ListArgs& a, int row) { return a.Cell[static_cast<size_t>(row)][2]; }
inline const std::string& ListArgSwitch(const ListArgs& a, int row) { return a.Cell[static_cast<size_t>(row)][2]; }

inline const std::string kCheckMarkText(1, kCheckMark);

}  // namespace tvx
