#pragma once
// Where a run's sides go on the chosen port: the raw byte stream to the
// printer, or the virtual printer's pages as a PDF, one per side: as files
// (pdf:DIR) or as spooler jobs that are followed until they are printed.
#include <memory>
#include <string>

#include "engine/print_job.h"
#include "host/print_destination.h"
#include "printer/carrier.h"
#include "render/pdf_pages.h"
#include "render/virtual_printer.h"
#include "settings/paper_path.h"

namespace tvx {

class FileServices;
class PortLink;

// True when the port's destination takes rendered pages (a PDF) rather
// than the byte stream: its windows are the cut-sheet ones.
bool PortRendersPages(FileServices& files, int port);

// "LETTER.TXT - Side One"
std::string SideJobTitle(const std::string& documentName, Side side);

class SidePrinter {
 public:
  // documentName: the document's name for the jobs' titles ("" for side
  // files). stored: the paper path kept for the port; the destination's
  // options (?faceup, ?rotate ...) override it.
  SidePrinter(FileServices& files, EngineJobHost& host, const SettingsRecord& settings, std::string documentName,
              const PaperPath& stored = {});
  ~SidePrinter();

  // What stops a run before anything is printed: no printer on the port, a
  // spooler queue that does not exist or a spooler that cannot be reached
  // ("" when the port can print).
  std::string Problem() const;
  bool Rendered() const;
  // The paper path the run follows (the rendered sides' orders and turning).
  const PaperPath& Path() const { return path_; }
  // A reprint from this sheet of the document on: the windows name its pages.
  void SetFirstSheet(int64_t sheet) { firstSheet_ = sheet; }

  // The sink for a side the run produces now (Side One of Print to Printer).
  ByteSink& Begin(Side side);
  // Ends that side. outcome: how the run ended; a finished side is
  // delivered (a spooler's job followed until it is completed). Failed sets
  // message.
  RunOutcome End(Side side, RunOutcome outcome, std::string& message);
  // A side file (SIDE1.PRN from offset 5, SIDE2.PRN), after its paper
  // instruction: Side One's is asked by the caller with the sheet count,
  // Side Two's here, as a rendered side knows only once it is laid out
  // whether it has any page (a one-page document has no backs). sheets:
  // only the pages of those sheets, each side then ending in its closing
  // codes (the file's pages start after its form feeds).
  RunOutcome PrintFile(DocumentSource& file, Side side, std::string& message, const SheetRange& sheets = {});

  // A rendered side made elsewhere (a PDF document's), handed on as a laid
  // out one is: pdf:DIR's written beside SIDEn.PDF and put in place with
  // the other side (so the earlier pair stays whole until the new one is),
  // a spooler's made a job and followed until it is completed.
  RunOutcome SendPdf(Side side, const std::string& bytes, int64_t pages, std::string& message);
  // pdf:DIR: a run that writes no backs (none, or cancelled before them)
  // puts its fronts in place alone, and the earlier Side Two goes; "" or
  // what failed.
  std::string KeepFrontsOnly();

 private:
  // The file's stream from its first page on, a piece at a time.
  RunOutcome SendSideFile(DocumentSource& file, Side side, ByteSink& sink);
  // Follows the job a raw side became at a spooler queue (none elsewhere).
  RunOutcome FollowRawJob(Side side, std::string& message);
  // Where a rendered page may print: a queue's own margins, else the default.
  ImageableMargins Imageable() const;
  // The destination refused the connection or cannot be reached.
  std::string RefusalMessage(const std::string& reason) const;
  // A destination option that is none of the known ones.
  std::string UnknownOptionMessage() const;
  // A rendered run whose document lays out no page.
  std::string NoPageMessage() const;

  FileServices& files_;
  EngineJobHost& host_;
  SettingsRecord settings_;
  std::string documentName_;
  std::unique_ptr<PrintDestination> destination_;
  const PortRoute& route_;  // the destination's
  PaperPath path_;
  std::string unknownOption_;  // the first option of the destination no route knows
  std::unique_ptr<PortLink> port_;
  std::unique_ptr<PrinterSink> raw_;
  // pdf:DIR: the sides' files, and the work files they are written as.
  std::string PdfFinalPath(Side side) const;
  std::string PdfWorkPath(Side side) const;
  std::string PdfShownPath(const std::string& error) const;
  // Puts the finished sides in place of the earlier pair (sideTwoWork "":
  // without a Side Two, the earlier one goes); "" or what failed.
  std::string InstallPdfs(const std::string& sideTwoWork);
  // A finished side of pdf:DIR, written as work: Side One waits for Side
  // Two, which puts both in place.
  RunOutcome KeepPdf(Side side, const std::string& work, bool hasPages, std::string& message);
  // Hands a written side to a spooler: its job followed until it is
  // completed; the file is removed.
  RunOutcome DeliverPdf(Side side, const std::string& hostPath, int64_t pages, std::string& message);
  // End for raw bytes: the printer finishes the side (a lost connection at
  // its very end is resent), or a cancelled side is closed.
  RunOutcome EndRaw(Side side, RunOutcome outcome, std::string& message);
  void DropPdfWork();

  std::unique_ptr<RawPrinterDoor> door_;  // in front of raw_
  std::unique_ptr<PdfPageSink> pdf_;
  std::string sideOneWork_;  // Side One written, waiting for Side Two
  std::unique_ptr<ReversedPages> reversed_;
  std::unique_ptr<VirtualPrinter> printer_;
  int64_t sideOnePages_ = 0;
  int64_t firstSheet_ = 1;
};

}  // namespace tvx
