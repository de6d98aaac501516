#pragma once
// The small " Please be Patient.... " box shown while a directory is read.
#include "ui/colours.h"
#include "ui/console.h"

namespace tvx {

class PatienceBox {
 public:
  PatienceBox(Console& con, const Colours& colours);
  // -1 draws the box (saving what lies under it and its shadow), 0 removes
  // it; removing a box that is not shown does nothing.
  void Show(int show);

 private:
  Console& con_;
  const Colours& colours_;
  SaveBuffer saved_;
  bool shown_ = false;
};

}  // namespace tvx
