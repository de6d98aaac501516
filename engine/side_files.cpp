/*
 * Writes and reads the 5-character header of Side One's file, and copies a side file to the
 * printer in pieces. PrintSideFile skips the header, passes the bytes through a RawPrinterDoor
 * into a PrinterSink, and ends the sink with Finish or Abandon depending on how the loop came out.
 */
#include "engine/side_files.h"

#include <algorithm>
#include <vector>

#include "printer/carrier.h"

namespace tvx {

std::string SheetCountField(int64_t sheets) {
  // The clamp keeps digits within 5 characters; a longer text would make the unsigned subtraction
  // below wrap round.
  std::string digits = std::to_string(std::clamp<int64_t>(sheets, 0, 99999));
  return std::string(kSheetCountFieldBytes - digits.size(), ' ') + digits;
}

std::string PartialPairField(int64_t pages) {
  std::string digits = std::to_string(std::clamp<int64_t>(pages, 0, 9999));
  return "P" + std::string(kSheetCountFieldBytes - 1 - digits.size(), ' ') + digits;
}

SheetCount ReadSheetCount(std::string_view header) {
  SheetCount c;
  if (header.size() == kSheetCountFieldBytes && header[0] == 'P') {
    const std::string_view rest = header.substr(1);
    const size_t first = rest.find_first_not_of(' ');
    const bool digits =
        first != std::string_view::npos && rest.substr(first).find_first_not_of("0123456789") == std::string_view::npos;
    if (digits) {
      c.Partial = true;
      for (char ch : rest.substr(first)) c.Pages = c.Pages * 10 + (ch - '0');
      // Two pages to a sheet, rounded up: "P  23" gives 23 pages and (23 + 1) / 2 = 12 sheets. A
      // "P" without clean digits after it falls through and is read as a plain header with Value
      // 0.
      c.Value = (c.Pages + 1) / 2;
      c.Text = std::to_string(c.Value);
      return c;
    }
  }
  const size_t first = header.find_first_not_of(' ');
  if (first != std::string_view::npos) c.Text = std::string(header.substr(first));
  for (char ch : c.Text) {
    if (ch < '0' || ch > '9') break;
    c.Value = c.Value * 10 + (ch - '0');
  }
  return c;
}

RunOutcome PrintSideFile(DocumentSource& file, Side side, PrinterLink& printer, EngineRunHost& host,
                         std::string& refusal) {
  constexpr int64_t kPiece = 512;
  std::vector<char> buffer(kPiece);
  int64_t offset = side == Side::One ? kSheetCountFieldBytes : 0;
  RunOutcome outcome = RunOutcome::Finished;
  // A side file's pages begin after its form feeds; the carriers of a
  // UTF-8 document's characters stop at the door.
  PrinterSink sink(printer, host, "\f", true);
  sink.NumberPages(SideNumber(side), 2);
  RawPrinterDoor door(sink);
  while (true) {
    if (!host.CheckPause()) {
      outcome = RunOutcome::Cancelled;
      break;
    }
    const int64_t n = file.Read(offset, buffer.data(), kPiece);
    if (n <= 0) {
      // The blank goes to the sink directly, and only when the door let nothing through.
      if (door.Flush() != SendStatus::Sent || (!door.Passed() && sink.Send(" ") != SendStatus::Sent))
        outcome = RunOutcome::Cancelled;
      break;
    }
    if (door.Send(std::string_view(buffer.data(), static_cast<size_t>(n))) != SendStatus::Sent) {
      outcome = RunOutcome::Cancelled;
      break;
    }
    offset += n;
  }
  if (outcome == RunOutcome::Finished) {
    if (sink.Finish() != SendStatus::Sent) outcome = RunOutcome::Cancelled;
  } else {
    sink.Abandon();
  }
  refusal = sink.Refusal();
  // A refusal outranks the outcome of the loop, which would otherwise report it as a cancelled
  // run.
  return refusal.empty() ? outcome : RunOutcome::Failed;
}

}  // namespace tvx
