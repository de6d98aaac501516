#include "host/lpt/route.h"

#include "host/lpt/cups_jobs.h"

namespace tvx::host {
namespace {

bool HasOption(const std::string& destination, const std::string& option) {
  const size_t at = destination.find('?');
  if (at == std::string::npos) return false;
  size_t from = at + 1;
  while (from <= destination.size()) {
    size_t comma = destination.find(',', from);
    if (comma == std::string::npos) comma = destination.size();
    if (destination.compare(from, comma - from, option) == 0) return true;
    from = comma + 1;
  }
  return false;
}

std::vector<std::string> OptionsOf(const std::string& destination) {
  std::vector<std::string> options;
  const size_t at = destination.find('?');
  if (at == std::string::npos) return options;
  size_t from = at + 1;
  while (from <= destination.size()) {
    size_t comma = destination.find(',', from);
    if (comma == std::string::npos) comma = destination.size();
    if (comma > from) options.push_back(destination.substr(from, comma - from));
    from = comma + 1;
  }
  return options;
}

}  // namespace

std::string DestinationBase(const std::string& destination) { return destination.substr(0, destination.find('?')); }

PortRoute RouteOf(const std::string& destination) {
  PortRoute route;
  if (destination.empty()) return route;
  route.Options = OptionsOf(destination);
  const std::string base = DestinationBase(destination);
  if (base.rfind("pdf:", 0) == 0) {
    route.Kind = RouteKind::PdfFiles;
    route.Target = base.substr(4);
    return route;
  }
  if (base.rfind("cups:", 0) != 0) {
    route.Kind = RouteKind::Raw;
    return route;
  }
  route.Target = base.substr(5);
  const CupsQueueInfo queue = CupsQueue(route.Target);
  if (!queue.Unreachable.empty()) {
    route.Kind = RouteKind::Unreachable;
    route.Reason = queue.Unreachable;
  } else if (!queue.Exists) {
    route.Kind = RouteKind::Missing;
  } else if (HasOption(destination, "raw")) {
    route.Kind = RouteKind::Raw;
  } else if (HasOption(destination, "pdf")) {
    route.Kind = RouteKind::CupsPdf;
  } else {
    route.Kind = queue.Raw ? RouteKind::Raw : RouteKind::CupsPdf;
  }
  return route;
}

}  // namespace tvx::host
