#pragma once
// Number texts of the settings windows.
#include <string>

namespace tvx {

// A single-precision value formatted by a print-using mask ("###", "##.##"),
// from its decimal text of seven significant digits; a value too wide for
// the mask comes back beginning with "%".
std::string FormatMasked(float value, const std::string& mask);

}  // namespace tvx
