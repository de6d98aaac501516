/*
 * Runs a settings window's list and judges how each pass ended. RunList draws and polls the list
 * until a pass ends and hands back its key; EndOfPass then sorts that key into a choice, a
 * confirmed cancel or a return to the list. The console, mouse and palette they work on belong to
 * the services passed in.
 */
#include "settings_windows/settings_window.h"

namespace tvx::settings_window {

void ShowHelpBar(SettingsWindowServices& s) {
  if (!s.helpKeys) return;
  int topic = 0, init = -1;
  std::string key;
  s.helpKeys(topic, init, key);
}

std::string RunList(SettingsWindowServices& s, ItemList& items, int& sel, int top, int left, int width, int maxRow,
                    int split, int topic, const std::function<void()>& decorate, int mode) {
  std::string key;
  const bool opening = mode == ListOpen;
  if (opening) s.con.Locate(top, left);
  bool first = true;
  for (;;) {
    s.windows.ListBox(items, sel, width, maxRow, key, mode, s.colours.Palette, split);
    if (first && opening && decorate) decorate();
    first = false;
    if (s.helpKeys) {
      int init = 0;
      s.helpKeys(topic, init, key);
    }
    // ListBox moves mode on from pass to pass; ListChosen ends the loop, but only after the help
    // keys have seen this key too.
    if (mode == ListChosen) return key;
  }
}

bool Chosen(const std::string& key) {
  return key == "\r" || key == " " || key == std::string(1, static_cast<char>(kDoubleClickKey));
}

bool ClickRightOf(SettingsWindowServices& s, const std::string& key, int column) {
  if (key != std::string(1, static_cast<char>(kDoubleClickKey))) return false;
  int x = 0, y = 0, buttons = 0;
  s.con.MouseState(x, y, buttons);
  return MouseCell(x) > column;
}

PassEnd EndOfPass(SettingsWindowServices& s, const std::string& key, bool onOkRow, int okColumn,
                  const std::string& windowName) {
  if (Chosen(key) && !(onOkRow && ClickRightOf(s, key, okColumn))) return PassEnd::Choice;
  // Preset to the answer that stays, so the changes are dropped only when the dialog sets a
  // different one.
  int answer = kAnswerCancel;
  s.windows.ConfirmCancel(10, -1, windowName, answer);
  if (answer != kAnswerCancel) return PassEnd::Cancel;
  s.colours.Palette[2] = 112;
  s.colours.Palette[3] = 112;
  return PassEnd::Stay;
}

int Split(const SettingsWindowServices& s, int split) { return s.colours.TandyMonitor != 0 ? 0 : split; }

}  // namespace tvx::settings_window
