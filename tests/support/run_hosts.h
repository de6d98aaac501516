#pragma once
// Stand-ins for whoever watches a print run, and the two sides the engine
// makes of a text, for the tests that compare what reached a printer, a file
// or the screen with them.
#include <string>
#include <vector>

#include "engine/duplex_run.h"

namespace tvx::test {

// Nobody pauses or cancels, and a printer error is not answered with OK.
struct QuietRunHost : EngineRunHost {
  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
};

// Keeps the figures of every refresh, and cancels at refresh number
// cancelAtRefresh (counted from 1; 0 never).
struct RecordingRunHost : QuietRunHost {
  bool RefreshStatus(const RunFigures& figures) override {
    refreshes.push_back(figures);
    return cancelAtRefresh != static_cast<int>(refreshes.size());
  }
  std::vector<RunFigures> refreshes;
  int cancelAtRefresh = 0;
};

struct RunSides {
  std::string one, two;
  RunResult result;
};

// The sides a print run makes of the document with these settings.
inline RunSides SidesOf(const SettingsRecord& settings, const std::string& document) {
  StringSource source(document);
  StringSink one, two;
  QuietRunHost host;
  const RunResult result =
      RunDocument(PrepareRun(settings), source, static_cast<int64_t>(document.size()), one, two, host, false);
  return {one.bytes, two.bytes, result};
}

}  // namespace tvx::test
