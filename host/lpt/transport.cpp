/*
 * Picks the raw-byte transport for a destination by its prefix, after cutting off the options. The
 * object returned is not opened yet.
 */
#include "host/lpt/transport.h"

#include "host/lpt/cups_transport.h"
#include "host/lpt/device_transport.h"
#include "host/lpt/file_transport.h"
#include "host/lpt/route.h"
#include "host/lpt/socket_transport.h"

namespace tvx::host {

std::unique_ptr<PrinterTransport> MakeTransport(const std::string& withOptions) {
  const std::string destination = DestinationBase(withOptions);
  // pdf: takes rendered pages only (host/lpt/route.h).
  if (destination.empty() || destination.rfind("pdf:", 0) == 0) return nullptr;
  if (destination.rfind("file:", 0) == 0) return std::make_unique<FileTransport>(destination.substr(5));
  if (destination.rfind("cups:", 0) == 0) return std::make_unique<CupsTransport>(destination.substr(5));
  if (destination.rfind(SocketTransport::kScheme, 0) == 0) {
    std::string host, port;
    // A socket address that cannot be split into host and port gives nullptr too, so callers have
    // to check the result.
    if (!SocketTransport::Parse(destination, host, port)) return nullptr;
    return std::make_unique<SocketTransport>(host, port);
  }
  // Text without a known prefix ends up here as a device path.
  return std::make_unique<DeviceTransport>(destination);
}

}  // namespace tvx::host
