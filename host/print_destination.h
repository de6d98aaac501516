#pragma once
// A printer port's destination as the program sees it: how it takes a side,
// and a side handed over whole as a job at the spooler, followed until it
// prints. The transports, the routes and the spooler's calls behind it stay
// inside host/.
//   cups:QUEUE        raw for a raw queue, pages for every other queue
//   cups:QUEUE?raw    raw bytes whatever the queue says (also ?pdf: pages)
//   pdf:DIR           SIDE1.PDF and SIDE2.PDF written in DIR
//   ...?faceup        the paper path of the port's printer, over the one
//                     stored for the port (also facedown, upperside,
//                     lowerside, rotate, norotate)
// Options follow a "?" and are separated by commas; any other option stops
// the run before it begins (the side printer names it).
#include <memory>
#include <string>
#include <vector>

namespace tvx {

enum class RouteKind {
  None,         // no destination on the port
  Missing,      // a spooler queue that does not exist
  Unreachable,  // the spooler could not be asked
  Raw,          // bytes to the transport
  PdfFiles,     // SIDEn.PDF in a directory
  CupsPdf,      // one PDF job per side
  Mistyped,     // a destination that cannot be one (Reason says why)
};

struct PortRoute {
  RouteKind Kind = RouteKind::None;
  std::string Target;                // the directory or the queue ("" = the default queue)
  std::vector<std::string> Options;  // every option, in order ("faceup", "rotate")
  std::string Reason;                // Unreachable, Mistyped: why, for the user
};

enum class JobState { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };

// A job as the spooler last reported it.
struct JobStatus {
  JobState State = JobState::Unknown;
  bool PrinterStopped = false;
  std::string Reasons;  // the printer's state reasons, comma-separated, without "none"
  std::string Text;     // "processing", "pending - printer stopped: paused", "completed" ...
  // What the spooler says about the job and the printer, as it says it
  // ("Filter failed", an administrator's reason for a stop); "" for nothing.
  std::string Message;
  bool Completed() const { return State == JobState::Completed; }
  // Canceled, aborted or gone from the spooler: it will not print.
  bool Ended() const { return State == JobState::Canceled || State == JobState::Aborted || State == JobState::Unknown; }
};

class SpoolerJob {
 public:
  virtual ~SpoolerJob() = default;
  virtual JobStatus Poll() = 0;
  virtual void Cancel() = 0;
};

// A side handed over whole: the file that holds it and what it holds.
enum class SideFormat {
  Text,  // the byte stream made for the printer, passed on unchanged
  Pdf,   // rendered pages
};

struct SideDocument {
  SideFormat Format = SideFormat::Pdf;
  std::string HostPath;
  std::string Title;  // the job's name at the spooler: "LETTER.TXT - Side One"
};

// The border of a sheet a printer cannot print on, in points.
struct SheetMargins {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

class PrintDestination {
 public:
  virtual ~PrintDestination() = default;
  // How the destination takes a side, as it was when the destination was made.
  virtual const PortRoute& Route() const = 0;
  // The border a spooler queue reports for a sheet of this size (or for its
  // default size); false when it reports none.
  virtual bool Margins(double widthPoints, double heightPoints, SheetMargins& margins) const {
    (void)widthPoints, (void)heightPoints, (void)margins;
    return false;
  }
  // Hands a side to the destination's spooler queue as one job; nullptr
  // with the reason in error. The spooler keeps its own copy of the file.
  virtual std::unique_ptr<SpoolerJob> Submit(const SideDocument& side, std::string& error) = 0;
};

}  // namespace tvx
