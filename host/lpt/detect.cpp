/*
 * Tries numbers 0 to 7 under each stem with F_OK, which tests existence and not permission, before
 * asking the spooler.
 */
#include "host/lpt/detect.h"

#include <unistd.h>

#include "host/lpt/cups_transport.h"

namespace tvx::host {

std::string DetectDefaultPrinter() {
  for (const char* stem : {"/dev/usb/lp", "/dev/lp"})
    for (int n = 0; n < 8; ++n) {
      std::string path = stem + std::to_string(n);
      if (access(path.c_str(), F_OK) == 0) return path;
    }
  return CupsHasDefaultDestination() ? "cups:" : "";
}

}  // namespace tvx::host
