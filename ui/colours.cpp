/*
 * Chooses attributes for a colour or monochrome screen and gives input loops two mouse helpers.
 */
#include "ui/colours.h"

namespace tvx {

int Colours::ChooseAttr(int colour, int mono) const {
  if (ColourScreen != 0) return colour;
  if (mono > 120 && TandyMonitor == -1) return 7;
  return mono;
}

// Uses ColourScreen and TandyMonitor as they stand now, so both must be set before the call.
void Colours::FillStartValues() {
  Palette[1] = ChooseAttr(48, 112);
  Palette[4] = ChooseAttr(56, 112);
  Palette[5] = ChooseAttr(71, 15);
  Palette[6] = ChooseAttr(64, 112);
  Palette[7] = ChooseAttr(116, 127);
  Palette[8] = ChooseAttr(23, 7);
  Palette[9] = ChooseAttr(30, 7);
  MenuColours = {ChooseAttr(48, 112), ChooseAttr(56, 120), ChooseAttr(71, 7), ChooseAttr(52, 127), ChooseAttr(79, 15)};
}

// Pixels 0 to 7 are cell 1, and 8 starts cell 2.
int MouseCell(int pixels) { return pixels / 8 + 1; }

void WaitMouseRelease(Console& con) {
  int x, y, buttons;
  for (;;) {
    con.MouseState(x, y, buttons);
    if (buttons == 0) break;
    con.Delay(0.01);
  }
  // Keys typed while the button was down are dropped.
  con.FlushKeys();
}

}  // namespace tvx
