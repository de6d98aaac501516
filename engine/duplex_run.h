#pragma once
// One pass over a document that builds both sides at once: the bytes are
// classified, tabs expanded, lines wrapped when reformatting, printer codes
// kept, translated or removed, and every finished line goes with its margin
// to the side of the current page. Odd pages go to Side One, even pages to
// Side Two.
#include <cstdint>
#include <string>

#include "engine/geometry.h"
#include "engine/run_io.h"
#include "printer/code_set.h"
#include "settings/print_mode.h"
#include "settings/settings_record.h"

namespace tvx {

// What becomes of printer codes found in the document. A record with
// RemoveCodes off and TranslateCodes on keeps the codes as they are.
enum class FilterMode { AsIs, Remove, Translate };
FilterMode FilterModeOf(const SettingsRecord& settings);

// Everything a run fixes before its first byte.
struct RunSetup {
  SettingsRecord Settings;
  PrinterCodeSet Codes;
  PageGeometry Geometry;
  std::string Pitch;    // PitchCode
  std::string Spacing;  // SpacingCode
  FilterMode Filter = FilterMode::AsIs;

  // A Custom printer without a code for the chosen pitch (10 needs none).
  bool MissingPitchCode() const { return Pitch.empty() && Settings.PitchCpi != 10; }
};

RunSetup PrepareRun(const SettingsRecord& settings);

// The codes that put a printer that lost its modes back into those a page
// starts in: the run's pitch and spacing, and bold when it was on (every
// line restores the other attributes). A page sent again after a lost
// connection and the first page of a reprint begin with them.
std::string PageModeCodes(const RunSetup& setup, bool bold);
// What ends each side: the printer back in its power-on modes.
std::string ClosingCodes(const PrinterCodeSet& codes);

struct RunResult {
  RunOutcome Outcome = RunOutcome::Finished;
  RunFigures Figures;
  // The document ended before its size (it shrank while it was read): the
  // run stopped there with the outcome Failed.
  bool DocumentEnded = false;
  int64_t SheetCount() const { return Figures.SheetsUsed(); }
};

// How far past an escape byte the run reads a sequence: no more of one
// reaches a side.
constexpr int kEscapeLookahead = 66;

// Lines longer than this are sent in pieces so that memory stays bounded;
// their line-start codes then reflect the attributes at the first piece.
constexpr size_t kLineFlushBytes = size_t{1} << 20;

// Runs the document (exactly documentSize bytes of it) through both sides; a
// source that ends sooner fails the run (DocumentEnded). analyzeOnly skips the closing of the
// streams, as nothing is sent anyway. Ends with the refresh of the finished
// figures unless the run was cancelled or failed; both sinks are flushed.
RunResult RunDocument(const RunSetup& setup, DocumentSource& source, int64_t documentSize, ByteSink& side1,
                      ByteSink& side2, EngineRunHost& host, bool analyzeOnly);

}  // namespace tvx
