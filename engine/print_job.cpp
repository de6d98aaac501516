#include "engine/print_job.h"

#include <memory>

#include "engine/file_io.h"
#include "engine/side_printer.h"
#include "host/file_services.h"

namespace tvx {
namespace {

struct OpenFileGuard {
  FileServices& files;
  int handle = -1;
  ~OpenFileGuard() {
    if (handle >= 0) files.CloseFile(handle);
  }
};

std::string Failure(const std::string& what, const std::string& name, int error) {
  return what + " " + name + ": " + IoErrorText(error);
}

// Makes a new empty file under the name and opens it; the handle is -1 when
// that failed.
int MakeSideFile(FileServices& files, const std::string& name, std::string& message) {
  files.CreateNewFile(name);
  int handle = -1;
  if (!files.IoFailed()) files.OpenFile(name, handle);
  if (files.IoFailed() || handle < 0) {
    message = Failure("Cannot create", name, files.IoErrorNumber());
    return -1;
  }
  return handle;
}

void DeleteIfThere(FileServices& files, const std::string& name) {
  if (files.FileExists(name)) files.DeleteFile(name);
}

void DeleteSideFiles(FileServices& files, const std::string& directory) {
  for (int side : {1, 2}) DeleteIfThere(files, SideFileName(directory, side));
}

// Puts a new pair in the place of the old one. SIDE1.PRN, whose header
// says the pair is whole, goes first and comes back last, so that no
// moment leaves a SIDE1.PRN beside a SIDE2.PRN of another run.
int InstallSideFiles(FileServices& files, const std::string& directory, std::string& failedName) {
  const std::string side1 = SideFileName(directory, 1), side2 = SideFileName(directory, 2);
  DeleteIfThere(files, side1);
  files.RenameFile(NewSideFileName(directory, 2), side2);
  if (files.IoFailed()) {
    failedName = side2;
    return files.IoErrorNumber();
  }
  files.RenameFile(NewSideFileName(directory, 1), side1);
  if (files.IoFailed()) {
    failedName = side1;
    return files.IoErrorNumber();
  }
  return 0;
}

JobResult PrintSideFiles(FileServices& files, JobHost& host, const SettingsRecord& settings,
                         const JobRequest& request) {
  JobResult result;
  SidePrinter printer(files, host, settings, "");
  if (const std::string problem = printer.Problem(); !problem.empty()) {
    result.Outcome = RunOutcome::Failed;
    result.Message = problem;
    return result;
  }
  for (int side : {1, 2}) {
    const std::string name = SideFileName(request.SideDirectory, side);
    OpenFileGuard file{files};
    if (files.FileExists(name)) files.OpenFile(name, file.handle);
    if (file.handle < 0) {
      result.Outcome = RunOutcome::Failed;
      result.Message = Failure("Cannot open", name, files.IoFailed() ? files.IoErrorNumber() : kIoFileNotFound);
      return result;
    }
    FileDocument document(files, file.handle);
    SheetCount count;
    if (side == 1) {
      char header[kSheetCountFieldBytes] = {' ', ' ', ' ', ' ', ' '};
      const int64_t n = document.Read(0, header, kSheetCountFieldBytes);
      count = ReadSheetCount(std::string_view(header, static_cast<size_t>(n)));
      result.Sheets = count.Value;
    }
    if (side == 1 && !host.ConfirmSide(side, count)) {
      result.Outcome = RunOutcome::Cancelled;
      return result;
    }
    result.Outcome = printer.PrintFile(document, side, result.Message);
    if (document.LastError() != 0) {
      result.Outcome = RunOutcome::Failed;
      result.Message = Failure("Cannot read", name, document.LastError());
    }
    if (result.Outcome != RunOutcome::Finished) return result;
  }
  return result;
}

}  // namespace

std::string SideFileName(const std::string& directory, int side) {
  return FileServices::InDirectory(directory, "SIDE" + std::to_string(side) + ".PRN");
}

std::string NewSideFileName(const std::string& directory, int side) {
  return FileServices::InDirectory(directory, "SIDE" + std::to_string(side) + ".NEW");
}

std::string DocumentName(const std::string& documentPath) {
  // A Linux name may hold a colon or a backslash.
  return documentPath.substr(documentPath.find_last_of(documentPath.starts_with('/') ? "/" : "\\:") + 1);
}

namespace {

// The printer fields the Printer Setup window may change during the custom
// pitch check; the page layout stays as the run started.
void TakePrinterFields(SettingsRecord& run, const SettingsRecord& fixed) {
  run.PrinterKind = fixed.PrinterKind;
  run.PrinterPort = fixed.PrinterPort;
  run.CarriageWidthChars = fixed.CarriageWidthChars;
  run.PaperWidthHundredths = fixed.PaperWidthHundredths;
  run.CodeFormFeed = fixed.CodeFormFeed;
  run.Code10Pitch = fixed.Code10Pitch;
  run.Code12Pitch = fixed.Code12Pitch;
  run.CodeCompressedOff = fixed.CodeCompressedOff;
  run.CodeCompressedOn = fixed.CodeCompressedOn;
  run.CodeDoubleWideOff = fixed.CodeDoubleWideOff;
  run.CodeDoubleWideOn = fixed.CodeDoubleWideOn;
  run.Code6Lpi = fixed.Code6Lpi;
  run.Code8Lpi = fixed.Code8Lpi;
  run.CodeBoldOff = fixed.CodeBoldOff;
  run.CodeBoldOn = fixed.CodeBoldOn;
  run.CodeUnderlineOff = fixed.CodeUnderlineOff;
  run.CodeUnderlineOn = fixed.CodeUnderlineOn;
}

}  // namespace

JobResult RunEngineJob(FileServices& files, JobHost& host, const SettingsRecord& settings, const JobRequest& request) {
  if (request.Mode == PrintFromFiles) return PrintSideFiles(files, host, settings, request);

  JobResult result;
  // The run writes new files beside the pair; the pair is replaced only by
  // a run that produced one (see InstallSideFiles).
  const std::string new1Name = NewSideFileName(request.SideDirectory, 1);
  const std::string new2Name = NewSideFileName(request.SideDirectory, 2);
  const bool toFiles = request.Mode == PrintToFiles;
  const bool toPrinter = request.Mode == PrintToPrinter || request.Mode == PrintManual;
  OpenFileGuard document{files}, side1{files}, side2{files};
  SettingsRecord record = request.Mode == PrintManual ? ManualLayout(settings) : settings;
  bool documentRun = false;  // the document was run: a cancelled pair is kept
  auto fail = [&](std::string message) {
    result.Outcome = RunOutcome::Failed;
    result.Message = std::move(message);
  };

  const std::string documentName = DocumentName(request.DocumentPath);
  std::unique_ptr<SidePrinter> printer;
  if (toPrinter) {
    printer = std::make_unique<SidePrinter>(files, host, record, documentName);
    if (const std::string problem = printer->Problem(); !problem.empty()) {
      fail(problem);
      return result;
    }
  }

  // Everything up to the closing steps; returns early when the run stops.
  [&] {
    // The new files are made before anything is printed: a run that cannot
    // keep its output stops here.
    if (toFiles) {
      side1.handle = MakeSideFile(files, new1Name, result.Message);
      if (side1.handle < 0) return fail(result.Message);
      files.WriteString(side1.handle, std::string(kSheetCountFieldBytes, ' '));
      if (files.IoFailed()) return fail(Failure("Cannot write", new1Name, files.IoErrorNumber()));
    }
    if (toFiles || toPrinter) {
      side2.handle = MakeSideFile(files, new2Name, result.Message);
      if (side2.handle < 0) return fail(result.Message);
    }
    if (!host.BeforeRun(request.Mode)) {
      result.Outcome = RunOutcome::Cancelled;
      return;
    }

    RunSetup setup = PrepareRun(record);
    while (setup.MissingPitchCode()) {
      SettingsRecord fixed = record;
      if (!host.ResolvePitchCode(fixed)) {
        result.Outcome = RunOutcome::Cancelled;
        return;
      }
      TakePrinterFields(record, fixed);
      setup = PrepareRun(record);
    }

    files.OpenFile(request.DocumentPath, document.handle);
    if (files.IoFailed() || document.handle < 0) {
      document.handle = -1;
      return fail(Failure("Cannot open", request.DocumentPath, files.IoErrorNumber()));
    }

    NullSink nowhere;
    std::unique_ptr<FileSink> file1, file2;
    // The printer fields may have changed in the pitch check.
    if (toPrinter) printer = std::make_unique<SidePrinter>(files, host, setup.Settings, documentName);
    if (side1.handle >= 0) file1 = std::make_unique<FileSink>(files, side1.handle);
    if (side2.handle >= 0) file2 = std::make_unique<FileSink>(files, side2.handle);
    ByteSink& target1 = toPrinter ? printer->Begin(1) : file1 ? static_cast<ByteSink&>(*file1) : nowhere;
    ByteSink& target2 = file2 ? static_cast<ByteSink&>(*file2) : nowhere;
    BufferedSink buffered1(target1), buffered2(target2);
    const bool analyze = request.Mode == AnalyzeOnly;
    ByteSink& out1 = analyze ? static_cast<ByteSink&>(nowhere) : buffered1;
    ByteSink& out2 = analyze ? static_cast<ByteSink&>(nowhere) : buffered2;

    // A UTF-8 document is read in CP437, the printers' character set.
    FileDocument file(files, document.handle);
    const DocumentEncoding encoding = request.Mode == PrintManual ? DocumentEncoding::Cp437 : request.Encoding;
    DocumentText text(file, request.DocumentSize, encoding);
    documentRun = true;
    result.RunBegan = true;
    const RunResult run = RunDocument(setup, text.Source(), text.Size(), out1, out2, host, analyze);
    result.Outcome = run.Outcome;
    result.Figures = run.Figures;
    result.Sheets = run.SheetCount();
    if (toPrinter) {
      // A run stopped by the document or the side file abandons Side One;
      // the messages below say why.
      const bool stoppedElsewhere = run.DocumentEnded || file.LastError() != 0 ||
                                    (run.Outcome == RunOutcome::Failed && file2 && file2->LastError() != 0);
      const RunOutcome side1Outcome =
          printer->End(1, stoppedElsewhere ? RunOutcome::Cancelled : run.Outcome, result.Message);
      if (!stoppedElsewhere) {
        result.Outcome = side1Outcome;
        if (side1Outcome != RunOutcome::Finished) return;
      }
    }
    if (file.LastError() != 0) return fail(Failure("Cannot read", request.DocumentPath, file.LastError()));
    if (run.DocumentEnded) return fail(request.DocumentPath + " changed while it was being printed");
    if (run.Outcome == RunOutcome::Failed) {
      const bool second = file2 && file2->LastError() != 0;
      return fail(Failure("Cannot write", second ? new2Name : new1Name,
                          second  ? file2->LastError()
                          : file1 ? file1->LastError()
                                  : 0));
    }
    if (toPrinter && run.Outcome == RunOutcome::Finished) {
      FileDocument side2File(files, side2.handle);
      result.Outcome = printer->PrintFile(side2File, 2, result.Message);
      if (side2File.LastError() != 0) fail(Failure("Cannot read", new2Name, side2File.LastError()));
    }
  }();

  // Closing, also after a cancelled or failed run. A finished pair, or one
  // whose run was cancelled part way (its header says how many pages it
  // holds), takes the place of the old pair; anything else leaves the old
  // pair as it was.
  if (toFiles) {
    const bool keep =
        result.Outcome == RunOutcome::Finished || (result.Outcome == RunOutcome::Cancelled && documentRun);
    if (keep && side1.handle >= 0) {
      files.Seek(side1.handle, 0);
      files.WriteString(side1.handle, result.Outcome == RunOutcome::Finished
                                          ? SheetCountField(result.Sheets)
                                          : PartialPairField(result.Figures.PageNumber));
      if (files.IoFailed()) fail(Failure("Cannot write", new1Name, files.IoErrorNumber()));
    }
    for (OpenFileGuard* f : {&side1, &side2}) {
      if (f->handle >= 0) files.CloseFile(f->handle);
      f->handle = -1;
    }
    std::string failedName;
    if (keep && result.Outcome != RunOutcome::Failed) {
      if (const int error = InstallSideFiles(files, request.SideDirectory, failedName); error != 0)
        fail(Failure("Cannot rename", failedName, error));
    }
    for (const std::string& name : {new1Name, new2Name}) DeleteIfThere(files, name);
  }
  if (toPrinter) {
    if (side2.handle >= 0) files.CloseFile(side2.handle);
    side2.handle = -1;
    DeleteIfThere(files, new2Name);
    DeleteSideFiles(files, request.SideDirectory);
  }
  return result;
}

}  // namespace tvx
