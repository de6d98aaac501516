#include "engine/preview.h"

#include "engine/file_io.h"
#include "engine/utf8_document.h"
#include "host/file_services.h"
#include "render/pdf_pages.h"

namespace tvx {

bool InterleavedPages::Take(Side side, const PrintedPage& page) {
  held_[SideIndex(side)].push_back(page);
  return Drain();
}

bool InterleavedPages::Drain() {
  for (;;) {
    std::deque<PrintedPage>& next = held_[SideIndex(nextSide_)];
    if (next.empty()) return true;
    if (!target_.Page(next.front())) return false;
    next.pop_front();
    nextSide_ = Other(nextSide_);
  }
}

bool InterleavedPages::Finish() {
  // A side that ran out leaves the other's pages in order.
  for (int side : {0, 1})
    for (; !held_[side].empty(); held_[side].pop_front())
      if (!target_.Page(held_[side].front())) return false;
  return true;
}

PreviewResult RunPreview(FileServices& files, EngineRunHost& host, const SettingsRecord& settings,
                         const std::string& documentPath, int64_t documentSize, const std::string& pdfHostPath) {
  PreviewResult result;
  const RunSetup setup = PrepareRun(settings);
  int handle = -1;
  files.OpenFile(documentPath, handle);
  if (files.IoFailed() || handle < 0) {
    result.Outcome = RunOutcome::Failed;
    result.Message = "Cannot open " + documentPath + ": " + IoErrorText(files.IoErrorNumber());
    return result;
  }
  PdfPageSink pdf(pdfHostPath);
  InterleavedPages pages(pdf);
  const PaperSetup paper = PaperSetupFor(setup.Settings);
  VirtualPrinter side1(paper, pages.Pages(Side::One)), side2(paper, pages.Pages(Side::Two));
  FileDocument source(files, handle);
  DocumentText text(source, documentSize, DocumentEncoding::Auto);  // as a print run reads it
  const RunResult run = RunDocument(setup, text.Source(), text.Size(), side1, side2, host, false);
  files.CloseFile(handle);
  const bool printed = side1.Finish() == SendStatus::Sent && side2.Finish() == SendStatus::Sent;
  result.Outcome = run.Outcome;
  // The sheets as they come out are the fronts; the engine's count may add
  // one for a last page begun but left empty.
  result.CountedSheets = run.SheetCount();
  result.PagesBegun = run.Figures.PageNumber;
  // Besides the document, only the PDF file can fail a run that has no side files.
  const bool written = printed && pages.Finish();
  const std::string error = pdf.Finish();
  if (source.LastError() != 0 || run.DocumentEnded) {
    result.Outcome = RunOutcome::Failed;
    result.Message = source.LastError() != 0 ? "Cannot read " + documentPath + ": " + IoErrorText(source.LastError())
                                             : documentPath + " changed while it was being printed";
  } else if (result.Outcome == RunOutcome::Failed || !written || !error.empty()) {
    result.Outcome = RunOutcome::Failed;
    result.Message = error.empty() ? "Cannot write " + pdfHostPath : error;
  }
  result.Pages = pdf.Pages();
  result.Sheets = side1.PagesPrinted();
  return result;
}

}  // namespace tvx
