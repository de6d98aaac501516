/*
 * Prints, splits, previews and shows PDF documents by whole pages. Pages are first paired into
 * sheets, a sheet range is then checked and cut out, and the result becomes a list of fronts and a
 * list of backs from which PdfSource makes each side. PdfJob carries one request through this and
 * gathers outcome, message and figures in a single result, which its methods update as they go.
 * When printing, the fronts must be sent before the user is asked to turn the stack, and the backs
 * follow only after that confirmation.
 */
#include "engine/pdf_job.h"

#include <algorithm>
#include <memory>
#include <random>

#include "engine/side_pair.h"
#include "engine/side_printer.h"
#include "host/file_services.h"
#include "host/pdfdoc/pdf_source.h"

namespace tvx {

// The signature may start anywhere inside the window. The four extra bytes let the five-character
// mark be seen whole when it starts on the window's last byte. A search that finds nothing returns
// the largest size value and so fails the comparison.
bool IsPdfContent(std::string_view head) {
  return head.substr(0, std::min(head.size(), kPdfSignatureWindow + 4)).find("%PDF-") < kPdfSignatureWindow;
}

bool IsPdfDocument(FileServices& files, const std::string& path) {
  int handle = -1;
  files.OpenFile(path, handle);
  if (files.IoFailed() || handle < 0) return false;
  std::string head(kPdfSignatureWindow + 4, '\0');
  const int64_t n = files.ReadBlock(handle, head.data(), static_cast<int64_t>(head.size()));
  files.CloseFile(handle);
  files.SetIoError(0);
  // A negative count from the read becomes an empty head, which then counts as not being a PDF.
  head.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
  return IsPdfContent(head);
}

// Five pages give the sheets 1 and 2, 3 and 4, then 5 alone; a Back of 0 means that the sheet has
// none.
std::vector<SheetPages> DocumentSheets(int pages) {
  std::vector<SheetPages> sheets;
  for (int front = 1; front <= pages; front += 2) sheets.push_back({front, front + 1 <= pages ? front + 1 : 0});
  return sheets;
}

// Here the numbers are pages within two separate files, so front and back share the same number:
// three fronts and two backs give 1 and 1, 2 and 2, then 3 with no back.
std::vector<SheetPages> PairSheets(int fronts, int backs) {
  std::vector<SheetPages> sheets;
  for (int k = 1; k <= fronts; ++k) sheets.push_back({k, k <= backs ? k : 0});
  return sheets;
}

// Sheets count from 1 and both ends of the range are included; a Last of 0 or less means up to the
// end. For a five-page document, sheets 2 to 3 give fronts 3 and 5 and back 4. A range starting
// past the end gives an empty plan.
SidePlan SheetOrder(const std::vector<SheetPages>& sheets, SheetRange range) {
  SidePlan plan;
  const int64_t count = static_cast<int64_t>(sheets.size());
  const int64_t first = std::max<int64_t>(range.First, 1);
  const int64_t last = range.Last <= 0 ? count : std::min(range.Last, count);
  for (int64_t s = first; s <= last; ++s) {
    const SheetPages& sheet = sheets[static_cast<size_t>(s - 1)];
    plan.Fronts.push_back(sheet.Front);
    if (sheet.Back != 0) plan.Backs.push_back(sheet.Back);
  }
  return plan;
}

// Each side is reversed on its own, as the path may feed fronts and backs in different orders.
// Five pages with both reversed go out as 5, 3, 1 and then 4, 2.
SidePlan PlanSides(const std::vector<SheetPages>& sheets, SheetRange range, const PaperPath& path) {
  SidePlan plan = SheetOrder(sheets, range);
  if (path.FrontsLastFirst()) std::reverse(plan.Fronts.begin(), plan.Fronts.end());
  if (path.BacksLastFirst()) std::reverse(plan.Backs.begin(), plan.Backs.end());
  return plan;
}

// Returns an empty string when the range can be used. An open end is allowed, so only a Last other
// than 0 is compared with First. Starting at sheet 9 of a four-sheet document gives "there is no
// sheet 9: it has 4 sheets".
std::string CheckSheetRange(SheetRange range, int64_t sheets) {
  const std::string has = "it has " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets");
  if (range.All()) return {};
  if (range.Last != 0 && range.Last < range.First)
    return "sheets " + std::to_string(range.First) + "-" + std::to_string(range.Last) + " are not a range of sheets";
  if (range.First > sheets || range.Last > sheets)
    return "there is no sheet " + std::to_string(std::max(range.First, range.Last)) + ": " + has;
  return {};
}

std::string PdfSideFileName(const std::string& directory, Side side) {
  return FileServices::InDirectory(directory, "SIDE" + std::to_string(SideNumber(side)) + ".PDF");
}

// A text SIDE1 in the same directory takes precedence, so the PDF pair counts only when that file
// is absent. The second PDF is not looked for here, since a one-page document has no backs.
bool HasPdfPair(FileServices& files, const std::string& directory) {
  const bool pdf = files.FileExists(PdfSideFileName(directory, Side::One)) != 0;
  const bool text = files.FileExists(SideFileName(directory, Side::One)) != 0;
  files.SetIoError(0);
  return pdf && !text;
}

namespace {

std::string Failure(const std::string& what, const std::string& name, int error) {
  return what + " " + name + ": " + IoErrorText(error);
}

double PaperPoints(int16_t hundredths, double otherwise) {
  // PDF lengths are in points, 72 to the inch: 850 hundredths become 612 points. A size of zero or
  // less falls back to the given default.
  return hundredths > 0 ? hundredths / 100.0 * 72.0 : otherwise;
}

host::PdfSideRequest SideRequest(const SettingsRecord& settings, std::vector<int> pages, bool turn) {
  host::PdfSideRequest request;
  request.Pages = std::move(pages);
  request.TurnPages = turn;
  request.PaperWidth = PaperPoints(settings.PaperWidthHundredths, 612);
  request.PaperHeight = PaperPoints(settings.PaperHeightHundredths, 792);
  return request;
}

// Writes bytes as a new file through the file services (no link followed);
// "" or why not.
std::string WriteNewFile(FileServices& files, const std::string& name, const std::string& bytes) {
  files.CreateNewFile(name);
  int handle = -1;
  if (!files.IoFailed()) files.OpenFile(name, handle);
  if (files.IoFailed() || handle < 0) return Failure("Cannot create", name, files.IoErrorNumber());
  files.WriteBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  // The error is read before the file is closed, so that closing cannot replace the reason the
  // write failed.
  const int error = files.IoFailed() ? files.IoErrorNumber() : 0;
  files.CloseFile(handle);
  return error != 0 ? Failure("Cannot write", name, error) : std::string();
}

// Fills a work file the run made, held while it is open so that no other
// run takes it for one a killed run left; "" or why not.
std::string WriteWorkFile(FileServices& files, const std::string& name, const std::string& bytes) {
  // Unlike WriteNewFile this does not create the file: MakeWorkFiles must have made it already.
  int handle = -1;
  files.OpenFile(name, handle);
  if (files.IoFailed() || handle < 0) return Failure("Cannot open", name, files.IoErrorNumber());
  files.HoldFile(handle);
  files.WriteBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  const int error = files.IoFailed() ? files.IoErrorNumber() : 0;
  files.CloseFile(handle);
  return error != 0 ? Failure("Cannot write", name, error) : std::string();
}

void DeleteIfThere(FileServices& files, const std::string& name) {
  if (files.FileExists(name)) files.DeleteFile(name);
  files.SetIoError(0);
}

// One PDF job: the document (or a pair's two files) opened and checked,
// then the sides made and sent, in the order RunPdfJob describes.
class PdfJob {
 public:
  // Files, host, settings and request are kept as references, so they must outlive the job;
  // RunPdfJob uses it up within one call.
  PdfJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings, const JobRequest& request)
      : files_(files), host_(host), settings_(settings), request_(request) {}

  JobResult Run() {
    if (request_.Mode == PrintFromFiles) {
      RunPair();
    } else if (Open(request_.DocumentPath, document_)) {
      RunDocument();
    }
    // The result is moved out, so a PdfJob is good for one Run.
    return std::move(result_);
  }

 private:
  // Returns false so that a bool method can record the failure and leave in one statement.
  bool Fail(std::string message) {
    result_.Outcome = RunOutcome::Failed;
    result_.Message = std::move(message);
    return false;
  }

  bool Open(const std::string& path, std::unique_ptr<host::PdfSource>& source) {
    const std::string hostPath = files_.HostPath(path);
    if (hostPath.empty()) return Fail(Failure("Cannot open", path, files_.IoErrorNumber()));
    std::string error;
    source = host::PdfSource::Open(hostPath, error);
    if (!source) return Fail(path + " " + error + "; nothing was printed.");
    return true;
  }

  bool Refresh(Side side, int64_t page, bool finished) {
    RunFigures figures;
    figures.DocumentSize = request_.DocumentSize;
    figures.BytesProcessed = finished ? request_.DocumentSize : 0;
    figures.CurrentSide = side;
    figures.PageNumber = std::max<int64_t>(page, 1);
    figures.Finished = finished;
    // Stored before the host is asked, so a run cancelled at this point still reports the figures
    // last shown. A false return means that the outcome is already set to Cancelled.
    result_.Figures = figures;
    if (host_.RefreshStatus(figures)) return true;
    result_.Outcome = RunOutcome::Cancelled;
    return false;
  }

  void RunDocument() {
    const int pages = document_->PageCount();
    // Rounds up, because an odd last page still takes a sheet: five pages need three.
    const int64_t sheets = (pages + 1) / 2;
    // Analysis ends before the range check and before any printer is set up; it reports the whole
    // document.
    if (request_.Mode == AnalyzeOnly) {
      result_.RunBegan = true;
      if (Refresh(pages % 2 == 0 ? Side::Two : Side::One, pages, true)) result_.Sheets = sheets;
      return;
    }
    if (const std::string problem = CheckSheetRange(request_.Sheets, sheets); !problem.empty())
      return (void)Fail(DocumentName(request_.DocumentPath) + ": " + problem);
    if (request_.Mode == PrintToFiles) return WriteSideFiles(pages);
    PrintSides(*document_, *document_, DocumentSheets(pages), DocumentName(request_.DocumentPath));
  }

  void RunPair() {
    const std::string side1 = PdfSideFileName(request_.SideDirectory, Side::One);
    const std::string side2 = PdfSideFileName(request_.SideDirectory, Side::Two);
    if (!Open(side1, document_)) return;
    int backs = 0;
    if (files_.FileExists(side2) != 0) {
      if (!Open(side2, backs_)) return;
      backs = backs_->PageCount();
    }
    files_.SetIoError(0);
    const int fronts = document_->PageCount();
    // A front may lack its back only on the last sheet. Five fronts go with five or four backs;
    // with no second file at all, just a single front passes.
    if (backs > fronts || backs < fronts - 1)
      return (void)Fail(side1 + " and " + side2 + " are not a pair: " + std::to_string(fronts) + " fronts and " +
                        std::to_string(backs) + " backs.");
    if (const std::string problem = CheckSheetRange(request_.Sheets, fronts); !problem.empty()) {
      result_.SheetsOutside = true;
      return (void)Fail(side1 + ": " + problem);
    }
    // Without a second file the fronts' source fills the parameter, but it is not read for backs
    // because that list is then empty.
    PrintSides(*document_, backs_ ? *backs_ : *document_, PairSheets(fronts, backs), "SIDE1.PDF");
  }

  // Print to Two Files: the fronts in sheet order, the backs in page order
  // (the printer's paper path orders and turns them when they print).
  void WriteSideFiles(int pages) {
    const std::string dir = request_.SideDirectory;
    if (!host_.BeforePdfFiles(PdfToTwoFilesText(dir))) {
      result_.Outcome = RunOutcome::Cancelled;
      return;
    }
    // SheetOrder is used rather than PlanSides, so the files do not depend on one printer's paper
    // path.
    const SidePlan plan = SheetOrder(DocumentSheets(pages), request_.Sheets);
    if (!Refresh(Side::One, 1, false)) return;
    result_.RunBegan = true;
    std::string error;
    // Both sides are made in memory before any work file exists, so a page that cannot be made
    // leaves the directory as it was.
    const std::string fronts = document_->MakeSide(SideRequest(settings_, plan.Fronts, false), error);
    const std::string backs = error.empty() && !plan.Backs.empty()
                                  ? document_->MakeSide(SideRequest(settings_, plan.Backs, false), error)
                                  : std::string();
    if (!error.empty()) return (void)Fail(request_.DocumentPath + " " + error);
    // Work files of this run's own, put in place under the directory's lock.
    const std::string tag = MakeWorkFiles(files_, dir, true, error);
    if (tag.empty()) return (void)Fail(error);
    const std::string work1 = WorkFileName(dir, Side::One, tag), work2 = WorkFileName(dir, Side::Two, tag);
    error = WriteWorkFile(files_, work1, fronts);
    if (error.empty()) error = WriteWorkFile(files_, work2, backs);
    std::string failedName;
    if (error.empty()) {
      if (const int err = InstallPdfPair(files_, dir, tag, !backs.empty(), failedName); err != 0)
        error = Failure("Cannot rename", failedName, err);
    }
    // Runs after success and failure alike, so that no work file of this run stays behind when
    // writing or renaming fails.
    DeleteIfThere(files_, work1);
    DeleteIfThere(files_, work2);
    if (!error.empty()) return (void)Fail(error);
    result_.Sheets = static_cast<int64_t>(plan.Fronts.size());
    Refresh(pages % 2 == 0 ? Side::Two : Side::One, pages, true);
  }

  // Print to Printer and Print from Two Files: fronts, the instruction to
  // turn the stack, backs.
  void PrintSides(host::PdfSource& frontSource, host::PdfSource& backSource, const std::vector<SheetPages>& sheets,
                  const std::string& shownName) {
    SidePrinter printer(files_, host_, settings_, DocumentName(request_.DocumentPath), request_.Path);
    // The printer is checked before the user is asked to load paper, so a setup problem or a port
    // that takes only text ends the job without a confirmation window.
    if (const std::string problem = printer.Problem(); !problem.empty()) return (void)Fail(problem);
    if (!printer.Rendered()) return (void)Fail(RawRefusal(shownName));
    const PaperPath& path = printer.Path();
    const SidePlan plan = PlanSides(sheets, request_.Sheets, path);
    const int64_t fronts = static_cast<int64_t>(plan.Fronts.size()), backs = static_cast<int64_t>(plan.Backs.size());
    // The document's (or pair's) sheets, as a text run counts them for a reprint.
    result_.Sheets = static_cast<int64_t>(sheets.size());
    if (!host_.ConfirmFronts(CutSheetSideOneText(path, fronts))) {
      result_.Outcome = RunOutcome::Cancelled;
      return;
    }
    result_.RunBegan = true;
    // The figures count the document's pages: sheet s holds 2s - 1 and 2s.
    const int64_t first = std::max<int64_t>(request_.Sheets.First, 1);
    const int64_t last = request_.Sheets.Last <= 0 ? static_cast<int64_t>(sheets.size()) : request_.Sheets.Last;
    // Finds the last page the run prints. For five pages, sheet 3 has no back and gives 2 * 3 - 1
    // = 5, while a run ending at sheet 2 gives 4.
    const int64_t lastPage = 2 * last - (sheets[static_cast<size_t>(last - 1)].Back == 0 ? 1 : 0);
    if (!Refresh(Side::One, 2 * first - 1, false)) return;
    if (!SendSide(printer, frontSource, Side::One, plan.Fronts, false)) return;
    if (backs == 0 || !PrintBacks(printer, backSource, plan, fronts, first)) {
      // No backs written (none, or cancelled before them): the fronts are
      // the new pair alone; a failed run leaves the earlier pair.
      if (result_.Outcome != RunOutcome::Failed)
        if (const std::string failed = printer.KeepFrontsOnly(); !failed.empty()) Fail("Cannot write " + failed);
      // With no backs to print, the job is complete once the fronts are kept, and it goes on to
      // the final figures. If backs were due, arriving here means that they were cancelled or
      // failed.
      if (backs > 0 || result_.Outcome == RunOutcome::Failed) return;
    }
    Refresh(lastPage % 2 == 0 ? Side::Two : Side::One, lastPage, true);
  }

  bool PrintBacks(SidePrinter& printer, host::PdfSource& source, const SidePlan& plan, int64_t fronts, int64_t first) {
    const PaperPath& path = printer.Path();
    const int64_t backs = static_cast<int64_t>(plan.Backs.size());
    if (!host_.ConfirmBacks(CutSheetSideTwoText(path, fronts, backs, first))) {
      result_.Outcome = RunOutcome::Cancelled;
      return false;
    }
    // The first back of sheet s is page 2s, so a reprint from sheet 3 shows page 6, even when the
    // paper path sends the last back first.
    if (!Refresh(Side::Two, 2 * first, false)) return false;
    // RotateBacks is passed for this side alone; the fronts go out unturned.
    if (!SendSide(printer, source, Side::Two, plan.Backs, path.RotateBacks)) return false;
    host_.ShowFinishedStack(CutSheetFinishedText(path, fronts, backs, first));
    return true;
  }

  bool SendSide(SidePrinter& printer, host::PdfSource& source, Side side, const std::vector<int>& pages, bool turn) {
    std::string error;
    const std::string bytes = source.MakeSide(SideRequest(settings_, pages, turn), error);
    if (!error.empty()) return Fail(request_.DocumentPath + " " + error);
    std::string message;
    // Replaces the outcome of the side before. Only Finished counts as success, so a cancelled
    // send also stops the backs from following.
    result_.Outcome = printer.SendPdf(side, bytes, static_cast<int64_t>(pages.size()), message);
    if (result_.Outcome == RunOutcome::Failed) result_.Message = message;
    return result_.Outcome == RunOutcome::Finished;
  }

  std::string RawRefusal(const std::string& name) const {
    const std::string port = "LPT" + std::to_string(settings_.PrinterPort);
    return name + " is a PDF document; " + port +
           " takes only text (its printer gets the bytes as they are), so nothing was sent. Print it to a CUPS "
           "queue with a driver (TARVENIX_" +
           port + "=cups:QUEUE) or to pdf:DIR, or choose another port in Printer Setup.";
  }

  FileServices& files_;
  EngineJobHost& host_;
  const SettingsRecord& settings_;
  const JobRequest& request_;
  JobResult result_;
  std::unique_ptr<host::PdfSource> document_, backs_;
};

}  // namespace

JobResult RunPdfJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                    const JobRequest& request) {
  return PdfJob(files, host, settings, request).Run();
}

// Returns an empty string on success or the reason for failure. The page and sheet counts are set
// only once the file has been written, so after a failure they keep the values the caller gave
// them.
std::string PreviewPdf(FileServices& files, const SettingsRecord& settings, const std::string& documentPath,
                       SheetRange range, const std::string& pdfHostPath, int64_t& pages, int64_t& sheets) {
  const std::string hostPath = files.HostPath(documentPath);
  if (hostPath.empty()) return Failure("Cannot open", documentPath, files.IoErrorNumber());
  std::string error;
  std::unique_ptr<host::PdfSource> source = host::PdfSource::Open(hostPath, error);
  if (!source) return documentPath + " " + error;
  const int count = source->PageCount();
  if (error = CheckSheetRange(range, (count + 1) / 2); !error.empty()) return DocumentName(documentPath) + ": " + error;
  // Reading order: each sheet's front, then its back.
  std::vector<int> order;
  const SidePlan plan = SheetOrder(DocumentSheets(count), range);
  for (int front : plan.Fronts) {
    order.push_back(front);
    // The back is worked out from the front instead of being taken from plan.Backs, which keeps
    // the two together: sheets 2 to 3 of five pages give 3, 4, 5.
    if (front + 1 <= count) order.push_back(front + 1);
  }
  const std::string bytes = source->MakeSide(SideRequest(settings, order, false), error);
  if (!error.empty()) return documentPath + " " + error;
  if (error = host::WritePdfFile(pdfHostPath, bytes); !error.empty())
    return "Cannot write " + pdfHostPath + ": " + error;
  pages = static_cast<int64_t>(order.size());
  sheets = static_cast<int64_t>(plan.Fronts.size());
  return {};
}

std::string PdfViewText(FileServices& files, const std::string& documentPath, std::string& error) {
  const std::string hostPath = files.HostPath(documentPath);
  if (hostPath.empty()) {
    error = IoErrorText(files.IoErrorNumber());
    return {};
  }
  // The same check as a print run's, so View File says what Print would.
  if (!host::PdfSource::Open(hostPath, error)) return {};
  const std::vector<std::string> texts = host::PdfPageTexts(hostPath, error);
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string text = texts[i];
    // Form feeds become line ends, and those at the end of a page are then trimmed with the other
    // blanks, so each page closes with one line end before the next heading.
    std::replace(text.begin(), text.end(), '\f', '\n');
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
    out += (i == 0 ? "" : "\n") + std::string("Page ") + std::to_string(i + 1) + "\n\n" + text + "\n";
  }
  return out;
}

std::string PdfViewFile(FileServices& files, const std::string& documentPath, const std::string& directory,
                        std::string& error) {
  const std::string text = PdfViewText(files, documentPath, error);
  // Success is judged by the error text, not by the text returned: pages without any words still
  // produce their headings.
  if (!error.empty()) return {};
  std::random_device random;
  // The random part runs from 1000 to 9999, which keeps the name at eight characters before the
  // extension.
  std::string name = FileServices::InDirectory(directory, "VIEW" + std::to_string(1000 + random() % 9000) + ".TXT");
  if (error = WriteNewFile(files, name, text); !error.empty()) return {};
  return name;
}

}  // namespace tvx
