#include "host/lpt/detect.h"

#include <unistd.h>

namespace tvx::host {

std::string DetectDefaultPrinter() {
  for (const char* pattern : {"/dev/usb/lp", "/dev/lp"})
    for (int n = 0; n < 4; ++n) {
      std::string path = pattern + std::to_string(n);
      if (access(path.c_str(), F_OK) == 0) return path;
    }
  return {};
}

}  // namespace tvx::host
