#pragma once
// Spooler queues and jobs through libcups: what a queue is, a PDF document
// as a job, and the job's progress.
#include <string>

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

// Sends a PDF file as one job; the job id, or 0 with the reason in error.
int CupsPrintPdf(const std::string& queue, const std::string& path, const std::string& title, std::string& error);

enum class CupsJobState { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };

struct CupsJobStatus {
  CupsJobState State = CupsJobState::Unknown;
  bool PrinterStopped = false;
  std::string Reasons;  // the printer's state reasons, comma-separated, without "none"
  // The spooler's own words: job-printer-state-message ("Filter failed")
  // and printer-state-message (an administrator's reason for a stop).
  std::string JobMessage, PrinterMessage;
};

CupsJobStatus CupsJob(const std::string& queue, int job);
bool CupsCancel(const std::string& queue, int job);

// "processing", "pending - printer stopped: paused", "completed" ...
std::string CupsStatusText(const CupsJobStatus& status);
// The job's and the printer's messages, "" when neither says anything:
// "Filter failed; Paused by the administrator".
std::string CupsMessageText(const CupsJobStatus& status);

}  // namespace tvx::host
