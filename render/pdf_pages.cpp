/*
 * Writes printed pages to a PDF file and can pass pages on in reverse order. Page places each run
 * by the page's scale and shift and hands its text over as UTF-8. The first error is kept: later
 * pages are refused, and Finish, to be called after the last page, returns it.
 */
#include "render/pdf_pages.h"

#include "host/pdf/pdf_document.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

// Run r's text as the font draws it: each cell its CP437 glyph, or the
// character it carries where the font has that. next: the page's first
// carried cell not yet drawn, moved past the run's.
std::string RunGlyphs(const PrintedPage& page, size_t r, size_t& next, host::PdfDocument& document) {
  const std::string_view text = page.Runs[r].Text;
  std::string utf8;
  size_t from = 0;
  // next is shared by all runs of a page, so the runs must be taken in rising order from 0.
  for (; next < page.Carried.size() && page.Carried[next].Run == r; ++next) {
    const CarriedGlyph& g = page.Carried[next];
    std::string character;
    AppendUtf8(character, g.CodePoint);
    // A cell passed over here is not lost: from stays put, so the cell is drawn later as its CP437
    // glyph.
    if (g.Cell >= text.size() || g.Cell < from || !document.HasGlyph(character)) continue;
    utf8 += Cp437ToUtf8(text.substr(from, g.Cell - from));
    utf8 += character;
    from = g.Cell + 1;
  }
  return utf8 + Cp437ToUtf8(text.substr(from));
}

}  // namespace

PdfPageSink::PdfPageSink(std::string hostPath) : path_(std::move(hostPath)) {}
// Defined here, where PdfDocument is a complete type, as the unique_ptr needs to delete it.
PdfPageSink::~PdfPageSink() = default;

bool PdfPageSink::Page(const PrintedPage& page) {
  if (!error_.empty()) return false;
  if (!document_) {
    document_ = host::PdfDocument::Create(path_, error_);
    if (!document_) return false;
  }
  document_->BeginPage(page.WidthPoints, page.HeightPoints, turned_);
  host::PdfText text;
  size_t carried = 0;
  for (size_t r = 0; r < page.Runs.size(); ++r) {
    const TextRun& run = page.Runs[r];
    // With a scale of 0.5 and a shift of 100, a run at 72 lands at 136.
    text.X = page.ShiftX + page.Scale * run.X;
    text.Baseline = page.ShiftY + page.Scale * run.Baseline;
    text.Advance = page.Scale * run.Advance;
    text.Height = page.Scale * run.Height;
    text.Bold = run.Bold;
    text.Italic = run.Italic;
    text.Underline = run.Underline;
    text.Utf8 = RunGlyphs(page, r, carried, *document_);
    // Counted in CP437 bytes, one a cell; the UTF-8 text can be longer.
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
  // When the target refuses a page, the held pages are kept and false is returned.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it)
    if (!target_.Page(*it)) return false;
  held_.clear();
  return true;
}

}  // namespace tvx
