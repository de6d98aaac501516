#include "engine/print_job.h"

#include <memory>

#include "engine/file_io.h"
#include "ui/files.h"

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
  return what + " " + name + " (error " + std::to_string(error) + ")";
}

// Makes an empty side file and opens it; the handle is -1 when that failed.
int MakeSideFile(FileServices& files, const std::string& name, std::string& message) {
  files.CreateFile(name);
  int handle = -1;
  if (!files.IoFailed()) files.OpenFile(name, handle);
  if (files.IoFailed() || handle < 0) {
    message = Failure("Cannot create", name, files.IoErrorNumber());
    return -1;
  }
  return handle;
}

void DeleteSideFiles(FileServices& files, const std::string& directory) {
  for (int side : {1, 2}) {
    const std::string name = SideFileName(directory, side);
    if (files.FileExists(name)) files.DeleteFile(name);
  }
}

JobResult PrintSideFiles(FileServices& files, JobHost& host, const SettingsRecord& settings,
                         const JobRequest& request) {
  JobResult result;
  PortLink port(files, settings.PrinterPort);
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
    if (!host.ConfirmSide(side, count)) {
      result.Outcome = RunOutcome::Cancelled;
      return result;
    }
    if (PrintSideFile(document, side, port, host) != RunOutcome::Finished) {
      result.Outcome = RunOutcome::Cancelled;
      return result;
    }
  }
  return result;
}

}  // namespace

std::string SideFileName(const std::string& directory, int side) {
  return directory + "\\SIDE" + std::to_string(side) + ".PRN";
}

JobResult RunEngineJob(FileServices& files, JobHost& host, const SettingsRecord& settings, const JobRequest& request) {
  if (request.Mode == PrintFromFiles) return PrintSideFiles(files, host, settings, request);

  JobResult result;
  const RunSetup setup = PrepareRun(request.Mode == PrintManual ? ManualLayout(settings) : settings);
  if (setup.MissingPitchCode()) {
    result.Outcome = RunOutcome::Failed;
    result.Message = "The Custom printer has no code for " + std::to_string(setup.Settings.PitchCpi) +
                     " pitch: enter it with Printer Setup.";
    return result;
  }

  OpenFileGuard document{files};
  files.OpenFile(request.DocumentPath, document.handle);
  if (files.IoFailed() || document.handle < 0) {
    document.handle = -1;
    result.Outcome = RunOutcome::Failed;
    result.Message = Failure("Cannot open", request.DocumentPath, files.IoErrorNumber());
    return result;
  }

  // The side files are made before anything is printed: a run that cannot
  // keep its output stops here.
  const std::string side1Name = SideFileName(request.SideDirectory, 1);
  const std::string side2Name = SideFileName(request.SideDirectory, 2);
  OpenFileGuard side1{files}, side2{files};
  const bool toFiles = request.Mode == PrintToFiles;
  const bool toPrinter = request.Mode == PrintToPrinter || request.Mode == PrintManual;
  if (toFiles) {
    side1.handle = MakeSideFile(files, side1Name, result.Message);
    if (side1.handle >= 0) {
      files.WriteString(side1.handle, std::string(kSheetCountFieldBytes, ' '));
      if (files.IoFailed()) result.Message = Failure("Cannot write", side1Name, files.IoErrorNumber());
    }
  }
  if (result.Message.empty() && (toFiles || toPrinter)) side2.handle = MakeSideFile(files, side2Name, result.Message);
  if (!result.Message.empty()) {
    result.Outcome = RunOutcome::Failed;
    return result;
  }

  NullSink nowhere;
  std::unique_ptr<FileSink> file1, file2;
  PortLink port(files, setup.Settings.PrinterPort);
  PrinterSink printer(port, host);
  if (side1.handle >= 0) file1 = std::make_unique<FileSink>(files, side1.handle);
  if (side2.handle >= 0) file2 = std::make_unique<FileSink>(files, side2.handle);
  ByteSink& target1 = toPrinter ? static_cast<ByteSink&>(printer) : file1 ? static_cast<ByteSink&>(*file1) : nowhere;
  ByteSink& target2 = file2 ? static_cast<ByteSink&>(*file2) : nowhere;
  BufferedSink out1(target1), out2(target2);

  if (!host.BeforeRun(request.Mode)) {
    result.Outcome = RunOutcome::Cancelled;
  } else {
    FileDocument source(files, document.handle);
    const RunResult run =
        RunDocument(setup, source, request.DocumentSize, out1, out2, host, request.Mode == AnalyzeOnly);
    result.Outcome = run.Outcome;
    result.Figures = run.Figures;
    result.Sheets = run.SheetCount();
    if (toPrinter) port.Close();
    if (run.Outcome == RunOutcome::Failed) {
      const bool second = file2 && file2->LastError() != 0;
      result.Message = Failure("Cannot write", second ? side2Name : side1Name,
                               second ? file2->LastError() : file1 ? file1->LastError() : 0);
    }
  }

  if (toPrinter && result.Outcome == RunOutcome::Finished) {
    if (host.ConfirmSide(2, SheetCount{})) {
      FileDocument side2File(files, side2.handle);
      result.Outcome = PrintSideFile(side2File, 2, port, host);
    } else {
      result.Outcome = RunOutcome::Cancelled;
    }
  }

  // Closing, also after a cancelled run.
  if (toFiles) {
    files.Seek(side1.handle, 0);
    files.WriteString(side1.handle, SheetCountField(result.Sheets));
    if (files.IoFailed() && result.Outcome != RunOutcome::Failed) {
      result.Outcome = RunOutcome::Failed;
      result.Message = Failure("Cannot write", side1Name, files.IoErrorNumber());
    }
  }
  if (toPrinter) {
    files.CloseFile(side2.handle);
    side2.handle = -1;
    DeleteSideFiles(files, request.SideDirectory);
  }
  return result;
}

}  // namespace tvx
