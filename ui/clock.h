#pragma once
// The clock in the top right corner of the main screen: the time of day as
// "hh:mm:ss am" at row 1, columns 68 to 78. It runs from the console's idle
// hook, which every input wait calls, so it keeps going in every window.
#include <string>

#include "ui/colours.h"
#include "ui/console.h"

namespace tvx {

class Clock {
 public:
  Clock(Console& con, const Colours& colours);

  // Writes "║" and 15 blanks at row 1 from column 65, then starts the clock
  // (on = 1; starting it again only shows the time anew) or stops it (0).
  void SetClock(int on);
  // Shows the time when its second has changed; the idle hook calls it.
  void Tick();
  bool Running() const { return running_; }

  // "11:59:59 pm" for 86399 seconds since midnight.
  static std::string ClockText(long secondsOfDay);

 private:
  void Show(long seconds);

  Console& con_;
  const Colours& colours_;
  bool running_ = false;
  long shown_ = -1;
};

}  // namespace tvx
