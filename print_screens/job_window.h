#pragma once
// The Printer Queue window: a side's spooler job while it prints, its state
// and the printer's reasons ("processing", "pending - printer stopped:
// media-jam"), until the job is completed; CANCEL cancels the job.
#include "engine/print_job.h"
#include "print_screens/status_window.h"

namespace tvx {

// true once the job is completed; false when the user cancelled it (the
// job is then cancelled at the spooler) or it ended without printing.
// The window is removed either way.
bool FollowJobWindow(PrintScreens& s, JobWatch& job);

}  // namespace tvx
