#pragma once
// The Directory List Arguments window: four file specifications, each
// switched on or off, and the switch that leaves program files out of the
// directory list.
#include <functional>
#include <string>

#include "dirlist/list_args_view.h"
#include "ui/lineedit.h"
#include "ui/listbox.h"
#include "ui/menu.h"

namespace tvx {

inline constexpr int kListArgsHelpTopic = 3;

// Runs the window on listArgs: OK stores every change at once, a confirmed
// cancel leaves listArgs as it was. Without a help hook the help-only bar is
// drawn and the help keys are not answered.
void ListArgsWindow(ListWindow& windows, Menus& menus, ListArgsTable& listArgs, const HelpKeysHook& contextHelpKeys);

// The 12-character display form of an argument: with a dot, blanks in front
// so that the dot is the 9th character (a name part longer than 8 is cut to
// 8); without one, the text as it is, padded.
std::string ArgumentDisplayForm(const std::string& text);
// The checked and normalised form of an edited argument, or "" when the
// text is not a valid file specification (wildcards taken as letters).
std::string EditedArgument(const std::string& typed);

}  // namespace tvx
