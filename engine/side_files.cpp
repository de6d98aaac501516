#include "engine/side_files.h"

#include <algorithm>
#include <vector>

namespace tvx {

std::string SheetCountField(int64_t sheets) {
  std::string digits = std::to_string(std::clamp<int64_t>(sheets, 0, 99999));
  return std::string(kSheetCountFieldBytes - digits.size(), ' ') + digits;
}

SheetCount ReadSheetCount(std::string_view header) {
  SheetCount c;
  const size_t first = header.find_first_not_of(' ');
  if (first != std::string_view::npos) c.Text = std::string(header.substr(first));
  for (char ch : c.Text) {
    if (ch < '0' || ch > '9') break;
    c.Value = c.Value * 10 + (ch - '0');
  }
  return c;
}

RunOutcome PrintSideFile(DocumentSource& file, int side, PrinterLink& printer, PrintHost& host) {
  constexpr int64_t kPiece = 512;
  std::vector<char> buffer(kPiece);
  int64_t offset = side == 1 ? kSheetCountFieldBytes : 0;
  bool sentAny = false;
  RunOutcome outcome = RunOutcome::Finished;
  PrinterSink sink(printer, host);
  while (true) {
    if (!host.CheckPause()) {
      outcome = RunOutcome::Cancelled;
      break;
    }
    const int64_t n = file.Read(offset, buffer.data(), kPiece);
    if (n <= 0) {
      if (!sentAny && sink.Send(" ") != SendStatus::Sent) outcome = RunOutcome::Cancelled;
      break;
    }
    if (sink.Send(std::string_view(buffer.data(), static_cast<size_t>(n))) != SendStatus::Sent) {
      outcome = RunOutcome::Cancelled;
      break;
    }
    sentAny = true;
    offset += n;
  }
  if (outcome == RunOutcome::Finished) {
    printer.Close();
  } else {
    printer.Abandon();
  }
  return outcome;
}

}  // namespace tvx
