#pragma once
// The Printer Queue window: a side's spooler job while it prints, its state,
// the printer's reasons and the spooler's messages as it gives them
// ("pending - printer stopped: media-jam", "Filter failed"), until the job
// is completed. Nothing cancels the job but a deliberate choice that is
// confirmed: Enter, Space, Esc and a double-click on the waiting choice
// only keep waiting. A job that ends without printing offers to send the
// side again or stop.
#include "engine/print_job.h"
#include "print_screens/status_window.h"

namespace tvx {

// true once the job is completed; false when the user cancelled it (the
// job is then cancelled at the spooler) or it ended without printing and
// the user stopped. The window is removed either way.
bool FollowJobWindow(PrintScreens& s, JobWatch& job);

}  // namespace tvx
