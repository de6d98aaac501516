#include "print_screens/port_choices.h"

#include "engine/side_printer.h"
#include "host/file_services.h"

namespace tvx {

std::vector<PrinterPortChoice> PortChoices(FileServices& files) {
  std::vector<PrinterPortChoice> ports;
  // Every port, so the stored one is always shown ticked; one without a
  // destination says how to give it one.
  for (int port = 1; port <= 3; ++port) {
    std::string destination = files.PrinterDestination(port);
    const bool rendered = !destination.empty() && PortRendersPages(files, port);
    ports.push_back({port, std::move(destination), rendered});
  }
  return ports;
}

}  // namespace tvx
