#include "printer/window_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tvx {

std::string FormatMasked(float value, const std::string& mask) {
  // The decimal text of the value, as seven significant digits show it.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  const double shown = std::strtod(text, nullptr);

  const size_t point = mask.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mask.size() - point - 1);
  // Halves round away from zero; the tiny allowance keeps a decimal half
  // such as 0.125 a half after the scaling.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::floor(std::fabs(shown) * scale + 0.5 + 1e-7) / scale;
  char out[48];
  std::snprintf(out, sizeof out, "%s%.*f", shown < 0 && rounded != 0 ? "-" : "", decimals, rounded);
  std::string result = out;
  if (result.size() > mask.size()) return "%" + result;
  return std::string(mask.size() - result.size(), ' ') + result;
}

}  // namespace tvx
