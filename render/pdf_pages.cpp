#include "render/pdf_pages.h"

#include "host/pdf/pdf_document.h"
#include "ui/cp437.h"

namespace tvx {

PdfPageSink::PdfPageSink(std::string hostPath) : path_(std::move(hostPath)) {}
PdfPageSink::~PdfPageSink() = default;

bool PdfPageSink::Page(const PrintedPage& page) {
  if (!error_.empty()) return false;
  if (!document_) {
    document_ = host::PdfDocument::Create(path_, error_);
    if (!document_) return false;
  }
  document_->BeginPage(page.WidthPoints, page.HeightPoints, turned_);
  host::PdfText text;
  for (const TextRun& run : page.Runs) {
    text.X = page.ShiftX + page.Scale * run.X;
    text.Baseline = page.ShiftY + page.Scale * run.Baseline;
    text.Advance = page.Scale * run.Advance;
    text.Height = page.Scale * run.Height;
    text.Bold = run.Bold;
    text.Italic = run.Italic;
    text.Underline = run.Underline;
    text.Utf8 = Cp437ToUtf8(run.Text);
    text.Cells = run.Text.size();
    document_->Text(text);
  }
  document_->EndPage();
  ++pages_;
  return true;
}

std::string PdfPageSink::Finish() {
  if (!error_.empty() || !document_) return error_;
  error_ = document_->Finish();
  if (!error_.empty()) error_ = path_ + ": " + error_;
  document_.reset();
  return error_;
}

bool ReversedPages::Finish() {
  for (auto it = held_.rbegin(); it != held_.rend(); ++it)
    if (!target_.Page(*it)) return false;
  held_.clear();
  return true;
}

}  // namespace tvx
