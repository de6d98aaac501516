#include "settings_windows/window_text.h"

#include <cstdio>

#include "ui/text_helpers.h"

namespace tvx {

std::string FormatMasked(float value, const std::string& mask) {
  // The decimal text of a single-precision value has seven significant
  // digits: 1/8 is ".125" and rounds to 0.13, as the window shows it.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return FormatNumber(std::string_view(text), mask);
}

}  // namespace tvx
