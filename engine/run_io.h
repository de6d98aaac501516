#pragma once
// What a print run reads from and writes to, and how it talks to whoever
// watches it. The engine decides nothing about screens: the print commands
// implement PrintHost with windows, tarvenix-batch on the terminal, tests in
// memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tvx {

// How a run ends.
enum class RunOutcome {
  Finished,
  Cancelled,  // CANCEL in the pause or printer-error window
  Failed,     // a side file could not be made or written (see the message)
};

// The figures of the status window.
struct RunFigures {
  int64_t DocumentSize = 0;
  int64_t BytesProcessed = 0;
  int CurrentSide = 1;
  int64_t PageNumber = 1;
  bool Finished = false;  // set for the refresh after the last page
  int64_t SheetsUsed() const { return (PageNumber + 1) / 2; }
  // In double precision; an empty document counts as done.
  double PercentDone() const {
    return DocumentSize > 0 ? static_cast<double>(BytesProcessed) / static_cast<double>(DocumentSize) * 100.0 : 100.0;
  }
};

class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // At every block start and once after the last page: show the figures and
  // let the user pause; false when the pause was answered with CANCEL.
  virtual bool RefreshStatus(const RunFigures& figures) = 0;
  // Between the bytes of a side file: false when the user paused and cancelled.
  virtual bool CheckPause() = 0;
  // The printer refused data: true to resend from the first byte it did not
  // take (OK), false to cancel the run.
  virtual bool PrinterError() = 0;
};

// A document the run reads: random access, as an escape sequence makes the
// reader step back.
class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  // Bytes copied to dest, fewer than count at the end of the data.
  virtual int64_t Read(int64_t offset, char* dest, int64_t count) = 0;
  // The position in the file that an offset of the data stands for (they
  // differ for a document read through a conversion), for the figures.
  virtual int64_t FileOffset(int64_t offset) { return offset; }
};

enum class SendStatus { Sent, Cancelled, Failed };

// One side's output stream.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual SendStatus Send(std::string_view text) = 0;
  // Pushes out anything held back; the status of the last write.
  virtual SendStatus Flush() { return SendStatus::Sent; }
};

// A printer port: status -1 when every byte went, else the number of bytes
// the printer took before it refused one.
class PrinterLink {
 public:
  virtual ~PrinterLink() = default;
  virtual void Write(std::string_view data, int& status) = 0;
  virtual void Close() {}
  // Ends a cancelled side without waiting for the printer to take the rest.
  virtual void Abandon() { Close(); }
};

// --- Plain implementations -------------------------------------------------

class StringSource : public DocumentSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  int64_t Read(int64_t offset, char* dest, int64_t count) override;

 private:
  std::string data_;
};

class StringSink : public ByteSink {
 public:
  SendStatus Send(std::string_view text) override {
    bytes.append(text);
    return SendStatus::Sent;
  }
  std::string bytes;
};

// Analyze File: the stream goes nowhere.
class NullSink : public ByteSink {
 public:
  SendStatus Send(std::string_view) override { return SendStatus::Sent; }
};

// Sends to a printer and, while it refuses data, asks the host whether to
// resend the rest.
class PrinterSink : public ByteSink {
 public:
  PrinterSink(PrinterLink& link, PrintHost& host) : link_(link), host_(host) {}
  SendStatus Send(std::string_view text) override;

 private:
  PrinterLink& link_;
  PrintHost& host_;
};

// Gathers small writes into larger ones for a slower sink behind it.
class BufferedSink : public ByteSink {
 public:
  explicit BufferedSink(ByteSink& target, size_t capacity = 64 * 1024) : target_(target), capacity_(capacity) {}
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;

 private:
  ByteSink& target_;
  size_t capacity_;
  std::string held_;
};

}  // namespace tvx
