/*
 * Draws a small waiting box and later puts back the screen beneath it. The shown_ flag lets a
 * repeated draw skip the save, which would otherwise store the box itself as background.
 */
#include "dirlist/patience_box.h"

namespace tvx {

PatienceBox::PatienceBox(Console& con, const Colours& colours) : con_(con), colours_(colours) {}

void PatienceBox::Show(int show) {
  if (show == 0) {
    if (shown_) con_.RestoreRect(10, 20, 13, 46, saved_);
    shown_ = false;
    return;
  }
  if (!shown_) con_.SaveRect(10, 20, 13, 46, saved_);
  shown_ = true;
  con_.PaintRect(10, 20, 12, 44, colours_.ChooseAttr(116, 15));
  con_.PaintRect(11, 21, 11, 43, colours_.ChooseAttr(244, 143));
  // The shadow lies one row below and two columns to the right.
  con_.PaintRect(13, 22, 13, 46, 8);
  con_.PaintRect(11, 45, 12, 46, 8);
  con_.DrawBox(10, 20, 12, 44, 1, kKeepAttr);
  con_.PrintAt(" Please be Patient.... ", 11, 21, kKeepAttr);
  con_.Flush();
}

}  // namespace tvx
