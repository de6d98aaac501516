#include "host/lpt/transport.h"

#include "host/lpt/file_transport.h"

namespace tvx::host {

std::unique_ptr<PrinterTransport> MakeTransport(const std::string& destination) {
  if (destination.empty()) return nullptr;
  if (destination.rfind("file:", 0) == 0) return std::make_unique<FileTransport>(destination.substr(5));
  return nullptr;
}

}  // namespace tvx::host
