#pragma once
// Printed pages into a PDF file. The file is made at the first page, so a
// side with nothing on it leaves no file behind.
#include <memory>
#include <string>

#include "render/virtual_printer.h"

namespace tvx {
namespace host {
class PdfDocument;
}

class PdfPageSink : public PageSink {
 public:
  explicit PdfPageSink(std::string hostPath);
  ~PdfPageSink() override;
  bool Page(const PrintedPage& page) override;
  // Completes the file; "" when it was written (or no page came), else why not.
  std::string Finish();
  int64_t Pages() const { return pages_; }
  // The pages from now on are drawn turned 180 degrees (backs that go into
  // the printer the other end first).
  void TurnPages(bool turned) { turned_ = turned; }
  const std::string& HostPath() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<host::PdfDocument> document_;
  std::string error_;
  int64_t pages_ = 0;
  bool turned_ = false;
};

// Holds the pages and hands them on last to first at Finish: a side whose
// paper path takes it last page first (PaperPath).
class ReversedPages : public PageSink {
 public:
  explicit ReversedPages(PageSink& target) : target_(target) {}
  bool Page(const PrintedPage& page) override {
    held_.push_back(page);
    return true;
  }
  bool Finish();
  size_t Count() const { return held_.size(); }

 private:
  PageSink& target_;
  std::vector<PrintedPage> held_;
};

}  // namespace tvx
