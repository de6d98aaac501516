#pragma once
// A PDF document the user prints: opened and checked before anything is
// sent, made into the sides a run prints (pages selected and ordered,
// turned where the paper path asks, fitted to the paper) and
// read as text for the viewer. The pages keep what their maker drew:
// vectors, fonts and images are copied, never drawn again.
#include <memory>
#include <string>
#include <vector>

namespace tvx::host {

// A page as it is shown: its visible box in points with its own rotation
// applied (a page of 612 x 792 turned by 90 degrees is 792 x 612).
struct PdfPageSize {
  double Width = 0;
  double Height = 0;
  int Rotate = 0;  // 0, 90, 180 or 270
};

struct PdfSideRequest {
  std::vector<int> Pages;  // pages of the document, from 1
  bool TurnPages = false;  // each page turned by 180 degrees
  // The paper in points. A page of another size is fitted to the paper in
  // its own orientation: shrunk, never enlarged, and centred.
  double PaperWidth = 612;
  double PaperHeight = 792;
};

class PdfSource {
 public:
  // nullptr when the file cannot be printed, with why in error ("is
  // protected by a password", "is truncated", "is damaged: ...").
  static std::unique_ptr<PdfSource> Open(const std::string& hostPath, std::string& error);
  ~PdfSource();
  PdfSource(const PdfSource&) = delete;
  PdfSource& operator=(const PdfSource&) = delete;

  int PageCount() const;
  PdfPageSize Page(int page) const;  // page from 1
  // The side as the bytes of a PDF file; "" with why in error when the
  // document fails part way.
  std::string MakeSide(const PdfSideRequest& request, std::string& error);

 private:
  struct Impl;
  explicit PdfSource(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes a made side (a pdf:DIR side's work file, the file a spooler job is
// made from, a preview) as a new file in place of any entry with the name;
// "" or why not.
std::string WritePdfFile(const std::string& hostPath, const std::string& bytes);

// The text of each page in reading order, lines as the page lays them out;
// empty with why in error when it cannot be read.
std::vector<std::string> PdfPageTexts(const std::string& hostPath, std::string& error);

}  // namespace tvx::host
