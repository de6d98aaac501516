#pragma once
// The program's menus: the bar's four menus and their entries, by their
// numbers in the table, and the data they are loaded from. ui/menu.h is the
// kit that draws and runs any such table.
#include "ui/menu.h"

namespace tvx {

// The menus of the bar and their entries, by their numbers in the table.
enum MenuNumber : int { kFileMenu = 0, kPrintMenu = 1, kOptionsMenu = 2, kHelpMenu = 3 };
enum FileMenuItem : int {
  kItemViewFile = 1,
  kItemAnalyzeFile = 2,
  kItemListArguments = 3,
  kItemDosShell = 5,
  kItemAbout = 7,
  kItemExit = 9,
};
// The Print menu's entries are numbered as the print commands run them
// (PrintMode) are not: Analyze File comes first here.
enum PrintMenuItem : int {
  kItemPrintAnalyze = 1,
  kItemPrintToPrinter = 2,
  kItemPrintToFiles = 3,
  kItemPrintFromFiles = 4,
  kItemPrintManual = 5,
  kItemPrintReprint = 6,
};
enum OptionsMenuItem : int { kItemPageLayout = 1, kItemRemoveCodes = 2, kItemPrinterSetup = 3 };
enum HelpMenuItem : int { kItemHowTo = 1, kItemReference = 2, kItemUsingHelp = 3 };

// The main screen's four menus, loaded from their data lines.
void LoadMainMenus(MenuTable& table);
// The bar every settings window shows: File, Print and Options without
// entries, and the Help menu.
void LoadHelpOnlyMenus(MenuTable& table);

}  // namespace tvx
