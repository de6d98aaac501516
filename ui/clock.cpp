/*
 * Draws a twelve-hour clock in the first screen row and repaints it only when the whole second
 * differs from the one last shown.
 */
#include "ui/clock.h"

#include <cmath>
#include <cstdio>

#include "ui/cp437.h"

namespace tvx {

Clock::Clock(Console& con, const Colours& colours) : con_(con), colours_(colours) {}

std::string Clock::ClockText(long secondsOfDay) {
  // The second modulo brings negative input into range: -1 becomes 86399, shown as 11:59:59 pm.
  long s = ((secondsOfDay % 86400) + 86400) % 86400;
  int hour = static_cast<int>(s / 3600);
  int minute = static_cast<int>(s / 60 % 60);
  int second = static_cast<int>(s % 60);
  int shown = hour % 12 == 0 ? 12 : hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", shown, minute, second, hour >= 12 ? "pm" : "am");
  return buf;
}

void Clock::SetClock(int on) {
  static const std::string kBlankCorner = Utf8ToCp437("║") + std::string(15, ' ');
  con_.PrintAt(kBlankCorner, 1, 65, colours_.ChooseAttr(48, 112));
  running_ = on != 0;
  // No time of day equals -1, so the Tick below draws at once over the blanks just written.
  shown_ = -1;
  if (running_) Tick();
}

void Clock::Tick() {
  if (!running_) return;
  long now = static_cast<long>(std::floor(con_.Timer()));
  if (now != shown_) Show(now);
}

void Clock::Show(long seconds) {
  shown_ = seconds;
  con_.PrintAt(ClockText(seconds), 1, 68, colours_.ChooseAttr(48, 112));
}

}  // namespace tvx
