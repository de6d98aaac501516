#pragma once
// How a printer port's destination takes a side: as the raw byte stream, or
// as rendered pages (a PDF) for a spooler queue with a driver or for files.
//   cups:QUEUE        raw for a raw queue, pages for every other queue
//   cups:QUEUE?raw    raw bytes whatever the queue says (also ?pdf: pages)
//   pdf:DIR           SIDE1.PDF and SIDE2.PDF written in DIR
//   ...?faceup        the paper path of the port's printer, over the one
//                     stored for the port (also facedown, upperside,
//                     lowerside, rotate, norotate)
// Options follow a "?" and are separated by commas.
#include <string>
#include <vector>

namespace tvx::host {

enum class RouteKind {
  None,         // no destination on the port
  Missing,      // a spooler queue that does not exist
  Unreachable,  // the spooler could not be asked
  Raw,          // bytes to the transport
  PdfFiles,     // SIDEn.PDF in a directory
  CupsPdf,      // one PDF job per side
};

struct PortRoute {
  RouteKind Kind = RouteKind::None;
  std::string Target;                // the directory or the queue ("" = the default queue)
  std::vector<std::string> Options;  // every option, in order ("faceup", "rotate")
  std::string Reason;                // Unreachable: why, for the user
};

// The destination without its options ("cups:QUEUE?raw" -> "cups:QUEUE").
std::string DestinationBase(const std::string& destination);

// Asks the spooler about a cups: queue; the others are known from the text.
PortRoute RouteOf(const std::string& destination);

}  // namespace tvx::host
