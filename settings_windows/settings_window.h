#pragma once
// What the four settings windows share: the services they draw and read
// through, and the polled list loop with its help keys.
#include <functional>
#include <string>

#include "settings/settings_record.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/listbox.h"

namespace tvx {

struct SettingsWindowServices {
  Console& con;
  Colours& colours;
  ListWindow& windows;
  SettingsRecord& settings;
  HelpKeysHook helpKeys;
};

namespace settings_window {

// Draws the help-only menu bar (ContextHelpKeys with its initialising flag).
void ShowHelpBar(SettingsWindowServices& s);

// Opens a list with its frame's top-left corner at (top, left) and polls it
// until a pass ends with a choice, handing every key to the help keys with
// topic. decorate runs once the list is drawn. mode is ListOpen, or
// ListRefresh to redraw the current window in place. Returns the key.
std::string RunList(SettingsWindowServices& s, ItemList& items, int& sel, int top, int left, int width, int maxRow,
                    int split, int topic, const std::function<void()>& decorate, int mode = ListOpen);

// Enter, Space and a double-click choose; every other ending counts as Esc.
bool Chosen(const std::string& key);
// A double-click (not Enter or Space) right of the given column.
bool ClickRightOf(SettingsWindowServices& s, const std::string& key, int column);

// How a pass of a window's list ended. A pass that chose nothing (Esc, the
// right button) or a double-click right of okColumn on the OK row asks
// "Cancel without Saving???" (windowName: "Printer Setup window."): YES
// drops the window's changes (Cancel), NO goes back to the list, its
// colours put back (Stay). Any other pass chose the row under the
// highlight (Choice).
enum class PassEnd { Choice, Cancel, Stay };
PassEnd EndOfPass(SettingsWindowServices& s, const std::string& key, bool onOkRow, int okColumn,
                  const std::string& windowName);

// The split column of a window, 0 on a Tandy monitor.
int Split(const SettingsWindowServices& s, int split);

}  // namespace settings_window
}  // namespace tvx
