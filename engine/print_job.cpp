#include "engine/print_job.h"

#include <algorithm>
#include <memory>

#include "engine/file_io.h"
#include "engine/pdf_job.h"
#include "engine/side_files.h"
#include "engine/side_pair.h"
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

void DeleteIfThere(FileServices& files, const std::string& name) {
  if (files.FileExists(name)) files.DeleteFile(name);
}

// sides --sheets: the sheets asked for, as the pair's header counts them;
// false, with the message, when they are not all in it.
bool CheckSheets(const SheetRange& sheets, const SheetCount& count, const std::string& name, JobResult& result) {
  result.Message = count.Value <= 0 ? name + " does not say how many sheets it holds: print the pair whole"
                                    : CheckSheetRange(sheets, count.Value);
  if (result.Message.empty()) return true;
  if (count.Value > 0) result.Message = name + ": " + result.Message;
  result.Outcome = RunOutcome::Failed;
  result.SheetsOutside = true;
  return false;
}

// The pair's sheet count, from Side One's header.
SheetCount PairSheetCount(FileDocument& side1) {
  char header[kSheetCountFieldBytes] = {' ', ' ', ' ', ' ', ' '};
  const int64_t n = side1.Read(0, header, kSheetCountFieldBytes);
  return ReadSheetCount(std::string_view(header, static_cast<size_t>(std::max<int64_t>(0, n))));
}
// Counts pages and asks nothing: the figures of a run no one watches.
class CountingHost : public EngineRunHost {
 public:
  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
};

JobResult PrintSideFiles(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                         const JobRequest& request) {
  JobResult result;
  SidePrinter printer(files, host, settings, "", request.Path);
  if (const std::string problem = printer.Problem(); !problem.empty()) {
    result.Outcome = RunOutcome::Failed;
    result.Message = problem;
    return result;
  }
  // Both files are opened at once, under the directory's lock: a pair.
  OpenFileGuard pair[2] = {{files}, {files}};
  if (std::string problem = OpenPair(files, request.SideDirectory, pair[0].handle, pair[1].handle); !problem.empty()) {
    result.Outcome = RunOutcome::Failed;
    result.Message = std::move(problem);
    return result;
  }
  FileDocument side1(files, pair[0].handle), side2(files, pair[1].handle);
  SheetCount count = PairSheetCount(side1);
  result.Sheets = count.Value;
  const SheetRange& sheets = request.Sheets;
  if (!sheets.All()) {
    if (!CheckSheets(sheets, count, SideFileName(request.SideDirectory, Side::One), result)) return result;
    const int64_t last = sheets.Last <= 0 ? count.Value : sheets.Last;
    count = {std::to_string(last - sheets.First + 1), static_cast<int>(last - sheets.First + 1)};
    printer.SetFirstSheet(sheets.First);
  }
  for (Side side : {Side::One, Side::Two}) {
    const std::string name = SideFileName(request.SideDirectory, side);
    FileDocument& document = side == Side::One ? side1 : side2;
    // A rendered side says how many sheets to load once it is laid out.
    if (side == Side::One && !printer.Rendered() && !host.ConfirmSide(side, count)) {
      result.Outcome = RunOutcome::Cancelled;
      return result;
    }
    result.Outcome = printer.PrintFile(document, side, result.Message, sheets);
    if (document.LastError() != 0) {
      result.Outcome = RunOutcome::Failed;
      result.Message = Failure("Cannot read", name, document.LastError());
    }
    if (result.Outcome != RunOutcome::Finished) return result;
  }
  return result;
}

}  // namespace

std::string SideFileName(const std::string& directory, Side side) {
  return FileServices::InDirectory(directory, "SIDE" + std::to_string(SideNumber(side)) + ".PRN");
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

// One run of the document, in the order RunEngineJob describes: the checks
// and files before it, the run itself, Side Two after a printer run, then
// the closing steps.
class EngineJob {
 public:
  EngineJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings, const JobRequest& request)
      : files_(files),
        host_(host),
        request_(request),
        toFiles_(request.Mode == PrintToFiles),
        toPrinter_(request.Mode == PrintToPrinter || request.Mode == PrintManual),
        record_(request.Mode == PrintManual ? ManualLayout(settings) : settings),
        documentName_(DocumentName(request.DocumentPath)) {}

  // False when the printer cannot be used; nothing was made then, so
  // nothing needs closing.
  bool CheckPrinter() {
    if (!toPrinter_) return true;
    printer_ = std::make_unique<SidePrinter>(files_, host_, record_, documentName_, request_.Path);
    if (const std::string problem = printer_->Problem(); !problem.empty()) {
      Fail(problem);
      return false;
    }
    return true;
  }

  // Everything up to the closing steps; returns early when the run stops.
  void Run() {
    if (!MakeNewFiles()) return;
    if (!host_.BeforeRun(request_.Mode)) {
      result_.Outcome = RunOutcome::Cancelled;
      return;
    }
    RunSetup setup = PrepareRun(record_);
    if (!ResolvePitchCode(setup)) return;
    if (!OpenDocument()) return;
    RunDocumentAndSideTwo(setup);
  }

  // Closing, also after a cancelled or failed run.
  void Close() {
    if (toFiles_) KeepOrDropPair();
    if (toPrinter_) DropPrinterFiles();
  }

  JobResult TakeResult() { return std::move(result_); }

 private:
  void Fail(std::string message) {
    result_.Outcome = RunOutcome::Failed;
    result_.Message = std::move(message);
  }

  // The new files are made before anything is printed: a run that cannot
  // keep its output stops here.
  bool MakeNewFiles() {
    if (!toFiles_ && !toPrinter_) return true;
    const std::string& dir = request_.SideDirectory;
    // A printer run deletes at its end the pair it found, not one another
    // run made meanwhile.
    if (toPrinter_) pairFound_ = PairIdentity(files_, dir);
    tag_ = MakeWorkFiles(files_, dir, toFiles_, result_.Message);
    if (tag_.empty()) return Failed(result_.Message);
    new1Name_ = WorkFileName(dir, Side::One, tag_);
    new2Name_ = WorkFileName(dir, Side::Two, tag_);
    for (Side side : {Side::One, Side::Two}) {
      if (side == Side::One && !toFiles_) continue;
      const std::string& name = side == Side::One ? new1Name_ : new2Name_;
      OpenFileGuard& file = side == Side::One ? side1_ : side2_;
      files_.OpenFile(name, file.handle);
      if (file.handle < 0) return Failed(Failure("Cannot open", name, files_.IoErrorNumber()));
      files_.HoldFile(file.handle);
    }
    if (toFiles_) {
      files_.WriteString(side1_.handle, std::string(kSheetCountFieldBytes, ' '));
      if (files_.IoFailed()) return Failed(Failure("Cannot write", new1Name_, files_.IoErrorNumber()));
    }
    return true;
  }

  bool Failed(std::string message) {
    Fail(std::move(message));
    return false;
  }

  // The custom printer check: the host may fix the printer fields until
  // the chosen pitch has a code.
  bool ResolvePitchCode(RunSetup& setup) {
    while (setup.MissingPitchCode()) {
      SettingsRecord fixed = record_;
      if (!host_.ResolvePitchCode(fixed)) {
        result_.Outcome = RunOutcome::Cancelled;
        return false;
      }
      TakePrinterFields(record_, fixed);
      setup = PrepareRun(record_);
    }
    return true;
  }

  bool OpenDocument() {
    files_.OpenFileForReading(request_.DocumentPath, document_.handle);
    if (files_.IoFailed() || document_.handle < 0) {
      document_.handle = -1;
      return Failed(Failure("Cannot open", request_.DocumentPath, files_.IoErrorNumber()));
    }
    return true;
  }

  void RunDocumentAndSideTwo(const RunSetup& setup) {
    NullSink nowhere;
    std::unique_ptr<FileSink> file1, file2;
    // The printer fields may have changed in the pitch check.
    if (toPrinter_)
      printer_ = std::make_unique<SidePrinter>(files_, host_, setup.Settings, documentName_, request_.Path);
    if (printer_ && !request_.Sheets.All()) printer_->SetFirstSheet(request_.Sheets.First);
    if (side1_.handle >= 0) file1 = std::make_unique<FileSink>(files_, side1_.handle);
    if (side2_.handle >= 0) file2 = std::make_unique<FileSink>(files_, side2_.handle);
    ByteSink& target1 = toPrinter_ ? printer_->Begin(Side::One) : file1 ? static_cast<ByteSink&>(*file1) : nowhere;
    ByteSink& target2 = file2 ? static_cast<ByteSink&>(*file2) : nowhere;
    // Side files take large writes (fewer system calls); a printer keeps the
    // smaller pieces it can refuse a part of.
    constexpr size_t kFileWrite = size_t{512} * 1024;
    BufferedSink buffered1(target1, toPrinter_ ? size_t{64} * 1024 : kFileWrite), buffered2(target2, kFileWrite);
    const bool analyze = request_.Mode == AnalyzeOnly;
    // A reprint keeps the pages of its sheets on each side.
    const std::string closing = ClosingCodes(setup.Codes);
    SheetRangeSink range1(buffered1, request_.Sheets, closing), range2(buffered2, request_.Sheets, closing);
    const bool reprint = toPrinter_ && !request_.Sheets.All();
    ByteSink& out1 = analyze ? static_cast<ByteSink&>(nowhere) : reprint ? static_cast<ByteSink&>(range1) : buffered1;
    ByteSink& out2 = analyze ? static_cast<ByteSink&>(nowhere) : reprint ? static_cast<ByteSink&>(range2) : buffered2;

    // A UTF-8 document is read in CP437, the printers' character set.
    FileDocument file(files_, document_.handle);
    const DocumentEncoding encoding = request_.Mode == PrintManual ? DocumentEncoding::Cp437 : request_.Encoding;
    DocumentText text(file, request_.DocumentSize, encoding);
    documentRun_ = true;
    result_.RunBegan = true;
    const RunResult run = RunDocument(setup, text.Source(), text.Size(), out1, out2, host_, analyze);
    result_.Outcome = run.Outcome;
    result_.Figures = run.Figures;
    result_.Sheets = run.SheetCount();
    const bool sideTwoFailed = file2 && file2->LastError() != 0;
    if (toPrinter_ && !EndSideOne(run, file.LastError() != 0, sideTwoFailed)) return;
    if (file.LastError() != 0) return Fail(Failure("Cannot read", request_.DocumentPath, file.LastError()));
    if (run.DocumentEnded) return Fail(request_.DocumentPath + " changed while it was being printed");
    if (run.Outcome == RunOutcome::Failed) {
      return Fail(Failure("Cannot write", sideTwoFailed ? new2Name_ : new1Name_,
                          sideTwoFailed ? file2->LastError()
                          : file1       ? file1->LastError()
                                        : 0));
    }
    if (toPrinter_ && run.Outcome == RunOutcome::Finished) PrintSideTwo();
  }

  // False when the printer's end of Side One stops the job.
  bool EndSideOne(const RunResult& run, bool documentFailed, bool sideTwoFailed) {
    // A run stopped by the document or the side file abandons Side One;
    // the messages of the caller say why.
    const bool stoppedElsewhere =
        run.DocumentEnded || documentFailed || (run.Outcome == RunOutcome::Failed && sideTwoFailed);
    const RunOutcome side1Outcome =
        printer_->End(Side::One, stoppedElsewhere ? RunOutcome::Cancelled : run.Outcome, result_.Message);
    if (stoppedElsewhere) return true;
    result_.Outcome = side1Outcome;
    return side1Outcome == RunOutcome::Finished;
  }

  void PrintSideTwo() {
    FileDocument side2File(files_, side2_.handle);
    result_.Outcome = printer_->PrintFile(side2File, Side::Two, result_.Message);
    if (side2File.LastError() != 0) Fail(Failure("Cannot read", new2Name_, side2File.LastError()));
  }

  // A finished pair, or one whose run was cancelled part way (its header
  // says how many pages it holds), takes the place of the old pair;
  // anything else leaves the old pair as it was.
  void KeepOrDropPair() {
    const bool keep =
        result_.Outcome == RunOutcome::Finished || (result_.Outcome == RunOutcome::Cancelled && documentRun_);
    if (keep && side1_.handle >= 0) {
      files_.Seek(side1_.handle, 0);
      files_.WriteString(side1_.handle, result_.Outcome == RunOutcome::Finished
                                            ? SheetCountField(result_.Sheets)
                                            : PartialPairField(result_.Figures.PageNumber));
      if (files_.IoFailed()) Fail(Failure("Cannot write", new1Name_, files_.IoErrorNumber()));
    }
    for (OpenFileGuard* f : {&side1_, &side2_}) {
      if (f->handle >= 0) files_.CloseFile(f->handle);
      f->handle = -1;
    }
    std::string failedName;
    if (keep && result_.Outcome != RunOutcome::Failed) {
      if (const int error = InstallPair(files_, request_.SideDirectory, tag_, failedName); error != 0)
        Fail(Failure("Cannot rename", failedName, error));
    }
    for (const std::string& name : {new1Name_, new2Name_})
      if (!name.empty()) DeleteIfThere(files_, name);
  }

  void DropPrinterFiles() {
    if (side2_.handle >= 0) files_.CloseFile(side2_.handle);
    side2_.handle = -1;
    if (new2Name_.empty()) return;  // nothing was made
    DeleteIfThere(files_, new2Name_);
    DeletePair(files_, request_.SideDirectory, pairFound_);
  }

  FileServices& files_;
  EngineJobHost& host_;
  const JobRequest& request_;
  // The run writes work files of its own beside the pair; the pair is
  // replaced only by a run that produced one (see InstallPair).
  std::string tag_, new1Name_, new2Name_;
  std::string pairFound_;  // the pair as a printer run found it
  const bool toFiles_, toPrinter_;
  SettingsRecord record_;
  const std::string documentName_;
  JobResult result_;
  bool documentRun_ = false;  // the document was run: a cancelled pair is kept
  // Declared before printer_: the printer is let go before the files close.
  OpenFileGuard document_{files_}, side1_{files_}, side2_{files_};
  std::unique_ptr<SidePrinter> printer_;
};

}  // namespace

std::string PrinterProblem(FileServices& files, const SettingsRecord& settings) {
  // Nothing is asked: the side printer only looks at the port's route.
  struct Silent : EngineJobHost {
    bool RefreshStatus(const RunFigures&) override { return false; }
    bool CheckPause() override { return false; }
    bool PrinterError() override { return false; }
    bool BeforeRun(PrintMode) override { return false; }
    bool ConfirmSide(Side, const SheetCount&) override { return false; }
  } silent;
  return SidePrinter(files, silent, settings, "").Problem();
}

JobResult RunEngineJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                       const JobRequest& request) {
  // A PDF document, or the pair of one, is a job of pages.
  if (request.Mode == PrintFromFiles ? HasPdfPair(files, request.SideDirectory)
                                     : request.Mode != PrintManual && IsPdfDocument(files, request.DocumentPath))
    return RunPdfJob(files, host, settings, request);
  if (request.Mode == PrintFromFiles) return PrintSideFiles(files, host, settings, request);
  EngineJob job(files, host, settings, request);
  if (job.CheckPrinter()) {
    job.Run();
    job.Close();
  }
  return job.TakeResult();
}

std::string SheetRangeProblem(FileServices& files, const SettingsRecord& settings, const JobRequest& request) {
  // A PDF document's job checks its own range once it is open.
  if (request.Sheets.All() || IsPdfDocument(files, request.DocumentPath)) return {};
  OpenFileGuard file{files};
  files.OpenFileForReading(request.DocumentPath, file.handle);
  if (files.IoFailed() || file.handle < 0) {
    // The run itself says why the document cannot be read.
    file.handle = -1;
    files.SetIoError(0);
    return {};
  }
  FileDocument document(files, file.handle);
  DocumentText text(document, request.DocumentSize, request.Encoding);
  NullSink side1, side2;
  CountingHost host;
  const RunResult run = RunDocument(PrepareRun(settings), text.Source(), text.Size(), side1, side2, host, true);
  if (run.Outcome != RunOutcome::Finished || document.LastError() != 0) return {};
  // A range that runs past the end prints to the last sheet.
  const int64_t sheets = run.SheetCount();
  if (request.Sheets.First <= sheets) return {};
  return DocumentName(request.DocumentPath) + ": there is no sheet " + std::to_string(request.Sheets.First) +
         ": it has " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets");
}

ManualFigures CountManualPages(FileServices& files, const SettingsRecord& settings, const std::string& manualPath) {
  FileInfoRecord info;
  files.FileInfo(manualPath, info);
  if (files.IoFailed()) return {};
  OpenFileGuard file{files};
  files.OpenFile(manualPath, file.handle);
  if (files.IoFailed() || file.handle < 0) return {};
  FileDocument document(files, file.handle);
  NullSink side1, side2;
  CountingHost host;
  const RunResult run = RunDocument(PrepareRun(ManualLayout(settings)), document, info.Size, side1, side2, host, true);
  if (run.Outcome != RunOutcome::Finished || document.LastError() != 0) return {};
  constexpr int64_t kPullTractorBlanks = 2;
  return {run.Figures.PageNumber, run.SheetCount(), run.SheetCount() + kPullTractorBlanks};
}

}  // namespace tvx
