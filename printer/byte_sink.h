#pragma once
// The byte stream of one side, as a printer takes it: the engine writes its
// sides through it, to a port, a file or the virtual printer.
#include <string_view>

namespace tvx {

enum class SendStatus { Sent, Cancelled, Failed };

// One side's output stream.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual SendStatus Send(std::string_view text) = 0;
  // Pushes out anything held back; the status of the last write.
  virtual SendStatus Flush() { return SendStatus::Sent; }
  // A page of this side begins with the next byte; `restore` puts a printer
  // that lost its modes back into the ones the page starts in.
  virtual void PageStart(std::string_view restore) { (void)restore; }
  // Whether PageStart matters here (so a buffer in front must pass it on).
  virtual bool WantsPageStarts() const { return false; }
};

}  // namespace tvx
