#pragma once
// A print command's run over the file services, from opening the side files
// to deleting them: Print to Printer, Print to Two Files, Analyze File, Print
// from Two Previously created Files and Print copy of Manual. The windows
// before the run (page layout, code filter, the first paper instruction, the
// custom printer check) and the completion wait after it belong to the
// caller; the engine asks its EngineJobHost for everything the user decides.
#include <cstdint>
#include <string>

#include "engine/duplex_run.h"
#include "engine/paper_texts.h"
#include "engine/sheet_range.h"
#include "engine/side_files.h"
#include "engine/utf8_document.h"
#include "settings/paper_path.h"

namespace tvx {

class FileServices;

// A side's job at a spooler, as the host shows it while it prints.
struct JobProgress {
  bool Completed = false;
  bool Ended = false;  // canceled or aborted, or gone from the spooler
  std::string Text;    // "processing", "pending - printer stopped: paused", ...
  // What the spooler says about the job and the printer, as it says it
  // ("Filter failed", an administrator's reason for a stop); "" for nothing.
  std::string Message;
};

class JobWatch {
 public:
  virtual ~JobWatch() = default;
  virtual const std::string& Title() const = 0;  // "LETTER.TXT - Side One"
  virtual JobProgress Poll() = 0;
  virtual void Cancel() = 0;
  // After the job ended without printing: sends the side again as a new
  // job, followed from then on. False when it cannot be sent.
  virtual bool Resend() { return false; }
  // Whether Resend can send it (a rendered side's file is kept; a raw
  // side's bytes went straight to the queue).
  virtual bool CanResend() const { return false; }
};

class EngineJobHost : public EngineRunHost {
 public:
  // The side files are made and the document is open: the last word before
  // the run (the Print to Two Files window). false abandons the run.
  virtual bool BeforeRun(PrintMode mode) = 0;
  // The Custom printer has no code for the chosen pitch (Printer Setup Error
  // window, then Printer Setup). true when the user set the printer up
  // again: settings then holds the printer fields as Printer Setup left
  // them (kind, port, carriage width, paper width, custom codes) and the
  // check is made again; false abandons the run. Callers that make this
  // check themselves before the job keep the default.
  virtual bool ResolvePitchCode(SettingsRecord& settings) {
    (void)settings;
    return false;
  }
  // Before a side file goes to the printer: the Print Side One (with the
  // sheet count of SIDE1.PRN) or Print Side Two instruction. false: CANCEL.
  virtual bool ConfirmSide(Side side, const SheetCount& count) = 0;
  // Before the fronts of a rendered job go to the printer, once they are
  // laid out: how many sheets to load. false: CANCEL.
  virtual bool ConfirmFronts(const PaperText& text) {
    (void)text;
    return true;
  }
  // Before the backs of a rendered job: the reinsertion text for cut-sheet
  // printers. false: CANCEL.
  virtual bool ConfirmBacks(const PaperText& text) {
    (void)text;
    return ConfirmSide(Side::Two, SheetCount{});
  }
  // The backs of a rendered job were printed: how the stack lies and how it
  // comes to reading order.
  virtual void ShowFinishedStack(const PaperText& text) { (void)text; }
  // The last word before a PDF document's Print to Two Files writes
  // SIDE1.PDF and SIDE2.PDF. false abandons the run.
  virtual bool BeforePdfFiles(const PaperText& text) {
    (void)text;
    return BeforeRun(PrintToFiles);
  }
  // A side went to a spooler as a job: poll it until it is completed
  // (true). false when the user cancelled it (the host calls Cancel) or it
  // ended without printing.
  virtual bool FollowJob(JobWatch& job) {
    (void)job;
    return true;
  }
};

struct JobRequest {
  PrintMode Mode = AnalyzeOnly;
  std::string DocumentPath;   // DOS path of the document (EntryDocumentPath), or its host path
  int64_t DocumentSize = 0;   // the size of the list entry (EntryDocumentSize)
  std::string SideDirectory;  // where SIDE1.PRN and SIDE2.PRN live (ProgramLocations::SideFiles)
  DocumentEncoding Encoding = DocumentEncoding::Auto;  // the manual is always CP437
  // The paper path stored for the port; the destination's options override it.
  PaperPath Path;
  // Print to Printer and Print Side Files: only these sheets, fronts then
  // backs (a reprint).
  SheetRange Sheets;
};

struct JobResult {
  RunOutcome Outcome = RunOutcome::Finished;
  RunFigures Figures;
  int64_t Sheets = 0;
  std::string Message;         // what failed, for the user, when Outcome is Failed
  bool RunBegan = false;       // the document was opened and output began
  bool SheetsOutside = false;  // Print Side Files: the sheets asked for are not all in the pair
};

std::string SideFileName(const std::string& directory, Side side);  // DIR\SIDEn.PRN, or DIR/SIDEn.PRN
// The document's own name, for the printer jobs' titles: the last part of
// its DOS path, or of its host path.
std::string DocumentName(const std::string& documentPath);

// settings: the record as the run starts (for Print copy of Manual the
// user's record; the fixed layout is applied here). In order: the side
// files are made, BeforeRun, the custom pitch check, the document is
// opened and run, Side Two printed after a printer run; then the closing
// steps (sheet count, side files deleted after a printer run) always run.
// Print to Two Files writes SIDE1.NEW and SIDE2.NEW and renames them into
// place only once the run has finished or was cancelled after it began
// (SIDE1.PRN then holds PartialPairField); a run that was abandoned
// before, failed or was killed leaves the earlier pair as it was.
// What stops a printer run before anything is made or asked (no printer on
// the port, a destination that cannot be one, a queue that does not exist
// or a spooler that cannot be reached); "" when the port can print. The
// run checks it itself; a caller that asks for paper first checks before.
std::string PrinterProblem(FileServices& files, const SettingsRecord& settings);

// For a reprint of a text document: a first sheet the document, laid out
// with these settings, does not have ("NAME: there is no sheet N: it has M
// sheets"), found before any paper is asked for or byte sent; ""
// when the range fits, or when the document cannot be counted (the run then
// says why).
std::string SheetRangeProblem(FileServices& files, const SettingsRecord& settings, const JobRequest& request);

JobResult RunEngineJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                       const JobRequest& request);

// What Print copy of Manual needs for the manual at manualPath, laid out as
// that run lays it out: its pages, the sheets they take, and the sheets with
// the blank one a pull tractor takes before the first page and after the
// last. All 0 when the manual cannot be read.
struct ManualFigures {
  int64_t Pages = 0;
  int64_t Sheets = 0;
  int64_t TractorSheets = 0;
};
ManualFigures CountManualPages(FileServices& files, const SettingsRecord& settings, const std::string& manualPath);

}  // namespace tvx
