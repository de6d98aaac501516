#pragma once
// The windows of a lost connection to the printer: which pages may be
// missing, the last page that came out whole, which sheets to take out.
#include <cstdint>

#include "engine/run_io.h"
#include "print_screens/status_window.h"

namespace tvx {

// The last page that came out whole as the user typed it (lost.Estimate
// offered), or -1 for CANCEL; then, when pages after it may have come out,
// the box that says which sheets to take out of the stack.
int64_t ConnectionLostWindow(PrintScreens& s, const LostPages& lost);
// The printer holds the whole side but has not said it finished it: 13 to
// wait again, 27 to cancel.
int PrinterUnfinishedWindow(PrintScreens& s);

}  // namespace tvx
