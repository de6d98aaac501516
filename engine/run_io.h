#pragma once
// What a print run reads from and writes to, and how it talks to whoever
// watches it. The engine decides nothing about screens: the print commands
// implement EngineRunHost with windows, tarvenix-batch on the terminal, tests in
// memory.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/side.h"
#include "printer/byte_sink.h"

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
  Side CurrentSide = Side::One;
  int64_t PageNumber = 1;
  bool Finished = false;  // set for the refresh after the last page
  // Page lengths beyond its page that a line taller than a page took, per
  // side (SideIndex): they are sheets too.
  int64_t RunOnPages[2] = {0, 0};
  int64_t SheetsUsed() const { return std::max((PageNumber + 1) / 2 + RunOnPages[0], PageNumber / 2 + RunOnPages[1]); }
  // In double precision; an empty document counts as done.
  double PercentDone() const {
    return DocumentSize > 0 ? static_cast<double>(BytesProcessed) / static_cast<double>(DocumentSize) * 100.0 : 100.0;
  }
};

// A connection to the printer was lost part way through a side. Pages are
// the document's page numbers; those of one side go up by Step.
struct LostPages {
  int64_t FirstMissing = 0;  // the first page that may not have printed whole
  int64_t LastMissing = 0;   // the last page any byte of which reached the printer
  int64_t Estimate = 0;      // the last page certainly printed whole (0: none): the default answer
  int64_t Earliest = 0;      // the earliest answer the run can resume after (0: the side's start)
  int64_t Latest = 0;        // the latest answer: the page before the last one begun
  int64_t First = 1;         // the side's first page
  int64_t Step = 2;
  // The answer as a page of this side, within what the run can resume after.
  int64_t Clamp(int64_t lastWhole) const;
  // Sheets are counted from the side's first page (page 1 or 2 is on sheet 1).
  int64_t SheetOf(int64_t page) const { return Step == 2 ? (page + 1) / 2 : page; }
};

// After the user said which page came out last whole: the pages printed
// after it go again, so their sheets must come out of the output first.
// "" when nothing after that page can have printed.
std::string TakeOutSheetsText(const LostPages& lost, int64_t lastWhole);
// "Pages 117 to 123 may not have printed." (or "Page 117 may not ...")
std::string MissingPagesText(const LostPages& lost);

class EngineRunHost {
 public:
  virtual ~EngineRunHost() = default;
  // At every block start and once after the last page: show the figures and
  // let the user pause; false when the pause was answered with CANCEL.
  virtual bool RefreshStatus(const RunFigures& figures) = 0;
  // Between the bytes of a side file: false when the user paused and cancelled.
  virtual bool CheckPause() = 0;
  // The printer refused data: true to resend from the first byte it did not
  // take (OK), false to cancel the run.
  virtual bool PrinterError() = 0;
  // The whole side was handed over and the run waits for the printer to
  // say it has finished it: waiting true as the wait begins (show it; false
  // cancels the side), false once it is over (take it away).
  virtual bool WaitingForPrinter(bool waiting) {
    (void)waiting;
    return true;
  }
  // The printer has not finished the side within the time-out, although it
  // holds it: true to wait again, false to cancel.
  virtual bool PrinterUnfinished() { return PrinterError(); }
  // The connection was lost: the last page that came out whole (the user's
  // answer; lost.Estimate unless the user knows better), or -1 to cancel.
  // Printing resumes at the page after it on a fresh sheet.
  virtual int64_t ConnectionLost(const LostPages& lost) { return PrinterError() ? lost.Estimate : -1; }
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
  // The data from offset on as the source holds it, at least `wanted` bytes
  // of it (fewer only where the data ends), valid until the next call; empty
  // when the source would have to copy them together: then Read them.
  virtual std::string_view Peek(int64_t /*offset*/, int64_t /*wanted*/) { return {}; }
  // Whether the data holds carriers of characters CP437 lacks (engine/carrier.h).
  virtual bool CarriesCharacters() const { return false; }
};

// A printer port: status -1 when every byte went, else the number of bytes
// the printer took before it refused one.
class PrinterLink {
 public:
  virtual ~PrinterLink() = default;
  virtual void Write(std::string_view data, int& status) = 0;
  // After a Write or Close that failed: true when the connection to the
  // printer was lost, and then `certain` is how many bytes of the port's
  // current opening the printer certainly received; the next Write opens
  // it anew.
  virtual bool Lost(int64_t& certain) {
    certain = 0;
    return false;
  }
  // Of the bytes written since the port was opened, how many the printer
  // certainly has (-1: all of them).
  virtual int64_t Certain() { return -1; }
  // After a Write that took nothing: why the port could not be opened when
  // its destination refused the connection or cannot be reached ("" for a
  // printer that stops taking data). Clears the report.
  virtual std::string Refusal() { return {}; }
  // Ends the side: true once the printer has it all. false when the
  // connection was lost (Lost tells so) or the printer has not finished it
  // within the time-out; Close may then be called again to wait on.
  virtual bool Close() { return true; }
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

// Sends one side to a printer. While the printer refuses data it asks the
// host whether to resend what the printer did not take. A lost connection
// is asked about too, but the bytes it took with it are unknown: the host
// is told which pages may be missing and answers with the last page that
// came out whole (by default the last one certainly received); the side is
// sent again from the page after it, after a form feed and the codes that
// put the printer in that page's modes. The form feed is left out only
// while the printer has taken nothing of the side. The bytes since the
// first page that may be needed again are kept for it.
class PrinterSink : public ByteSink {
 public:
  // formFeed ejects a partly printed sheet before a page is sent again.
  // findPages: pages start after each form feed byte of the stream (a side
  // file), else where PageStart says.
  PrinterSink(PrinterLink& link, EngineRunHost& host, std::string formFeed = "\f", bool findPages = false)
      : link_(link), host_(host), formFeed_(std::move(formFeed)), findPages_(findPages) {}
  SendStatus Send(std::string_view text) override;
  void PageStart(std::string_view restore) override;
  bool WantsPageStarts() const override { return true; }
  // The document page number of the side's first page, and the step to the
  // next (1 and 2 for Side One, 2 and 2 for Side Two).
  void NumberPages(int64_t first, int64_t step) {
    firstPage_ = first;
    pageStep_ = step;
  }
  // Closes the side; a connection lost at its very end is asked about and
  // resent like any other.
  SendStatus Finish();
  // The side was cancelled: closes it without waiting.
  void Abandon() { link_.Abandon(); }
  // Why Send or Finish failed: the destination refused the connection or
  // cannot be reached (no Printer ERROR window: OK would not help).
  const std::string& Refusal() const { return refusal_; }

  // At most this much of the side is kept for a resend.
  static constexpr size_t kMaxKept = size_t{64} << 20;

 private:
  struct Mark {
    int64_t Offset;  // in the side's stream
    std::string Restore;
  };
  // Writes `prefix` and the stream from `from` to its end, asking the host
  // at each failure. Cancelled when the user gave up.
  SendStatus Deliver(int64_t from, std::string prefix);
  // After a loss: asks the host and gives the stream offset the new opening
  // starts from and the bytes to send before it; -1 when the user cancelled.
  int64_t Restart(int64_t certain, std::string& prefix);
  LostPages Pages(int64_t certain) const;
  // The mark of the last page that began at or before a stream offset.
  size_t MarkAt(int64_t offset) const;
  int64_t PageOf(size_t mark) const { return firstPage_ + pageStep_ * (firstMark_ + static_cast<int64_t>(mark)); }
  // Forgets what the printer certainly has, up to the page it is in.
  void Forget(int64_t certain);

  std::string refusal_;
  PrinterLink& link_;
  EngineRunHost& host_;
  std::string formFeed_;
  bool findPages_;
  std::string kept_;  // the stream from keptStart_ on
  int64_t keptStart_ = 0;
  int64_t end_ = 0;  // stream bytes handed in
  std::vector<Mark> marks_{{0, ""}};
  int64_t firstMark_ = 0;  // the side's page index of marks_[0]
  int64_t firstPage_ = 1, pageStep_ = 1;
  int64_t sentEnd_ = 0;       // stream bytes handed to the printer
  bool printerTook_ = false;  // the printer took a byte of this side
  // The port's current opening: its first stream byte and the bytes sent
  // before it (a restart's form feed and codes).
  int64_t openingStart_ = 0;
  int64_t openingPrefix_ = 0;
};

// Gathers small writes into larger ones for a slower sink behind it.
class BufferedSink : public ByteSink {
 public:
  explicit BufferedSink(ByteSink& target, size_t capacity = size_t{64} * 1024) : target_(target), capacity_(capacity) {
    held_.reserve(capacity);
  }
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;
  void PageStart(std::string_view restore) override;
  bool WantsPageStarts() const override { return target_.WantsPageStarts(); }

 private:
  ByteSink& target_;
  size_t capacity_;
  std::string held_;
  SendStatus pendingStatus_ = SendStatus::Sent;  // of a write made for a page mark
};

}  // namespace tvx
