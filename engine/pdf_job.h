#pragma once
// PDF documents: a document of pages, not of text. Found by its content
// ("%PDF-" within its first 1024 bytes, as PDF readers take it), its pages
// go to a rendered destination as the document made them: the odd pages
// as Side One, the even ones as Side Two in the order and turn of the
// printer's paper path, pages of another size fitted to the paper. A raw
// printer is refused before anything is sent. The layout settings of text
// (margins, pitch, reformatting, page numbers, code filter) do not apply;
// the paper size does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/print_job.h"
#include "settings/paper_path.h"

namespace tvx {

class FileServices;

inline constexpr size_t kPdfSignatureWindow = 1024;

// True when "%PDF-" starts within the first 1024 bytes of head.
bool IsPdfContent(std::string_view head);
// The same for a file through the file services; false when it cannot be read.
bool IsPdfDocument(FileServices& files, const std::string& path);

// What one sheet carries: pages of the source (from 1), Back 0 when the
// sheet has no back.
struct SheetPages {
  int Front = 0;
  int Back = 0;
};
// The sheets of a document of n pages: (1, 2), (3, 4), ..., (n, 0) when odd.
std::vector<SheetPages> DocumentSheets(int pages);
// The sheets of a side-file pair: front k and back k; the last sheet has
// no back when the backs are one fewer.
std::vector<SheetPages> PairSheets(int fronts, int backs);

struct SidePlan {
  std::vector<int> Fronts;  // pages in the order they are printed
  std::vector<int> Backs;   // the same; empty when no sheet has a back
};
// The sheets of the range in sheet order, fronts and backs (a sheet without
// a back has none): the order of Print to Two Files.
SidePlan SheetOrder(const std::vector<SheetPages>& sheets, SheetRange range);
// The order a printer of this paper path takes them in, so that the stack
// ends in reading order (last first where the path says so); a sheet
// without a back is set aside or left in the tray as the Side Two window
// says, never given a blank page.
SidePlan PlanSides(const std::vector<SheetPages>& sheets, SheetRange range, const PaperPath& path);

// "" when the range fits a job of that many sheets, else why not.
std::string CheckSheetRange(SheetRange range, int64_t sheets);

// The SIDE1.PDF and SIDE2.PDF of a PDF document's Print to Two Files, beside
// the SIDEn.PRN of a text one; a run of either kind replaces the other's pair.
std::string PdfSideFileName(const std::string& directory, Side side);
// True when the directory holds a PDF pair and no text pair.
bool HasPdfPair(FileServices& files, const std::string& directory);

// Analyze File, Print to Printer and Print to Two Files of a PDF document,
// and Print from Two Files of a PDF pair, with RunEngineJob's contract.
JobResult RunPdfJob(FileServices& files, EngineJobHost& host, const SettingsRecord& settings,
                    const JobRequest& request);

// The pages of a PDF document in reading order, fitted to the paper of the
// settings, into a PDF at pdfHostPath: the preview of its job. pages and
// sheets are set; "" or why not.
std::string PreviewPdf(FileServices& files, const SettingsRecord& settings, const std::string& documentPath,
                       SheetRange range, const std::string& pdfHostPath, int64_t& pages, int64_t& sheets);

// The viewer's text of a PDF document: each page's text after a line
// "Page n", in UTF-8; "" with why in error.
std::string PdfViewText(FileServices& files, const std::string& documentPath, std::string& error);
// The same text in a file of its own for the viewer, made in the user's own
// directory (the document may be private): its name, which the caller
// deletes; "" with why in error.
std::string PdfViewFile(FileServices& files, const std::string& documentPath, const std::string& directory,
                        std::string& error);

}  // namespace tvx
