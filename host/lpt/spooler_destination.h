#pragma once
// A port's print destination over its destination text: the route, and the
// sides handed whole to a cups: queue.
#include <memory>
#include <string>

#include "host/print_destination.h"

namespace tvx::host {

// Asks the spooler about a cups: queue once, as RouteOf does.
std::unique_ptr<PrintDestination> DestinationOf(const std::string& destination);
// A job already in a queue, to be followed.
std::unique_ptr<SpoolerJob> SpoolerJobOf(const std::string& queue, int job);

}  // namespace tvx::host
