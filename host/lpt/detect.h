#pragma once
#include <string>

namespace tvx::host {

// The destination LPT1 gets when none is configured: the first printer
// device that exists (/dev/usb/lp*, then /dev/lp*), else "cups:" when the
// spooler has a default destination (LPDEST and PRINTER honoured), else "".
std::string DetectDefaultPrinter();

}  // namespace tvx::host
