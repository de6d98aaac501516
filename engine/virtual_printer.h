#pragma once
// The program's own printer: reads the byte stream the engine made for a
// printer kind and lays it out as that printer would put it on paper, as
// pages of positioned text runs. Codes of the kind's code set (custom codes
// included) and the IBM and Epson escape sequences change the attributes;
// every other control byte moves the head or is skipped, never drawn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_io.h"
#include "printer/code_set.h"
#include "settings/settings_record.h"

namespace tvx {

// Text on the page at one pitch and with one set of attributes. Distances
// are in points (1/72 inch) from the page's top left corner.
struct TextRun {
  double X = 0;
  double Baseline = 0;
  double Advance = 0;  // width of one character cell
  bool Bold = false;
  bool Underline = false;
  bool Wide = false;  // double width (Advance is then twice the pitch's)
  std::string Text;   // CP437 bytes, printable ones only

  bool operator==(const TextRun&) const = default;
};

// A cell that draws a character CP437 lacks instead of its stand-in byte.
struct CarriedGlyph {
  size_t Run = 0, Cell = 0;
  char32_t CodePoint = 0;
  bool operator==(const CarriedGlyph&) const = default;
};

struct PrintedPage {
  double WidthPoints = 0;
  double HeightPoints = 0;
  std::vector<TextRun> Runs;
  std::vector<CarriedGlyph> Carried;  // in the order of the runs and cells
};

// Where the pages go, one at a time.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual bool Page(const PrintedPage& page) = 0;  // false: the output failed
};

class PageCollector : public PageSink {
 public:
  bool Page(const PrintedPage& page) override {
    pages.push_back(page);
    return true;
  }
  std::vector<PrintedPage> pages;
};

// The physical layout of the run's printer.
struct PaperSetup {
  double WidthPoints = 612;
  double HeightPoints = 792;
  double LineLeftPoints = 18;  // where column 0 prints: the print line centred on the paper
  int Kind = kIbmNarrow;
  PrinterCodeSet Codes;
};

// Paper size from the record, the printable width (MaxPrintWidth) centred.
PaperSetup PaperSetupFor(const SettingsRecord& settings);

// A ByteSink that prints what it is sent. A page goes out when the line
// feeds reach the paper's length (the form length), at a form feed unless
// the head stands at the top of an untouched form, and at Flush when
// something is printed on the last one.
class VirtualPrinter : public ByteSink {
 public:
  VirtualPrinter(const PaperSetup& paper, PageSink& pages);
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;
  int64_t PagesPrinted() const { return pagesPrinted_; }

 private:
  struct Code {
    std::string Bytes;
    int Field;  // index in the code set, in declaration order
  };
  // final: the end of the stream, where a code cut off has no effect.
  void Process(std::string_view text, bool final);
  // The escape sequence at rest[0]: the bytes it takes, 0 when it must wait
  // for more (or, when final, has no effect).
  size_t Escape(std::string_view rest, bool final);
  void Apply(int field);
  void Printable(char c);
  void LineFeed();
  void FormFeed();
  void EndPage();
  double Advance() const;
  double LineHeight() const { return 72.0 / linesPerInch_; }

  PaperSetup paper_;
  PageSink& sink_;
  std::vector<Code> codes_;  // longest first
  std::string pending_;      // a code cut off by the end of a Send
  PrintedPage page_;
  bool failed_ = false;
  int64_t pagesPrinted_ = 0;
  // The head and the attributes.
  double x_ = 0;
  double lineTop_ = 0;
  int pitch_ = 10;
  bool compressed_ = false;
  bool wideLine_ = false;
  bool doubleWide_ = false;
  bool bold_ = false;
  bool underline_ = false;
  int linesPerInch_ = 6;
  bool marked_ = false;  // something printed on the page since it began
  // The stream carries characters CP437 lacks (it began so), and the cell
  // the last byte printed, which a carrier after it draws anew.
  bool started_ = false, carrying_ = false;
  bool lastCellPrinted_ = false;
};

}  // namespace tvx
