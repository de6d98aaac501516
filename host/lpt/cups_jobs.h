#pragma once
// Spooler queues and jobs through libcups: what a queue is, a side's file
// as a job, and the job's progress.
#include <string>

#include "host/print_destination.h"

namespace tvx::host {

struct CupsQueueInfo {
  bool Exists = false;
  bool Raw = false;  // a raw queue: the bytes go to the device unchanged
  std::string Name;  // the queue's own name (the default queue's, for "")
  // The scheduler could not be asked at all: why, for the user ("" when it
  // answered). The queue is then not known to be missing.
  std::string Unreachable;
};

// "" when the scheduler answers, else why not, for the user ("the print
// scheduler at localhost:631 cannot be reached").
std::string CupsUnreachable();

// queue "" is the spooler's default destination.
CupsQueueInfo CupsQueue(const std::string& queue);

// The border a queue cannot print on for a sheet of this size, in points,
// as the queue reports it for the size (or for its default size when it
// has no entry for this one). Known false when the queue reports none.
struct CupsMargins {
  bool Known = false;
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};
CupsMargins CupsMediaMargins(const std::string& queue, double widthPoints, double heightPoints);

// Sends a side's file as one job (a Text side raw, past the queue's
// filters); the job id, or 0 with the reason in error.
int CupsPrint(const std::string& queue, const SideDocument& side, std::string& error);

// The job's state and the printer's, with their text.
JobStatus CupsJob(const std::string& queue, int job);
bool CupsCancel(const std::string& queue, int job);

// "processing", "pending - printer stopped: paused", "completed" ...
std::string CupsStatusText(const JobStatus& status);

}  // namespace tvx::host
