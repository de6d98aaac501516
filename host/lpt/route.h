#pragma once
// How a printer port's destination takes a side (the forms of a destination
// are listed in host/print_destination.h).
#include <string>

#include "host/print_destination.h"

namespace tvx::host {

// The destination without its options ("cups:QUEUE?raw" -> "cups:QUEUE").
std::string DestinationBase(const std::string& destination);

// Asks the spooler about a cups: queue; the others are known from the text.
PortRoute RouteOf(const std::string& destination);

}  // namespace tvx::host
