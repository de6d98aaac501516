#pragma once
// The side files SIDE1.PRN (a 5-character sheet count, then the Side One
// stream) and SIDE2.PRN (the Side Two stream), and printing one of them.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run_io.h"

namespace tvx {

constexpr int kSheetCountFieldBytes = 5;

// The header: the count right-aligned in 5 characters. A count that does
// not fit shows 99999, so the header never grows into the stream.
std::string SheetCountField(int64_t sheets);

// The header of a pair whose run was cancelled part way: "P" and the pages
// begun, right-aligned in 4 characters ("P  23"; at most 9999).
std::string PartialPairField(int64_t pages);

struct SheetCount {
  std::string Text;      // the header without its leading blanks
  int Value = 0;         // the number its leading digits form, 0 when none
  bool Partial = false;  // a cancelled run's pair: Pages begun, Value sheets
  int Pages = 0;
};
// A partial pair's header gives its pages and the sheets they need, as
// text and value; any other header is read as a sheet count.
SheetCount ReadSheetCount(std::string_view header);

// Sends a side file to the printer unchanged, from offset 5 for side 1 and 0
// for side 2, checking for a pause between pieces. At least one byte is
// always sent: a file with nothing to print sends one blank. Closes the port
// at the end (a spooler then prints the job). Failed when the destination
// refused the connection; refusal then says why.
RunOutcome PrintSideFile(DocumentSource& file, Side side, PrinterLink& printer, EngineRunHost& host,
                         std::string& refusal);

}  // namespace tvx
