/*
 * Streams bytes into a raw spooler job. Open creates the job and starts its document, Write feeds
 * it and Close finishes it. A nonzero job_ marks a job in progress, and Write relies on a
 * successful Open before it.
 */
#include "host/lpt/cups_transport.h"

#include <cups/cups.h>

#include <utility>

#include "host/fs/io_errors.h"
#include "host/lpt/cups_jobs.h"

namespace tvx::host {

bool CupsHasDefaultDestination() {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return false;
  cupsFreeDests(1, dest);
  return true;
}

CupsTransport::~CupsTransport() {
  // A job still in progress is incomplete and is withdrawn rather than left in the queue.
  if (job_ != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, destName_.c_str(), job_, 0);
}

int CupsTransport::Open(double) {
  refusal_.clear();
  if (job_ != 0) return kErrNone;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (dest == nullptr) {
    refusal_ = CupsUnreachable();
    return kErrDeviceUnavailable;
  }
  // The resolved name is kept so that later calls address the job's own queue even if the default
  // changes.
  destName_ = dest->name;
  cupsFreeDests(1, dest);
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destName_.c_str(), "Tarvenix", 0, nullptr);
  if (job == 0) {
    refusal_ = CupsUnreachable();
    return kErrDeviceUnavailable;
  }
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, destName_.c_str(), job, "Tarvenix", CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, destName_.c_str(), job, 0);
    return kErrDeviceIo;
  }
  // Set only once the document has started, so a failed opening leaves no job to write to or
  // cancel.
  job_ = job;
  finished_ = false;
  finishedJob_ = 0;
  return kErrNone;
}

int CupsTransport::Write(const uint8_t* data, size_t count, double, size_t& taken, bool& lost) {
  taken = 0;
  lost = false;
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), count) != HTTP_STATUS_CONTINUE) {
    // The spooler is gone or refused the job; a new one starts on retry.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, destName_.c_str(), job_, 0);
    job_ = 0;
    lost = true;
    return kErrDeviceIo;
  }
  taken = count;
  return kErrNone;
}

int CupsTransport::Close(double) {
  if (job_ == 0) return kErrNone;
  // Cleared before finishing, so a failed finish is not tried again by another Close or cancelled
  // by the destructor.
  finishedJob_ = std::exchange(job_, 0);
  ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, destName_.c_str());
  finished_ = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
  return finished_ ? kErrNone : kErrDeviceIo;
}

}  // namespace tvx::host
