#pragma once
// The paper path test sheet: one sheet of paper finds out how a cut-sheet
// printer stacks its sheets, which side of the paper in its tray it prints
// and whether the backs come out upside down. The front prints, the user
// says which way up it came out and puts it back as the screen says, the
// back prints, and two questions about it settle the path.
#include <string>

#include "engine/print_job.h"
#include "settings/paper_path.h"

namespace tvx {

class FileServices;

// What the test asks of the user; the run's other questions are answered
// as a test sheet needs (no pause, no printer error window for pages).
class TestSheetHost : public EngineJobHost {
 public:
  // A question answered YES or NO; false when the user leaves the test.
  virtual bool Ask(const PaperText& question, bool& yes) = 0;
  // An instruction answered OK or CANCEL; false for CANCEL.
  virtual bool Instruct(const PaperText& text) = 0;

  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
  bool BeforeRun(PrintMode) override { return true; }
  bool ConfirmSide(Side, const SheetCount&) override { return true; }
  bool ConfirmFronts(const PaperText&) override { return true; }
  bool ConfirmBacks(const PaperText&) override { return true; }
};

// The answers about a test sheet printed for the path `tried`.
struct TestSheetAnswers {
  bool CameOutPrintedSideUp = false;
  bool BackOnBlankSide = true;  // false: it printed over the front
  bool BackUpsideDown = false;  // turned over as a book's page
};
// The path the answers show. When the back missed the blank side, the
// printer prints the other side of the paper: the test is run again with
// the path returned (its rotation not known yet).
PaperPath PathFromAnswers(const PaperPath& tried, const TestSheetAnswers& answers);

// The test sheet's two pages, as documents (CP437 text, CR LF lines).
std::string TestSheetFront();
std::string TestSheetBack();

struct TestSheetResult {
  RunOutcome Outcome = RunOutcome::Finished;
  PaperPath Path;       // the path found (Finished)
  std::string Message;  // why not (Failed)
};

// Runs the test on the port of settings, starting from the stored path
// (the destination's options over it). Only ports that take rendered pages
// can run it.
TestSheetResult RunTestSheet(FileServices& files, TestSheetHost& host, const SettingsRecord& settings,
                             const PaperPath& stored);

}  // namespace tvx
