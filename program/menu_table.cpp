// The menu data: for each menu its title and entries, each with the number
// that holds its hot-letter position (times 256) and its disabled byte or,
// for a title, the extra columns before it on the bar.
#include "program/menu_table.h"

namespace tvx {
namespace {

struct MenuEntry {
  const char* text;
  int number;
};

using MenuData = std::array<MenuEntry, kMenuItems>;

const std::array<MenuData, kMenuCount> kMainMenus = {{
    {{{"File", 0},
      {"View File", 0},
      {"Analyze File", 0},
      {"Directory List Arguments...", 0},
      {"-", 0},
      {"Dos Shell", 1024},
      {"-", 0},
      {"About Tarvenix ...", 1536},
      {"-", 0},
      {"Exit                   Esc", 0}}},
    {{{"Print", 0},
      {"Analyze File", 0},
      {"Print to Printer", 2304},
      {"Print to Two Files (For printing later)", 3328},
      {"Print from Two Previously created Files", 4608},
      {"Print copy of Manual", 3584},
      {"Reprint Sheets...", 2048},
      {"", 0},
      {"", 0},
      {"", 0}}},
    {{{"Options", 0},
      {"Set Page Layout...", 0},
      {"Remove any Printer Control Codes?... (NO) ", 0},
      {"Printer Setup...                          ", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0}}},
    {{{"Help", 29},
      {"How to...           F1", 0},
      {"Reference...  SHIFT+F1", 0},
      {"Using Help... SHIFT+?", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0},
      {"", 0}}},
}};

void Load(MenuTable& table, bool helpOnly) {
  for (int m = 0; m < kMenuCount; ++m) {
    for (int i = 0; i < kMenuItems; ++i) {
      const MenuEntry& e = kMainMenus[static_cast<size_t>(m)][static_cast<size_t>(i)];
      bool keep = !helpOnly || i == 0 || m == kHelpMenu;
      table.MenuText[static_cast<size_t>(i)][static_cast<size_t>(m)] = keep ? e.text : "";
      table.MenuFlags[static_cast<size_t>(i)][static_cast<size_t>(m)] = keep ? e.number : 0;
    }
  }
}

}  // namespace

void LoadMainMenus(MenuTable& table) { Load(table, false); }

void LoadHelpOnlyMenus(MenuTable& table) { Load(table, true); }

}  // namespace tvx
