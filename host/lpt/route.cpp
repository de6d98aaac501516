/*
 * Turns the text of a port's destination into a PortRoute: the kind of output, the target, the
 * options and, when it cannot be used, a reason to show. RouteOf splits the text at "?", settles
 * pdf: first, checks the forms other than cups: by their text and the file system, and asks the
 * spooler about a cups: queue. Nothing is kept between calls, so the same text can get another
 * answer later.
 */
#include "host/lpt/route.h"

#include <sys/stat.h>

#include <cctype>

#include "host/lpt/cups_jobs.h"
#include "host/lpt/socket_transport.h"

namespace tvx::host {
namespace {

// An option counts only as a whole item between commas, so "cups:Q?rawest" does not have "raw".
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

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SocketProblem(const std::string& base) {
  std::string host, port;
  if (!SocketTransport::Parse(base, host, port) || host.empty()) return "it names no printer host";
  const bool digits = !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
  // The length test comes before std::stoi, which throws on a number too large for an int; "65536"
  // gets past it and is turned down by the range.
  if (digits && port.size() <= 5 && std::stoi(port) >= 1 && std::stoi(port) <= 65535) return {};
  if (!digits && port.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos) return {};  // a service
  return "its port " + port + " is not a number from 1 to 65535";
}

// What makes a destination that is not cups: unusable before anything is
// sent ("" when nothing does).
std::string DestinationProblem(const std::string& base) {
  static const char* kKinds[] = {"socket://", "file:", "cups:", "pdf:"};
  std::string lower = base;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* kind : kKinds) {
    if (lower.rfind(kind, 0) == 0 && base.rfind(kind, 0) != 0)
      return std::string("write its kind as ") + kind + " in small letters";
  }
  if (base.rfind(SocketTransport::kScheme, 0) == 0) return SocketProblem(base);
  if (base.rfind("file:", 0) == 0) {
    const std::string path = base.substr(5);
    // The slash stays in the directory: "/a" gives "/" and "out/x" gives "out/", while a bare name
    // is looked for in ".".
    const std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    if (path.empty() || path.back() == '/') return "it names no file";
    return IsDirectory(dir.empty() ? "/" : dir) ? std::string() : "there is no directory " + dir;
  }
  // RouteOf has already taken a pdf: with text after it, so just the bare "pdf:" gets here.
  if (base.rfind("pdf:", 0) == 0) return "it names no directory";
  struct stat st;
  if (stat(base.c_str(), &st) == 0) return {};
  if (base.find(':') != std::string::npos && base[0] != '/') return "it is none of the kinds of destination";
  return "there is no device " + base;
}

std::vector<std::string> OptionsOf(const std::string& destination) {
  std::vector<std::string> options;
  const size_t at = destination.find('?');
  if (at == std::string::npos) return options;
  size_t from = at + 1;
  while (from <= destination.size()) {
    size_t comma = destination.find(',', from);
    if (comma == std::string::npos) comma = destination.size();
    // Empty pieces are dropped: "?raw,,x" gives "raw" and "x".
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
  if (base.rfind("pdf:", 0) == 0 && base.size() > 4) {
    route.Kind = RouteKind::PdfFiles;
    route.Target = base.substr(4);
    return route;
  }
  if (base.rfind("cups:", 0) != 0) {
    route.Reason = DestinationProblem(base);
    route.Kind = route.Reason.empty() ? RouteKind::Raw : RouteKind::Mistyped;
    return route;
  }
  route.Target = base.substr(5);
  const CupsQueueInfo queue = CupsQueue(route.Target);
  // Whether the spooler answered is settled before Exists is looked at. After that "raw" goes
  // before "pdf" when both are given, and either goes before the queue's own Raw setting.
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
