#pragma once
// The whole job as the printed sheets will read: both sides rendered by the
// virtual printer and put back in reading order (page 1 from Side One,
// page 2 from Side Two, ...) in one PDF file.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/print_job.h"
#include "engine/side.h"
#include "render/virtual_printer.h"

namespace tvx {

// Takes each side's pages as they come and passes them on as 1, 2, 3 ...
class InterleavedPages {
 public:
  explicit InterleavedPages(PageSink& target) : target_(target), side1_(*this, Side::One), side2_(*this, Side::Two) {}
  PageSink& Pages(Side side) { return side == Side::One ? static_cast<PageSink&>(side1_) : side2_; }
  // Passes on what is left once both sides are done.
  bool Finish();

 private:
  class Front : public PageSink {
   public:
    Front(InterleavedPages& owner, Side side) : owner_(owner), side_(side) {}
    bool Page(const PrintedPage& page) override { return owner_.Take(side_, page); }

   private:
    InterleavedPages& owner_;
    Side side_;
  };
  bool Take(Side side, const PrintedPage& page);
  bool Drain();

  PageSink& target_;
  Front side1_, side2_;
  std::deque<PrintedPage> held_[2];
  Side nextSide_ = Side::One;
};

struct PreviewResult {
  RunOutcome Outcome = RunOutcome::Finished;
  int64_t Pages = 0;   // in the PDF file
  int64_t Sheets = 0;  // that they are printed on (the fronts)
  // What Analyze File reports for the same run: the page being built at the
  // end and the sheets it counts (one more when that page is left empty).
  int64_t PagesBegun = 0;
  int64_t CountedSheets = 0;
  std::string Message;
};

// Renders the document as the run with these settings would print it into
// pdfHostPath (a host path).
PreviewResult RunPreview(FileServices& files, EngineRunHost& host, const SettingsRecord& settings,
                         const std::string& documentPath, int64_t documentSize, const std::string& pdfHostPath);

}  // namespace tvx
