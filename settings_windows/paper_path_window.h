#pragma once
// The Paper Path window, opened from Printer Setup for the ticked port: how
// the port's printer stacks its sheets, which side of its paper it prints
// and which end of the stack goes back first, or a test sheet that finds
// them out.
#include <functional>

#include "settings/paper_path.h"
#include "settings_windows/settings_window.h"

namespace tvx {

// path: the port's working copy, changed only on OK (13); 27 when the user
// left by cancelling. testSheet prints the test sheet on the port from the
// path it is given; true when its answers set it.
int PaperPathWindow(SettingsWindowServices& s, int port, PaperPath& path,
                    const std::function<bool(PaperPath&)>& testSheet);

}  // namespace tvx
