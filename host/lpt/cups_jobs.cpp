/*
 * Talks to the print scheduler through libcups: it looks up queues, sends a side's file as a job,
 * follows or cancels that job and puts its state into words. Printing, job status and cancelling
 * first resolve the queue with CupsQueue, so an empty queue name becomes the default queue's real
 * name. When a lookup or a job fails, CupsUnreachable tells a silent scheduler from a missing or
 * refusing queue. Jobs are known by libcups' numbers, where 0 means that none was created.
 */
#include "host/lpt/cups_jobs.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdio>

namespace tvx::host {
namespace {

// An IPP request with the attributes every request of a client carries.
ipp_t* Request(ipp_op_t op, const char* uriName, const std::string& uri) {
  // The caller hands the request to cupsDoRequest, which frees it, so only the responses are
  // deleted here.
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// The host in the URI only names the object; the request itself travels over the connection passed
// to cupsDoRequest.
std::string LocalUri(const std::string& resource) {
  char uri[1024];
  httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), resource.c_str());
  return uri;
}

}  // namespace

std::string CupsUnreachable() {
  // libcups reports a scheduler it could not reach as a missing queue, so
  // the scheduler is asked for a connection of its own.
  const std::string server = cupsServer();
  // The connection attempt blocks for at most 5000 ms, so a dead scheduler delays the error
  // message by no more than about five seconds.
  http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http != nullptr) {
    httpClose(http);
    return {};
  }
  std::string text = "the print scheduler at " + server;
  // A server that starts with a slash is a socket path and one with a colon is taken to carry its
  // port already; "localhost" becomes "localhost:631" when the port is 631.
  if (server[0] != '/' && server.find(':') == std::string::npos) text += ":" + std::to_string(ippPort());
  return text + " cannot be reached";
}

CupsQueueInfo CupsQueue(const std::string& queue) {
  CupsQueueInfo info;
  // A null name makes libcups pick the default destination; an empty string would be looked up as
  // a name.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    info.Unreachable = CupsUnreachable();
    return info;
  }
  info.Exists = true;
  info.Name = dest->name;
  // A queue made without a driver ("-m raw") has this model and sends the
  // bytes to its device as they are.
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  // The model string belongs to dest, so it must be compared before dest is freed.
  info.Raw = model != nullptr && std::string(model) == "Local Raw Printer";
  cupsFreeDests(1, dest);
  return info;
}

CupsMargins CupsMediaMargins(const std::string& queue, double widthPoints, double heightPoints) {
  CupsMargins margins;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) return margins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    // Sizes and margins in hundredths of a millimetre.
    constexpr double kPoint = 2540.0 / 72.0;
    cups_size_t size;
    // The default size is asked for only when the first lookup fails. A Letter sheet of 612 by 792
    // points is looked up as 21590 by 27940.
    const bool found =
        cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, static_cast<int>(std::lround(widthPoints * kPoint)),
                               static_cast<int>(std::lround(heightPoints * kPoint)), CUPS_MEDIA_FLAGS_DEFAULT,
                               &size) != 0 ||
        cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    if (found) {
      margins.Known = true;
      // Dividing by the same factor turns the margins back into points: 635 becomes 18.
      margins.Left = size.left / kPoint;
      margins.Right = size.right / kPoint;
      margins.Top = size.top / kPoint;
      margins.Bottom = size.bottom / kPoint;
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return margins;
}

// The job is created, its only document is streamed and then finished; a failure at any of these
// steps ends in the shared cleanup below, which fills error and returns 0.
int CupsPrint(const std::string& queue, const SideDocument& side, std::string& error) {
  const CupsQueueInfo info = CupsQueue(queue);
  if (!info.Exists) {
    error = info.Unreachable.empty() ? "the printer queue " + queue + " does not exist" : info.Unreachable;
    return 0;
  }
  // Opened before the job is created, so an unreadable file leaves no empty job in the queue.
  FILE* file = std::fopen(side.HostPath.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + side.HostPath;
    return 0;
  }
  const char* title = side.Title.c_str();
  const char* format = side.Format == SideFormat::Pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, info.Name.c_str(), title, 0, nullptr);
  // No document is started without a job. The final 1 marks this document as the job's last.
  bool sent = job != 0 &&
              cupsStartDocument(CUPS_HTTP_DEFAULT, info.Name.c_str(), job, title, format, 1) == HTTP_STATUS_CONTINUE;
  char buffer[65536];
  size_t n = 0;
  // Testing sent first stops the reading as soon as a block is refused. A file of 150000 bytes
  // goes out as 65536, 65536 and 18928.
  while (sent && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) == HTTP_STATUS_CONTINUE;
  std::fclose(file);
  // The successful IPP codes run up to this one, so a job accepted with remarks, such as ignored
  // attributes, still counts as sent.
  if (sent) sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, info.Name.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!sent) {
    error = CupsUnreachable();
    if (error.empty())
      error = std::string("the printer queue ") + info.Name + " refused the job: " + cupsLastErrorString();
    // A job that was created but not completed is withdrawn, so it does not stay in the queue
    // waiting for its document.
    if (job != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, info.Name.c_str(), job, 0);
    return 0;
  }
  return job;
}

// Two requests are made: one for the job, by its number alone, and one for the printer, by its
// queue name. If either gets no response, the fields it would have filled keep their initial
// values.
JobStatus CupsJob(const std::string& queue, int job) {
  JobStatus status;
  // The spooler's own words: job-printer-state-message ("Filter failed")
  // and printer-state-message (an administrator's reason for a stop).
  std::string jobMessage, printerMessage;
  ipp_t* request = Request(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", LocalUri("/jobs/" + std::to_string(job)));
  if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
    if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
      switch (ippGetInteger(state, 0)) {
        case IPP_JSTATE_PENDING:
          status.State = JobState::Pending;
          break;
        case IPP_JSTATE_HELD:
          status.State = JobState::Held;
          break;
        case IPP_JSTATE_PROCESSING:
          status.State = JobState::Processing;
          break;
        case IPP_JSTATE_STOPPED:
          status.State = JobState::Stopped;
          break;
        case IPP_JSTATE_CANCELED:
          status.State = JobState::Canceled;
          break;
        case IPP_JSTATE_ABORTED:
          status.State = JobState::Aborted;
          break;
        case IPP_JSTATE_COMPLETED:
          status.State = JobState::Completed;
          break;
        // A state code not listed above leaves State at its initial value.
        default:
          break;
      }
    }
    // ippGetString may return null, from which a std::string must not be assigned.
    if (ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
      jobMessage = ippGetString(message, 0, nullptr) ? ippGetString(message, 0, nullptr) : "";
    ippDelete(response);
  }
  // The printer's URI needs a real name, so the queue is resolved even when the caller passed "".
  const CupsQueueInfo info = CupsQueue(queue);
  if (!info.Exists) {
    status.Text = CupsStatusText(status);
    return status;
  }
  request = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", LocalUri("/printers/" + info.Name));
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
  // The count 3 must match the entries of kWanted; an attribute that is read below has to be
  // requested here.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
    if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      status.PrinterStopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
      printerMessage = ippGetString(message, 0, nullptr) ? ippGetString(message, 0, nullptr) : "";
    if (ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < ippGetCount(reasons); ++i) {
        const char* reason = ippGetString(reasons, i, nullptr);
        // "none" is the IPP keyword for having no reason and would only clutter the text. The
        // others are joined, as in "media-low, door-open".
        if (reason == nullptr || std::string(reason) == "none") continue;
        if (!status.Reasons.empty()) status.Reasons += ", ";
        status.Reasons += reason;
      }
    }
    ippDelete(response);
  }
  // Built only now because it reads State, PrinterStopped and Reasons, which the two responses
  // fill.
  status.Text = CupsStatusText(status);
  status.Message = jobMessage;
  // The printer often repeats the job's message, so equal texts are shown once; different ones are
  // joined with "; ".
  if (!printerMessage.empty() && printerMessage != jobMessage)
    status.Message += (status.Message.empty() ? "" : "; ") + printerMessage;
  return status;
}

bool CupsCancel(const std::string& queue, int job) {
  const CupsQueueInfo info = CupsQueue(queue);
  // Without a known queue the job is addressed by its number alone.
  return cupsCancelJob2(CUPS_HTTP_DEFAULT, info.Exists ? info.Name.c_str() : nullptr, job, 0) == IPP_STATUS_OK;
}

std::string CupsStatusText(const JobStatus& status) {
  // The names are indexed by the enum's value, so their order must follow that of JobState.
  static const char* const kNames[] = {"pending",  "held",    "processing", "stopped",
                                       "canceled", "aborted", "completed",  "unknown"};
  std::string text = kNames[static_cast<int>(status.State)];
  // The printer's condition no longer matters to a completed job and is left out.
  if (status.State == JobState::Completed) return text;
  if (status.PrinterStopped) text += " - printer stopped";
  // Reasons follow a colon after "printer stopped", else a dash, as in "processing - media-low".
  if (!status.Reasons.empty()) text += (status.PrinterStopped ? ": " : " - ") + status.Reasons;
  return text;
}

}  // namespace tvx::host
