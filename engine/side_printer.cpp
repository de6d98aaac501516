#include "engine/side_printer.h"

#include <filesystem>
#include <random>
#include <vector>

#include "engine/file_io.h"
#include "engine/sheet_range.h"
#include "host/file_services.h"
#include "host/pdfdoc/pdf_source.h"
#include "printer/code_set.h"

namespace tvx {
namespace {

// A side's spooler job as the host follows it, under the side's title; a
// job that ended without printing can be sent again from the side's file.
class SideJobWatch : public JobWatch {
 public:
  SideJobWatch(PrintDestination& destination, SideDocument side, std::unique_ptr<SpoolerJob> job)
      : destination_(destination), side_(std::move(side)), job_(std::move(job)) {}
  const std::string& Title() const override { return side_.Title; }
  JobProgress Poll() override {
    const JobStatus status = job_->Poll();
    last_.Completed = status.Completed();
    last_.Ended = status.Ended();
    last_.Text = status.Text;
    last_.Message = status.Message;
    return last_;
  }
  void Cancel() override {
    cancelled_ = true;
    job_->Cancel();
  }
  bool CanResend() const override { return !side_.HostPath.empty(); }
  bool Resend() override {
    if (!CanResend()) return false;
    std::string error;
    std::unique_ptr<SpoolerJob> again = destination_.Submit(side_, error);
    if (!again) return false;
    job_ = std::move(again);
    return true;
  }
  bool Cancelled() const { return cancelled_; }
  const JobProgress& Last() const { return last_; }

 private:
  PrintDestination& destination_;
  SideDocument side_;
  std::unique_ptr<SpoolerJob> job_;
  JobProgress last_;
  bool cancelled_ = false;
};

std::string TemporaryPdf(Side side) {
  std::random_device random;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ((ec ? std::filesystem::path("/tmp") : dir) /
          ("tarvenix-side" + std::to_string(SideNumber(side)) + "-" + std::to_string(random()) + ".pdf"))
      .string();
}

// After a side was cancelled part way, a printer that still takes data
// gets the run's closing string and a form feed, so that it is not left
// mid-page in the run's modes (compressed print, 8 lines per inch, bold,
// underline) for the next job. One try: a printer that stopped taking
// data is left alone.
RunOutcome OutcomeOf(SendStatus status) {
  return status == SendStatus::Sent        ? RunOutcome::Finished
         : status == SendStatus::Cancelled ? RunOutcome::Cancelled
                                           : RunOutcome::Failed;
}

void EndCancelledSide(PortLink& port, const SettingsRecord& settings) {
  if (port.LastRefused()) return;
  const PrinterCodeSet codes = PrepareRun(settings).Codes;
  const std::string closing = codes.Pitch10 + codes.Spacing6Lpi + codes.UnderlineOff + codes.BoldOff;
  if (closing.empty() && codes.FormFeed.empty()) return;  // a printer without codes
  int status = -1;
  port.Write(closing + "\r" + (codes.FormFeed.empty() ? "" : codes.FormFeed + "\r"), status);
}

}  // namespace

bool PortRendersPages(FileServices& files, int port) {
  const RouteKind kind = files.OpenPrintDestination(port)->Route().Kind;
  return kind == RouteKind::PdfFiles || kind == RouteKind::CupsPdf;
}

std::string SideJobTitle(const std::string& documentName, Side side) {
  return (documentName.empty() ? std::string("Tarvenix") : documentName) +
         (side == Side::One ? " - Side One" : " - Side Two");
}

SidePrinter::SidePrinter(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                         std::string documentName, const PaperPath& stored)
    : files_(files),
      host_(host),
      settings_(settings),
      documentName_(std::move(documentName)),
      destination_(files.OpenPrintDestination(settings.PrinterPort)),
      route_(destination_->Route()),
      path_(stored),
      port_(std::make_unique<PortLink>(files, settings.PrinterPort)) {
  // raw and pdf choose how a spooler queue takes the sides.
  const bool queue = files.PrinterDestination(settings.PrinterPort).rfind("cups:", 0) == 0;
  for (const std::string& option : route_.Options) {
    const bool known = ApplyPaperPathWord(path_, option) || (queue && (option == "raw" || option == "pdf"));
    if (!known && unknownOption_.empty()) unknownOption_ = option;
  }
}

SidePrinter::~SidePrinter() { DropPdfWork(); }

std::string SidePrinter::Problem() const {
  const std::string port = "LPT" + std::to_string(settings_.PrinterPort);
  switch (route_.Kind) {
    case RouteKind::None:
      return "No printer is set for " + port + ". Set one with TARVENIX_" + port +
             " (a device, socket://HOST:PORT, cups:QUEUE, pdf:DIR or file:PATH), or choose another port in Printer "
             "Setup.";
    case RouteKind::Missing:
      if (route_.Target.empty())
        return "There is no default printer queue for " + port + " (cups:). Name a queue, as in TARVENIX_" + port +
               "=cups:QUEUE, or make one the default with lpoptions -d QUEUE.";
      return "The printer queue " + route_.Target + " of " + port + " does not exist. Check its name with lpstat -p.";
    case RouteKind::Unreachable:
      return RefusalMessage(route_.Reason);
    case RouteKind::Mistyped:
      return "The printer destination of " + port + ", \"" + files_.PrinterDestination(settings_.PrinterPort) +
             "\", cannot be used: " + route_.Reason + ". Set TARVENIX_" + port +
             " to a device, socket://HOST:PORT, cups:QUEUE, pdf:DIR or file:PATH, or choose another port in Printer "
             "Setup.";
    default:
      return unknownOption_.empty() ? std::string() : UnknownOptionMessage();
  }
}

std::string SidePrinter::NoPageMessage() const {
  const std::string name = documentName_.empty() ? std::string("The document") : documentName_;
  if (route_.Kind == RouteKind::PdfFiles)
    return name + " prints no page: SIDE1.PDF and SIDE2.PDF are not written in " + route_.Target;
  return name + " prints no page: no job is sent to LPT" + std::to_string(settings_.PrinterPort);
}

std::string SidePrinter::UnknownOptionMessage() const {
  const std::string port = "LPT" + std::to_string(settings_.PrinterPort);
  const std::string destination = files_.PrinterDestination(settings_.PrinterPort);
  const bool queue = destination.rfind("cups:", 0) == 0;
  return "The printer destination of " + port + ", \"" + destination + "\", has no option " + unknownOption_ +
         ": the options are faceup, facedown, upperside, lowerside, rotate, norotate" + (queue ? ", raw and pdf" : "") +
         ". Set TARVENIX_" + port + " again, or choose another port in Printer Setup.";
}

std::string SidePrinter::RefusalMessage(const std::string& reason) const {
  const std::string port = "LPT" + std::to_string(settings_.PrinterPort);
  const bool spooler = files_.PrinterDestination(settings_.PrinterPort).rfind("cups:", 0) == 0;
  return "The printer on " + port + " cannot be used: " + reason + ". Check that " +
         (spooler ? "the print scheduler (CUPS) is running" : "the printer is switched on and connected") +
         ", or choose another port in Printer Setup.";
}

bool SidePrinter::Rendered() const { return route_.Kind == RouteKind::PdfFiles || route_.Kind == RouteKind::CupsPdf; }

ByteSink& SidePrinter::Begin(Side side) {
  if (!Rendered()) {
    // A page sent again after a lost connection starts a fresh sheet.
    const std::string formFeed = BuildCodeSet(settings_.PrinterKind, settings_).FormFeed;
    raw_ = std::make_unique<PrinterSink>(*port_, host_, formFeed.empty() ? "\f" : formFeed);
    raw_->NumberPages(SideNumber(side), 2);
    door_ = std::make_unique<RawPrinterDoor>(*raw_);
    return *door_;
  }
  // pdf:DIR: a side is written beside its file and takes its place with
  // the other side (InstallPdfs), so the earlier pair stays whole until
  // the new one is.
  const std::string path = route_.Kind == RouteKind::PdfFiles ? PdfWorkPath(side) : TemporaryPdf(side);
  pdf_ = std::make_unique<PdfPageSink>(path);
  PageSink* pages = pdf_.get();
  reversed_.reset();
  if (side == Side::One ? path_.FrontsLastFirst() : path_.BacksLastFirst()) {
    reversed_ = std::make_unique<ReversedPages>(*pdf_);
    pages = reversed_.get();
  }
  pdf_->TurnPages(side == Side::Two && path_.RotateBacks);
  printer_ = std::make_unique<VirtualPrinter>(PaperSetupFor(settings_, Imageable()), *pages);
  return *printer_;
}

ImageableMargins SidePrinter::Imageable() const {
  ImageableMargins margins;
  // The queue's own border, where it reports one, for the paper the pages have.
  const PaperSetup paper = PaperSetupFor(settings_);
  SheetMargins queue;
  if (destination_->Margins(paper.WidthPoints, paper.HeightPoints, queue))
    margins = {queue.Left, queue.Right, queue.Top, queue.Bottom};
  return margins;
}

RunOutcome SidePrinter::EndRaw(Side side, RunOutcome outcome, std::string& message) {
  if (outcome == RunOutcome::Finished) {
    // A connection lost at the very end is resent like any other.
    if (door_ && door_->Flush() != SendStatus::Sent) outcome = RunOutcome::Cancelled;
    if (raw_ && outcome == RunOutcome::Finished && raw_->Finish() != SendStatus::Sent) outcome = RunOutcome::Cancelled;
    if (!raw_) port_->Close();
  } else {
    if (outcome == RunOutcome::Cancelled) EndCancelledSide(*port_, settings_);
    port_->Abandon();
  }
  if (raw_ && !raw_->Refusal().empty()) {
    message = RefusalMessage(raw_->Refusal());
    return RunOutcome::Failed;
  }
  return outcome == RunOutcome::Finished ? FollowRawJob(side, message) : outcome;
}

RunOutcome SidePrinter::End(Side side, RunOutcome outcome, std::string& message) {
  if (!Rendered()) return EndRaw(side, outcome, message);
  printer_->Finish();
  if (reversed_) reversed_->Finish();
  std::string error = pdf_->Finish();
  if (side == Side::One) sideOnePages_ = pdf_->Pages();
  std::error_code ec;
  // A run without a page would end with nothing written or sent and no word.
  if (outcome == RunOutcome::Finished && error.empty() && side == Side::One && sideOnePages_ == 0) {
    outcome = RunOutcome::Failed;
    message = NoPageMessage();
  }
  // The fronts are laid out: the user loads as many sheets as they take.
  if (outcome == RunOutcome::Finished && error.empty() && side == Side::One && sideOnePages_ > 0 &&
      !host_.ConfirmFronts(CutSheetSideOneText(path_, sideOnePages_)))
    outcome = RunOutcome::Cancelled;
  if (outcome != RunOutcome::Finished || !error.empty()) {
    std::filesystem::remove(pdf_->HostPath(), ec);
    const bool failed = outcome == RunOutcome::Finished || outcome == RunOutcome::Failed;
    // Fronts the user chose to keep stay as the new pair's Side One; a
    // failed run (a full disk) leaves the earlier pair as it was.
    if (side == Side::Two && !failed && route_.Kind == RouteKind::PdfFiles) InstallPdfs("");
    DropPdfWork();
    if (failed) {
      message = error.empty() ? message : "Cannot write " + PdfShownPath(error);
      return RunOutcome::Failed;
    }
    return outcome;
  }
  const int64_t pages = pdf_->Pages();
  const RunOutcome delivered = route_.Kind == RouteKind::PdfFiles ? KeepPdf(side, pdf_->HostPath(), pages > 0, message)
                                                                  : DeliverPdf(side, pdf_->HostPath(), pages, message);
  if (delivered == RunOutcome::Finished && side == Side::Two && pages > 0)
    host_.ShowFinishedStack(CutSheetFinishedText(path_, sideOnePages_, pages, firstSheet_));
  return delivered;
}

RunOutcome SidePrinter::FollowRawJob(Side side, std::string& message) {
  // A raw cups: queue made the side a job: the next side waits until it
  // has printed, as a rendered side's does.
  std::unique_ptr<SpoolerJob> job = files_.PrinterJob(settings_.PrinterPort);
  if (!job) return RunOutcome::Finished;
  const std::string title = SideJobTitle(documentName_, side);
  SideJobWatch watch(*destination_, {SideFormat::Text, "", title}, std::move(job));
  if (host_.FollowJob(watch)) return RunOutcome::Finished;
  if (watch.Cancelled()) return RunOutcome::Cancelled;
  message = title + ": the job ended without printing (" + watch.Last().Text +
            (watch.Last().Message.empty() ? "" : ": " + watch.Last().Message) + ")";
  return RunOutcome::Failed;
}

RunOutcome SidePrinter::KeepPdf(Side side, const std::string& work, bool hasPages, std::string& message) {
  if (side == Side::One) {
    sideOneWork_ = work;
    return RunOutcome::Finished;
  }
  if (const std::string failed = InstallPdfs(hasPages ? work : std::string()); !failed.empty()) {
    message = "Cannot write " + failed;
    return RunOutcome::Failed;
  }
  return RunOutcome::Finished;
}

std::string SidePrinter::PdfFinalPath(Side side) const {
  return (std::filesystem::path(route_.Target) / ("SIDE" + std::to_string(SideNumber(side)) + ".PDF")).string();
}

std::string SidePrinter::PdfWorkPath(Side side) const {
  std::random_device random;
  return (std::filesystem::path(route_.Target) /
          (".SIDE" + std::to_string(SideNumber(side)) + ".PDF." + std::to_string(random() % 1000000) + ".new"))
      .string();
}

// Messages name the side's own file, not the work file it is written as.
std::string SidePrinter::PdfShownPath(const std::string& error) const {
  if (route_.Kind != RouteKind::PdfFiles || !pdf_) return error;
  const std::string& work = pdf_->HostPath();
  if (!error.starts_with(work)) return error;
  return PdfFinalPath(work.find(".SIDE2.") != std::string::npos ? Side::Two : Side::One) + error.substr(work.size());
}

std::string SidePrinter::InstallPdfs(const std::string& sideTwoWork) {
  // Under the directory's lock, as the side files are: another run's pair
  // never interleaves with this one.
  const int lock = files_.LockHostDirectory(route_.Target);
  if (lock < 0) return route_.Target + ": " + IoErrorText(files_.IoErrorNumber());
  struct Unlock {
    FileServices& files;
    int token;
    ~Unlock() { files.UnlockDirectory(token); }
  } unlock{files_, lock};
  std::error_code ec;
  // Side Two first, Side One last, as the side files are put in place.
  if (!sideTwoWork.empty()) {
    std::filesystem::rename(sideTwoWork, PdfFinalPath(Side::Two), ec);
  } else {
    std::filesystem::remove(PdfFinalPath(Side::Two), ec);
  }
  if (ec) return PdfFinalPath(Side::Two) + ": " + ec.message();
  // A side without a page made no file: the earlier one goes too.
  if (!sideOneWork_.empty() && std::filesystem::exists(sideOneWork_, ec)) {
    std::filesystem::rename(sideOneWork_, PdfFinalPath(Side::One), ec);
  } else {
    std::filesystem::remove(PdfFinalPath(Side::One), ec);
  }
  if (ec) return PdfFinalPath(Side::One) + ": " + ec.message();
  sideOneWork_.clear();
  return {};
}

void SidePrinter::DropPdfWork() {
  std::error_code ec;
  if (!sideOneWork_.empty()) std::filesystem::remove(sideOneWork_, ec);
  sideOneWork_.clear();
}

RunOutcome SidePrinter::SendPdf(Side side, const std::string& bytes, int64_t pages, std::string& message) {
  const bool files = route_.Kind == RouteKind::PdfFiles;
  const std::string path = files ? PdfWorkPath(side) : TemporaryPdf(side);
  if (const std::string error = host::WritePdfFile(path, bytes); !error.empty()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    message = "Cannot write " + (files ? PdfFinalPath(side) : path) + ": " + error;
    return RunOutcome::Failed;
  }
  return files ? KeepPdf(side, path, pages > 0, message) : DeliverPdf(side, path, pages, message);
}

std::string SidePrinter::KeepFrontsOnly() {
  if (route_.Kind != RouteKind::PdfFiles || sideOneWork_.empty()) return {};
  return InstallPdfs("");
}

RunOutcome SidePrinter::DeliverPdf(Side side, const std::string& hostPath, int64_t pages, std::string& message) {
  if (route_.Kind != RouteKind::CupsPdf || pages == 0) return RunOutcome::Finished;
  const std::string title = SideJobTitle(documentName_, side);
  std::string error;
  const SideDocument document{SideFormat::Pdf, hostPath, title};
  std::unique_ptr<SpoolerJob> job = destination_->Submit(document, error);
  // The file stays while the job is followed, for a job sent again.
  struct Remove {
    std::string path;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  } remove{hostPath};
  if (!job) {
    message = title + ": " + error;
    return RunOutcome::Failed;
  }
  SideJobWatch watch(*destination_, document, std::move(job));
  if (host_.FollowJob(watch)) return RunOutcome::Finished;
  if (watch.Cancelled()) return RunOutcome::Cancelled;
  message = title + ": the job ended without printing (" + watch.Last().Text +
            (watch.Last().Message.empty() ? "" : ": " + watch.Last().Message) + ")";
  return RunOutcome::Failed;
}

RunOutcome SidePrinter::PrintFile(DocumentSource& file, Side side, std::string& message, const SheetRange& sheets) {
  if (!Rendered() && sheets.All()) {
    if (side == Side::Two && !host_.ConfirmSide(Side::Two, SheetCount{})) return RunOutcome::Cancelled;
    std::string refusal;
    const RunOutcome outcome = PrintSideFile(file, side, *port_, host_, refusal);
    if (outcome == RunOutcome::Cancelled) EndCancelledSide(*port_, settings_);
    if (!refusal.empty()) message = RefusalMessage(refusal);
    return outcome == RunOutcome::Finished ? FollowRawJob(side, message) : outcome;
  }
  if (!Rendered() && side == Side::Two && !host_.ConfirmSide(Side::Two, SheetCount{})) return RunOutcome::Cancelled;
  ByteSink& port = Begin(side);
  // Some sheets alone: the file's pages found again, each kept one in its modes.
  const RunSetup setup = PrepareRun(settings_);
  SheetRangeSink range(port, sheets, ClosingCodes(setup.Codes));
  SideFilePages pages(range, setup);
  ByteSink& sink = sheets.All() ? port : pages;
  RunOutcome outcome = SendSideFile(file, side, sink);
  if (outcome == RunOutcome::Finished) outcome = OutcomeOf(sink.Flush());
  // As a whole side file does, a raw side sends at least one byte.
  if (outcome == RunOutcome::Finished && !Rendered() && !door_->Passed()) outcome = OutcomeOf(raw_->Send(" "));
  if (side == Side::One || outcome != RunOutcome::Finished || !Rendered()) return End(side, outcome, message);
  // The backs are laid out before the user turns the stack: with no page
  // (a one-page document) there is nothing to turn it for.
  printer_->Finish();
  if (printer_->PagesPrinted() == 0) return End(side, outcome, message);
  if (!host_.ConfirmBacks(CutSheetSideTwoText(path_, sideOnePages_, printer_->PagesPrinted(), firstSheet_)))
    return End(side, RunOutcome::Cancelled, message);
  return End(side, outcome, message);
}

RunOutcome SidePrinter::SendSideFile(DocumentSource& file, Side side, ByteSink& sink) {
  constexpr int64_t kPiece = int64_t{64} * 1024;
  std::vector<char> buffer(kPiece);
  int64_t offset = side == Side::One ? kSheetCountFieldBytes : 0;
  for (;;) {
    if (!host_.CheckPause()) return RunOutcome::Cancelled;
    const int64_t n = file.Read(offset, buffer.data(), kPiece);
    if (n <= 0) return RunOutcome::Finished;
    if (const SendStatus s = sink.Send(std::string_view(buffer.data(), static_cast<size_t>(n))); s != SendStatus::Sent)
      return OutcomeOf(s);
    offset += n;
  }
}

}  // namespace tvx
