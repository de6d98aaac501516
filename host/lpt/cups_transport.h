#pragma once
#include <string>

#include "host/lpt/transport.h"

namespace tvx::host {

// cups:QUEUE (cups: for the default destination): each opening starts a
// raw job, the bytes stream into it, and closing finishes the job so the
// spooler prints it.
class CupsTransport : public PrinterTransport {
 public:
  explicit CupsTransport(std::string queue) : queue_(std::move(queue)) {}
  ~CupsTransport() override;
  int Open(double timeoutSeconds) override;
  int Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) override;
  int Close(double timeoutSeconds) override;
  // The spooler prints a job only once it is complete: until then nothing
  // of it is certain, and a job that fails loses all of it.
  uint64_t CertainBytes() const override { return finished_ ? UINT64_MAX : 0; }
  std::string Refusal() const override { return refusal_; }
  int FinishedJob(std::string& queue) const override {
    queue = destName_;
    return finished_ ? finishedJob_ : 0;
  }

 private:
  std::string queue_;
  std::string refusal_;
  bool finished_ = false;
  std::string destName_;  // the queue the job went to
  int job_ = 0;
  int finishedJob_ = 0;  // the job the last closing finished
};

// True when the spooler has a default destination.
bool CupsHasDefaultDestination();

}  // namespace tvx::host
