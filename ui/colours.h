#pragma once
// The colour scheme shared by every window: the colour/monochrome choice, the
// attribute-pair rule, the window palette and the menu colours; and the small
// input helpers every input loop uses.
#include <array>
#include <string>

#include "ui/console.h"
#include "ui/keys.h"

namespace tvx {

struct Colours {
  int ColourScreen = -1;  // -1 colour attributes, 0 monochrome
  int TandyMonitor = 0;   // mirrors the settings field while it is -1
  // Entry 0 holds the display kind; 1..9 are attributes (2 and 3 are set by
  // each window before it opens).
  std::array<int, 10> Palette{};
  // 0 bar/items/frame, 1 disabled, 2 highlight, 3 hot letter, 4 hot letter in highlight.
  std::array<int, 5> MenuColours{};

  int ChooseAttr(int colour, int mono) const;
  // The start values of the palette and menu colours (entry 0 untouched).
  void FillStartValues();
};

int MouseCell(int pixels);
void WaitMouseRelease(Console& con);

}  // namespace tvx
