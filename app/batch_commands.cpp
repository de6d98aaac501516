/*
 * Runs the tarvenix-batch commands on a prepared BatchRun and turns each outcome into an exit
 * status, with results on stdout and problems on stderr. The kCommands table ties a command's name
 * to the arguments and options it accepts and to the function that runs it; the command line
 * parser reads the same table through FindBatchCommand. The analyze, files, print and sides
 * commands go through RunJob and, unless an earlier test returns first, end in Finish. Paths in
 * engine messages pass through run.Paths.Given, which puts back the names the user typed.
 */
#include "app/batch_commands.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "app/json_writer.h"
#include "engine/paper_texts.h"
#include "engine/pdf_job.h"
#include "engine/preview.h"
#include "engine/side_printer.h"
#include "engine/test_sheet.h"

namespace tvx {

// Returns the status as well as printing, so a command can leave with "return Fail(...)".
int Fail(const std::string& message) {
  std::cerr << "tarvenix-batch: " << message << "\n";
  return kExitFailed;
}

namespace {

// A status of its own (3) lets a script tell a cancelled run from a failed one.
int Cancelled() {
  std::cerr << "tarvenix-batch: cancelled\n";
  return kExitCancelled;
}

// Anything but Failed and Cancelled counts as success here, so a command with a further reason to
// fail has to test it before calling this.
int Finish(const JobResult& result, const GivenNames& given) {
  if (result.Outcome == RunOutcome::Failed) return Fail(given.In(result.Message));
  if (result.Outcome == RunOutcome::Cancelled) return Cancelled();
  return kExitOk;
}

// The words bring their own leading space. Only 1 takes the singular: 0 gives "0 pages", 1 gives
// "1 page".
std::string Counted(int64_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

// "read" is false when no record was taken from the file, which means the values started from the
// defaults.
JsonObject SettingsJson(const BatchRun& run) {
  const SettingsRecord& r = run.Loaded.Record;
  JsonObject margins;
  margins.Number("inside", r.InsideMarginChars)
      .Number("outside", r.OutsideMarginChars)
      .Number("top", r.TopMarginLines)
      .Number("bottom", r.BottomMarginLines);
  JsonObject s;
  s.Text("file", run.Source.Shown)
      .Flag("read", run.Source.Read)
      .Text("paper", PaperName(r.PaperSizeRow))
      .Number("paper_width_hundredths", r.PaperWidthHundredths)
      .Number("paper_height_hundredths", r.PaperHeightHundredths)
      .Number("pitch", r.PitchCpi)
      .Number("lines_per_inch", r.LinesPerInch)
      .Object("margins", margins)
      .Flag("reformat", FlagOn(r.ReformatDocument))
      .Flag("page_numbers", FlagOn(r.AutoPageNumbers))
      .Text("printer", PrinterName(r.PrinterKind))
      .Number("carriage", r.CarriageWidthChars)
      .Text("codes", CodesName(r))
      .Text("port", "LPT" + std::to_string(r.PrinterPort));
  return s;
}

// The figures of a finished run, as the status window shows them.
JsonObject FiguresJson(const BatchRun& run, const RunFigures& f, int64_t sheets) {
  // PageNumber serves both as the page last worked on and as the page count. Side one gets the
  // extra page of an odd count: 5 pages give (5 + 1) / 2 = 3 for side one and 5 / 2 = 2 for side
  // two. The sheets come from the caller, because analyze takes them from the figures while files
  // and print take the job's own count.
  JsonObject o;
  o.Text("command", run.Options.Command)
      .Text("file", run.Options.File)
      .Number("bytes", f.DocumentSize)
      .Number("bytes_processed", f.BytesProcessed)
      .Decimal("percent_done", f.PercentDone(), 1)
      .Number("elapsed_seconds", run.Host.ElapsedSeconds())
      .Number("side", SideNumber(f.CurrentSide))
      .Number("page", f.PageNumber)
      .Number("pages", f.PageNumber)
      .Number("side_one_pages", (f.PageNumber + 1) / 2)
      .Number("side_two_pages", f.PageNumber / 2)
      .Number("sheets", sheets);
  return o;
}

// The object is taken by value, so the settings are added to a copy and the caller's object stays
// as it was built.
void PrintJson(const BatchRun& run, JsonObject o) {
  o.Object("settings", SettingsJson(run));
  std::cout << o.Str() << "\n";
}

void PrintFigures(const RunFigures& f, int elapsedSeconds) {
  std::cout << "File Size: " << WithThousands(f.DocumentSize) << " bytes\n"
            << "Bytes Processed: " << WithThousands(f.BytesProcessed) << " bytes\n"
            << "Percent Done: " << PercentText(f) << "%\n"
            << "Elapsed Time: " << ClockText(elapsedSeconds) << "\n"
            << "Working on Side: " << SideNumber(f.CurrentSide) << "\n"
            << "Working on Page: " << f.PageNumber << "\n"
            << "Sheets of Paper Used: " << f.SheetsUsed() << "\n";
}

// A PDF document, or for sides a PDF pair: a job of pages.
bool PagesJob(BatchRun& run) {
  // An empty DocumentPath means the run has no document of its own; the side directory is then
  // looked at instead.
  return run.Request.DocumentPath.empty() ? HasPdfPair(run.Files, run.Request.SideDirectory)
                                          : IsPdfDocument(run.Files, run.Request.DocumentPath);
}

// Copies the sheet range for every mode. For analyze and files it is the whole range, as
// CheckCommand refuses a narrower one with those commands.
JobResult RunJob(BatchRun& run, PrintMode mode) {
  run.Request.Mode = mode;
  run.Request.Sheets = run.Options.Sheets;
  return RunEngineJob(run.Files, run.Host, run.Loaded.Record, run.Request);
}

int RunAnalyze(BatchRun& run) {
  const JobResult r = RunJob(run, AnalyzeOnly);
  // Figures are printed for a finished run alone, so a script reading stdout gets nothing from a
  // failed or cancelled one.
  if (r.Outcome == RunOutcome::Finished) {
    if (run.Options.Json)
      PrintJson(run, FiguresJson(run, r.Figures, r.Figures.SheetsUsed()));
    else
      PrintFigures(r.Figures, run.Host.ElapsedSeconds());
  }
  return Finish(r, run.Paths.Given);
}

int RunPreviewCommand(BatchRun& run) {
  const std::string& out = run.Options.Output;
  const std::string pdfPath = AbsoluteHostPath(out);
  // Registers the absolute path so that a message naming it shows OUT.pdf as it was typed.
  run.Paths.Given.Add(pdfPath, out);
  // A PDF document takes its own route, and only that route passes the sheet range on.
  if (PagesJob(run)) {
    int64_t pages = 0, sheets = 0;
    const std::string error =
        PreviewPdf(run.Files, run.Loaded.Record, run.Request.DocumentPath, run.Options.Sheets, pdfPath, pages, sheets);
    if (!error.empty()) return Fail(run.Paths.Given.In(error));
    std::cout << out << ": " << Counted(pages, " page", " pages") << " on " << Counted(sheets, " sheet", " sheets")
              << " of paper.\n";
    return kExitOk;
  }
  const PreviewResult r =
      RunPreview(run.Files, run.Host, run.Loaded.Record, run.Request.DocumentPath, run.Request.DocumentSize, pdfPath);
  // Failure and cancellation are dealt with first, so the test for zero pages speaks only of a run
  // that came to its end.
  if (r.Outcome == RunOutcome::Failed) return Fail(run.Paths.Given.In(r.Message));
  if (r.Outcome == RunOutcome::Cancelled) return Cancelled();
  // A PDF file holds at least one page, and saying "0 pages" with a status
  // of success would leave a script reading an older file of that name.
  if (r.Pages == 0)
    return Fail(run.Options.File + " prints no page: " + out + " is not written (Analyze File counts " +
                Counted(r.CountedSheets, " sheet", " sheets") + ")");
  if (run.Options.Json) {
    JsonObject o;
    o.Text("command", "preview")
        .Text("file", run.Options.File)
        .Text("output", out)
        .Number("bytes", run.Request.DocumentSize)
        .Number("pages", r.Pages)
        .Number("side_one_pages", (r.Pages + 1) / 2)
        .Number("side_two_pages", r.Pages / 2)
        .Number("sheets", r.Sheets);
    PrintJson(run, o);
    return kExitOk;
  }
  // The sentence is built in pieces and closed by the last one. With 4 pages on 2 sheets, 5 pages
  // begun and 3 sheets counted, it goes on "; page 5 is begun but stays empty, so Analyze File
  // counts 3 sheets".
  std::cout << out << ": " << Counted(r.Pages, " page", " pages") << " on " << Counted(r.Sheets, " sheet", " sheets")
            << " of paper";
  if (r.CountedSheets != r.Sheets)
    std::cout << "; page " << r.PagesBegun << " is begun but stays empty, so Analyze File counts "
              << Counted(r.CountedSheets, " sheet", " sheets");
  std::cout << ".\n";
  return kExitOk;
}

int RunFiles(BatchRun& run) {
  const JobResult r = RunJob(run, PrintToFiles);
  if (r.Outcome == RunOutcome::Finished && run.Options.Json) {
    PrintJson(run,
              FiguresJson(run, r.Figures, r.Sheets).Text("side_files", run.Files.HostPath(run.Request.SideDirectory)));
  } else if (r.Outcome == RunOutcome::Finished) {
    // The kind of the document decides which pair of names is shown; the page count is of pages
    // begun, which can include one that stayed empty.
    std::cout << (PagesJob(run) ? "SIDE1.PDF and SIDE2.PDF written in " : "SIDE1.PRN and SIDE2.PRN written in ")
              << run.Files.HostPath(run.Request.SideDirectory) << ": "
              << Counted(r.Figures.PageNumber, " page", " pages") << " begun, "
              << Counted(r.Sheets, " sheet", " sheets") << " of paper.\n";
  }
  return Finish(r, run.Paths.Given);
}

int RunPrint(BatchRun& run) {
  // Paper is asked for only when there is a printer to print on.
  if (std::string problem = PrinterProblem(run.Files, run.Loaded.Record); !problem.empty())
    return Fail(run.Paths.Given.In(problem));
  // SheetRangeProblem gets the range only through the request, so it has to be set here, ahead of
  // RunJob, which sets the same value again.
  run.Request.Sheets = run.Options.Sheets;
  if (std::string problem = SheetRangeProblem(run.Files, run.Loaded.Record, run.Request); !problem.empty())
    return Fail(problem);
  // A PDF document's job, and a rendered run, ask for the paper once the fronts
  // are laid out.
  if (!PagesJob(run) && !PortRendersPages(run.Files, run.Loaded.Record.PrinterPort) &&
      !run.Host.Instruct(PrintSideOneText(), "Press Enter to print Side One, or type C and Enter to cancel:"))
    return Cancelled();
  const JobResult r = RunJob(run, PrintToPrinter);
  const SheetRange& sheets = run.Options.Sheets;
  // A range that starts past the end finishes without printing, and must not report success:
  // --sheets 5-6 on a job of 3 sheets has First 5 > 3 and fails. A range that merely ends past it,
  // such as 2-9, passes this test. It stands before the JSON output so that no figures are printed
  // for such a run.
  if (r.Outcome == RunOutcome::Finished && !sheets.All() && sheets.First > r.Sheets)
    return Fail(run.Options.File + " has " + Counted(r.Sheets, " sheet", " sheets") + ": nothing was printed");
  if (r.Outcome == RunOutcome::Finished && run.Options.Json) PrintJson(run, FiguresJson(run, r.Figures, r.Sheets));
  return Finish(r, run.Paths.Given);
}

int RunSides(BatchRun& run) {
  const JobResult r = RunJob(run, PrintFromFiles);
  // Sheets the pair does not hold were asked for wrongly: nothing printed.
  if (r.SheetsOutside) {
    // Written out rather than passed to Fail, which would return 1 instead of the usage status 2.
    std::cerr << "tarvenix-batch: " << run.Paths.Given.In(r.Message) << "\n";
    return kExitUsage;
  }
  return Finish(r, run.Paths.Given);
}

// The test sheet on the settings' port; the path it finds is stored in the
// paper path file beside the settings.
int RunTestSheetCommand(BatchRun& run) {
  Settings& settings = run.Loaded;
  TerminalTestSheetHost host(run.Host, std::cout);
  const int port = settings.Record.PrinterPort;
  const TestSheetResult r = RunTestSheet(run.Files, host, settings.Record, settings.PathOf(port));
  if (r.Outcome == RunOutcome::Failed) return Fail(r.Message);
  if (r.Outcome == RunOutcome::Cancelled) return Cancelled();
  // Ports count from 1 and the array from 0, so LPT2 is stored in entry 1. The clamp keeps the
  // index within kPaperPathPorts entries even if the record holds another number: port 0 would go
  // to entry 0.
  settings.Paths[static_cast<size_t>(std::clamp(port, 1, kPaperPathPorts) - 1)] = r.Path;
  // Shown before it is saved, so the user still has the measured path if the file cannot be
  // written.
  std::cout << "Paper path of LPT" << port << ": " << PaperPathSummary(r.Path) << " (" << PaperPathWords(r.Path)
            << ")\n";
  if (const int error = settings.SavePaperPaths(run.Files); error != 0)
    return Fail(run.Files.HostPath(settings.PaperPathFile()) + ": cannot be written (error " + std::to_string(error) +
                ")");
  return kExitOk;
}

// Shows the settings in the windows' words (after the options, which
// --save writes into the file).
int RunSettings(BatchRun& run) {
  // Saving comes first: if it fails, nothing has been printed on stdout that could pass for a
  // result.
  if (run.Options.Save) {
    if (const std::string error = SaveBatchSettings(run.Files, run.Source, run.Loaded.Record); !error.empty())
      return Fail(error);
  }
  if (run.Options.Json) {
    // The settings are the top level object here, not a "settings" member as in PrintJson.
    JsonObject o = SettingsJson(run);
    o.Flag("saved", run.Options.Save);
    std::cout << o.Str() << "\n";
    return kExitOk;
  }
  if (run.Options.Save)
    std::cout << "Saved in " << run.Source.Shown << "\n";
  else
    std::cout << "Settings file: " << run.Source.Described() << "\n";
  // Once saved, the options are part of the file's settings and are not listed apart. TypedList
  // starts with a space, so the text before it ends at the colon.
  if (!run.Options.Typed.empty() && !run.Options.Save)
    std::cout << "With, for this run only:" << TypedList(run.Options) << "\n";
  for (const std::string& line : DescribeSettings(run.Loaded.Record)) {
    std::cout << line;
    // The port's line is recognised by its exact text, two leading spaces included. If
    // DescribeSettings words it differently, the destination silently disappears from the output.
    if (line == "  Port: LPT" + std::to_string(run.Loaded.Record.PrinterPort)) {
      const std::string destination = run.Files.PrinterDestination(run.Loaded.Record.PrinterPort);
      std::cout << " (" << (destination.empty() ? "no destination" : destination) << ")";
    }
    std::cout << "\n";
  }
  return kExitOk;
}

// The three flags are SendsText, TakesLayout and TakesJson, in the order BatchCommand declares
// them. A new command needs its row here to be known to the parser, and its Args value decides
// which arguments CheckCommand demands.
constexpr std::array kCommands = {
    BatchCommand{"analyze", BatchArgs::File, true, true, true, RunAnalyze},
    BatchCommand{"files", BatchArgs::File, true, true, true, RunFiles},
    BatchCommand{"print", BatchArgs::File, true, true, true, RunPrint},
    BatchCommand{"sides", BatchArgs::None, false, false, false, RunSides},
    BatchCommand{"preview", BatchArgs::FileAndOutput, true, true, true, RunPreviewCommand},
    BatchCommand{"settings", BatchArgs::None, false, true, true, RunSettings},
    BatchCommand{"testsheet", BatchArgs::None, false, true, false, RunTestSheetCommand},
};

}  // namespace

std::string TypedList(const BatchOptions& options) {
  std::string out;
  for (const auto& entry : options.Typed) out += " " + entry.second;
  return out;
}

// The name must match exactly, case included. The pointer leads into a table that lasts as long as
// the program, so the caller may keep it; an unknown name gives nullptr.
const BatchCommand* FindBatchCommand(std::string_view name) {
  for (const BatchCommand& command : kCommands)
    if (command.Name == name) return &command;
  return nullptr;
}

}  // namespace tvx
