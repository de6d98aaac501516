#pragma once
// The program's own printer: reads the byte stream the engine made for a
// printer kind and lays it out as that printer would put it on paper, as
// pages of positioned text runs. Codes of the kind's code set (custom codes
// included) and the kind's own escape sequences (Epson's or the IBM
// Proprinter's) change the modes; every other control byte moves the head
// or is skipped, never drawn.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printer/byte_sink.h"
#include "printer/code_set.h"
#include "settings/settings_record.h"

namespace tvx {

// A glyph is as tall as the print head prints it, 1/8 inch with its
// descender, at every pitch and spacing; only its width follows the cell.
inline constexpr double kGlyphHeightPoints = 9.0;

// Text on the page at one pitch and with one set of attributes. Distances
// are in points (1/72 inch) from the form's top left corner.
struct TextRun {
  double X = 0;
  double Baseline = 0;
  double Advance = 0;  // width of one character cell
  bool Bold = false;
  bool Underline = false;
  bool Wide = false;                   // double width (Advance is then twice the pitch's)
  std::string Text;                    // CP437 bytes, printable ones only
  double Height = kGlyphHeightPoints;  // the glyph's em height (half of it in super- and subscript)
  bool Italic = false;

  bool operator==(const TextRun&) const = default;
};

// A cell that draws a character CP437 lacks instead of its stand-in byte
// (printer/carrier.h).
struct CarriedGlyph {
  size_t Run = 0, Cell = 0;
  char32_t CodePoint = 0;
  bool operator==(const CarriedGlyph&) const = default;
};

struct PrintedPage {
  double WidthPoints = 0;
  double HeightPoints = 0;
  // Where the form lands on the sheet: sheet = Shift + Scale * form, so
  // that every row stays inside the printer's imageable area.
  double Scale = 1, ShiftX = 0, ShiftY = 0;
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

// The border of a sheet a printer cannot print on, in points.
struct ImageableMargins {
  double Left = 12.24, Right = 12.24, Top = 12.24, Bottom = 12.24;  // about 0.17 inch
};

// The physical layout of the run's printer.
struct PaperSetup {
  double WidthPoints = 612;
  double HeightPoints = 792;
  double LineLeftPoints = 18;                // where column 0 prints: the print line centred on the paper
  double LineWidthPoints = 576;              // the carriage: a row ends where this is full
  double Scale = 1, ShiftX = 0, ShiftY = 0;  // as in PrintedPage
  int Kind = kIbmNarrow;
  PrinterCodeSet Codes;
};

// Paper size from the record (ISO sizes exact), the printable width
// (MaxPrintWidth) centred, and the form scaled down into the imageable area
// where the rows the layout prints on would reach into the border. Left and
// right are taken alike (the larger), so a back meets its front.
PaperSetup PaperSetupFor(const SettingsRecord& settings, const ImageableMargins& margins = {});

// A ByteSink that prints what it is sent. A page goes out when the line
// feeds reach the paper's length (the form length; a form feed right after
// them is that page's eject), at every other form feed, and at Finish when
// something is printed on the last one. Flush only passes
// the status: a buffer in front flushing never ends a page.
class VirtualPrinter : public ByteSink {
 public:
  VirtualPrinter(const PaperSetup& paper, PageSink& pages);
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;
  // The end of the stream: a code cut off there has no effect, and a page
  // with something printed on it goes out.
  SendStatus Finish();
  int64_t PagesPrinted() const { return pagesPrinted_; }

 private:
  struct Code {
    std::string Bytes;
    int Field;  // index in the code set, in declaration order
  };
  // The modes the codes switch.
  struct Modes {
    int Pitch = 10;
    bool Compressed = false;
    bool WideLine = false;
    bool DoubleWide = false;
    bool Bold = false;
    bool DoubleStrike = false;
    bool Underline = false;
    bool Italic = false;
    int Script = 0;                // 0 none, 1 superscript, 2 subscript
    double LinePoints = 12;        // line spacing in force
    double StoredLinePoints = 12;  // the Proprinter's ESC A n, started by ESC 2
  };
  // Each step takes bytes from the front of rest and says how many (0: not
  // its kind; kWait: cut off, wait for more).
  static constexpr size_t kWait = static_cast<size_t>(-1);
  void Process(std::string_view text, bool final);
  size_t CodeOfSet(std::string_view rest, bool final);
  size_t Escape(std::string_view rest, bool final);
  size_t ControlByte(char c);
  size_t Plain(std::string_view rest);
  // The announcement of a stream that carries characters, or a carrier.
  size_t Carried(std::string_view rest, bool final);
  void Apply(int field);
  void ApplyEpsonMaster(int bits);
  void Printable(std::string_view text);
  void LineFeed();
  void NextRow();  // the paper moves a line: a line feed, or a row that is full
  void FormFeed();
  // A page whose form the line feeds filled goes out once the head moves on.
  void MoveOn();
  void EndPage();
  double Advance() const;
  bool Epson() const;

  PaperSetup paper_;
  PageSink& sink_;
  std::vector<Code> codes_;             // longest first
  std::array<bool, 256> startsCode_{};  // bytes that may begin a code or move the head
  std::string pending_;                 // a code cut off by the end of a Send
  PrintedPage page_;
  bool failed_ = false;
  int64_t pagesPrinted_ = 0;
  // The head and the modes.
  double x_ = 0;
  double lineTop_ = 0;
  Modes m_;
  bool marked_ = false;    // something printed on the page since it began
  bool ejectDue_ = false;  // line feeds filled the form
  // The stream carries characters CP437 lacks (it began so), and whether
  // the last byte printed a cell, which a carrier right after it draws anew.
  bool started_ = false, carrying_ = false;
  bool lastCellPrinted_ = false;
};

}  // namespace tvx
