#include "app/batch_commands.h"

#include <array>
#include <iostream>

#include "engine/paper_texts.h"
#include "engine/preview.h"

namespace tvx {

int Fail(const std::string& message) {
  std::cerr << "tarvenix-batch: " << message << "\n";
  return kExitFailed;
}

namespace {

int Cancelled() {
  std::cerr << "tarvenix-batch: cancelled\n";
  return kExitCancelled;
}

int Finish(const JobResult& result, const GivenNames& given) {
  if (result.Outcome == RunOutcome::Failed) return Fail(given.In(result.Message));
  if (result.Outcome == RunOutcome::Cancelled) return Cancelled();
  return kExitOk;
}

std::string Counted(int64_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

void PrintFigures(const RunFigures& f, int elapsedSeconds) {
  std::cout << "File Size: " << WithThousands(f.DocumentSize) << " bytes\n"
            << "Bytes Processed: " << WithThousands(f.BytesProcessed) << " bytes\n"
            << "Percent Done: " << PercentText(f) << "%\n"
            << "Elapsed Time: " << ClockText(elapsedSeconds) << "\n"
            << "Working on Side: " << SideNumber(f.CurrentSide) << "\n"
            << "Working on Page: " << f.PageNumber << "\n"
            << "Sheets of Paper Used: " << f.SheetsUsed() << "\n";
}

JobResult RunJob(BatchRun& run, PrintMode mode) {
  run.Request.Mode = mode;
  return RunEngineJob(run.Files, run.Host, run.Loaded.Record, run.Request);
}

int RunAnalyze(BatchRun& run) {
  const JobResult r = RunJob(run, AnalyzeOnly);
  if (r.Outcome == RunOutcome::Finished) PrintFigures(r.Figures, run.Host.ElapsedSeconds());
  return Finish(r, run.Paths.Given);
}

int RunPreviewCommand(BatchRun& run) {
  const std::string& out = run.Options.Output;
  const std::string pdfPath = AbsoluteHostPath(out);
  run.Paths.Given.Add(pdfPath, out);
  const PreviewResult r =
      RunPreview(run.Files, run.Host, run.Loaded.Record, run.Request.DocumentPath, run.Request.DocumentSize, pdfPath);
  if (r.Outcome == RunOutcome::Failed) return Fail(run.Paths.Given.In(r.Message));
  if (r.Outcome == RunOutcome::Cancelled) return Cancelled();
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
  if (r.Outcome == RunOutcome::Finished) {
    std::cout << "SIDE1.PRN and SIDE2.PRN written in " << run.Files.HostPath(run.Request.SideDirectory) << ": "
              << Counted(r.Figures.PageNumber, " page", " pages") << " begun, "
              << Counted(r.Sheets, " sheet", " sheets") << " of paper.\n";
  }
  return Finish(r, run.Paths.Given);
}

int RunPrint(BatchRun& run) {
  if (!run.Host.Instruct(PrintSideOneText(), "Press Enter to print Side One, or type C and Enter to cancel:"))
    return Cancelled();
  return Finish(RunJob(run, PrintToPrinter), run.Paths.Given);
}

int RunSides(BatchRun& run) { return Finish(RunJob(run, PrintFromFiles), run.Paths.Given); }

constexpr std::array kCommands = {
    BatchCommand{"analyze", BatchArgs::File, true, RunAnalyze},
    BatchCommand{"files", BatchArgs::File, true, RunFiles},
    BatchCommand{"print", BatchArgs::File, true, RunPrint},
    BatchCommand{"sides", BatchArgs::None, false, RunSides},
    BatchCommand{"preview", BatchArgs::FileAndOutput, true, RunPreviewCommand},
};

}  // namespace

const BatchCommand* FindBatchCommand(std::string_view name) {
  for (const BatchCommand& command : kCommands)
    if (command.Name == name) return &command;
  return nullptr;
}

}  // namespace tvx
