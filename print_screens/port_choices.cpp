#include "print_screens/port_choices.h"

#include "host/file_services.h"

namespace tvx {

std::vector<PrinterPortChoice> PortChoices(FileServices& files) {
  std::vector<PrinterPortChoice> ports;
  for (int port = 1; port <= 3; ++port) {
    std::string destination = files.PrinterDestination(port);
    if (!destination.empty()) ports.push_back({port, std::move(destination)});
  }
  return ports;
}

}  // namespace tvx
