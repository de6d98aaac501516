#pragma once
// The Reprint Sheets window: which sheets of the document to print again
// after a jam, as K-L (K alone, or K- to the end).
#include "engine/sheet_range.h"
#include "print_screens/status_window.h"

namespace tvx {

// false when the user left with Esc; a range the field does not hold is
// refused with the warning chime and edited again.
bool ReprintSheetsWindow(PrintScreens& s, SheetRange& range);

}  // namespace tvx
