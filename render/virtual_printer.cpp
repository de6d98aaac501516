#include "render/virtual_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "printer/carrier.h"
#include "printer/control_bytes.h"
#include "printer/escape.h"

namespace tvx {
namespace {

constexpr double kCompressedCpi = 17.14;
// The baseline sits this far below the head's position at every spacing;
// with the glyph's height that keeps descenders above the next line at 8
// lines an inch.
constexpr double kBaselinePoints = 9.36;
constexpr double kAscentShare = 0.76;  // of a glyph's height above its baseline
constexpr double kEpsilon = 1e-6;

enum Field : int {
  kFormFeedCode,
  kPitch10,
  kPitch12,
  kCompressedOn,
  kCompressedOff,
  kWideLineOn,
  kWideLineOff,
  kDoubleWideOn,
  kDoubleWideOff,
  kSpacing6,
  kSpacing8,
  kBoldOn,
  kBoldOff,
  kUnderlineOn,
  kUnderlineOff,
};

// ISO sizes the paper list names in hundredths of an inch, in exact points.
struct IsoSize {
  int WidthHundredths, HeightHundredths;
  double Width, Height;
};
constexpr IsoSize kIsoSizes[] = {
    {583, 827, 419.53, 595.28},     // A5
    {693, 984, 498.90, 708.66},     // B5
    {827, 1169, 595.28, 841.89},    // A4
    {1169, 1654, 841.89, 1190.55},  // A3
};

bool Near(int a, int b) { return std::abs(a - b) <= 1; }

void SetPaperSize(const SettingsRecord& settings, PaperSetup& p) {
  const float widthInches = static_cast<float>(settings.PaperWidthHundredths) / 100.0f;
  const float heightInches = static_cast<float>(settings.PaperHeightHundredths) / 100.0f;
  if (widthInches > 0) p.WidthPoints = widthInches * 72.0;
  if (heightInches > 0) p.HeightPoints = heightInches * 72.0;
  for (const IsoSize& iso : kIsoSizes) {
    if (Near(settings.PaperWidthHundredths, iso.WidthHundredths) &&
        Near(settings.PaperHeightHundredths, iso.HeightHundredths)) {
      p.WidthPoints = iso.Width;
      p.HeightPoints = iso.Height;
    }
  }
}

// The rows the layout prints on, top and bottom in points of the form.
void PrintedRows(const SettingsRecord& settings, double height, double& top, double& bottom) {
  // The form's lines as the page geometry counts them (a single-precision quotient).
  const float lines = static_cast<float>(settings.PaperHeightHundredths * settings.LinesPerInch) / 100.0f;
  const double pageLines = lines > 0 && lines < 1.0e6f ? static_cast<int>(lines) : 0;
  const double line = settings.LinesPerInch > 0 ? 72.0 / settings.LinesPerInch : 12.0;
  top = 0;
  bottom = pageLines * line;
  if (settings.ReformatDocument != 0) {
    top = settings.TopMarginLines * line;
    bottom = (settings.AutoPageNumbers != 0 ? pageLines - 2 : pageLines - settings.BottomMarginLines) * line;
  }
  top = std::clamp(top, 0.0, height);
  bottom = std::clamp(bottom, top, height);
}

// Scales the form about the sheet's centre just enough for the printed band
// to fit inside the margins, then moves it no further than it must.
void FitImageable(const SettingsRecord& settings, const ImageableMargins& margins, PaperSetup& p) {
  double top = 0, bottom = 0;
  PrintedRows(settings, p.HeightPoints, top, bottom);
  const double side = std::max(std::max(margins.Left, margins.Right), 0.0);
  const double mTop = std::max(margins.Top, 0.0), mBottom = std::max(margins.Bottom, 0.0);
  const double left = p.LineLeftPoints, right = p.LineLeftPoints + p.LineWidthPoints;
  const bool fits = left >= side - kEpsilon && right <= p.WidthPoints - side + kEpsilon && top >= mTop - kEpsilon &&
                    bottom <= p.HeightPoints - mBottom + kEpsilon;
  if (fits || right <= left || bottom <= top) return;
  const double across = (p.WidthPoints - 2 * side) / (right - left);
  const double down = (p.HeightPoints - mTop - mBottom) / (bottom - top);
  p.Scale = std::clamp(std::min(across, down), 0.1, 1.0);
  auto shift = [&](double extent, double from, double to, double low, double high) {
    const double centred = (1 - p.Scale) * extent / 2;
    const double least = low - p.Scale * from, most = extent - high - p.Scale * to;
    return least <= most ? std::clamp(centred, least, most) : centred;
  };
  p.ShiftX = shift(p.WidthPoints, left, right, side, side);
  p.ShiftY = shift(p.HeightPoints, top, bottom, mTop, mBottom);
}

}  // namespace

PaperSetup PaperSetupFor(const SettingsRecord& settings, const ImageableMargins& margins) {
  PaperSetup p;
  SetPaperSize(settings, p);
  const float recordWidth = settings.PaperWidthHundredths > 0
                                ? static_cast<float>(settings.PaperWidthHundredths) / 100.0f
                                : static_cast<float>(p.WidthPoints / 72.0);
  p.LineWidthPoints = MaxPrintWidth(recordWidth, settings) * 72.0;
  p.LineLeftPoints = std::max(0.0, (p.WidthPoints - p.LineWidthPoints) / 2.0);
  p.Kind = settings.PrinterKind;
  p.Codes = BuildCodeSet(settings.PrinterKind, settings);
  FitImageable(settings, margins, p);
  return p;
}

VirtualPrinter::VirtualPrinter(const PaperSetup& paper, PageSink& pages) : paper_(paper), sink_(pages) {
  const PrinterCodeSet& c = paper_.Codes;
  const std::string* fields[] = {&c.FormFeed,    &c.Pitch10,     &c.Pitch12,      &c.CompressedOn,  &c.CompressedOff,
                                 &c.WideLineOn,  &c.WideLineOff, &c.DoubleWideOn, &c.DoubleWideOff, &c.Spacing6Lpi,
                                 &c.Spacing8Lpi, &c.BoldOn,      &c.BoldOff,      &c.UnderlineOn,   &c.UnderlineOff};
  for (int f = 0; f < static_cast<int>(std::size(fields)); ++f)
    if (!fields[f]->empty()) codes_.push_back({*fields[f], f});
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const Code& a, const Code& b) { return a.Bytes.size() > b.Bytes.size(); });
  for (int b = 0; b < 32; ++b) startsCode_[static_cast<size_t>(b)] = true;
  startsCode_[127] = true;
  for (const Code& code : codes_) startsCode_[static_cast<unsigned char>(code.Bytes[0])] = true;
  page_.WidthPoints = paper_.WidthPoints;
  page_.HeightPoints = paper_.HeightPoints;
  page_.Scale = paper_.Scale;
  page_.ShiftX = paper_.ShiftX;
  page_.ShiftY = paper_.ShiftY;
}

bool VirtualPrinter::Epson() const { return paper_.Kind != kIbmNarrow && paper_.Kind != kIbmWide; }

double VirtualPrinter::Advance() const {
  double cpi = m_.Pitch;
  // Compressed print narrows 10 and 12 pitch; 15 stays as it is.
  if (m_.Compressed && m_.Pitch == 10) cpi = kCompressedCpi;
  if (m_.Compressed && m_.Pitch == 12) cpi = 20;
  return 72.0 / cpi * (m_.WideLine || m_.DoubleWide ? 2 : 1);
}

void VirtualPrinter::Apply(int field) {
  switch (field) {
    case kFormFeedCode:
      FormFeed();
      break;
    case kPitch10:
    case kPitch12:
      // Epson's ESC P and ESC M change the pitch under compressed print; the
      // Proprinter's DC2 and ESC : end it.
      m_.Pitch = field == kPitch10 ? 10 : 12;
      if (!Epson()) m_.Compressed = false;
      break;
    case kCompressedOn:
    case kCompressedOff:
      m_.Compressed = field == kCompressedOn;
      break;
    case kWideLineOn:
    case kWideLineOff:
      m_.WideLine = field == kWideLineOn;
      break;
    case kDoubleWideOn:
    case kDoubleWideOff:
      m_.DoubleWide = field == kDoubleWideOn;
      break;
    case kSpacing6:
    case kSpacing8:
      m_.LinePoints = field == kSpacing6 ? 12 : 9;
      break;
    case kBoldOn:
    case kBoldOff:
      m_.Bold = field == kBoldOn;
      break;
    case kUnderlineOn:
    case kUnderlineOff:
      m_.Underline = field == kUnderlineOn;
      break;
    default:
      break;
  }
}

void VirtualPrinter::ApplyEpsonMaster(int bits) {
  m_.Pitch = (bits & 1) != 0 ? 12 : 10;
  m_.Compressed = (bits & 4) != 0;
  m_.Bold = (bits & 8) != 0;
  m_.DoubleStrike = (bits & 16) != 0;
  m_.DoubleWide = (bits & 32) != 0;
  m_.Italic = (bits & 64) != 0;
  m_.Underline = (bits & 128) != 0;
}

namespace {

// "0" and "1" stand for the bytes 0 and 1 where a printer reads a switch.
int SwitchValue(int parameter) { return parameter == '0' || parameter == '1' ? parameter - '0' : parameter; }

}  // namespace

size_t VirtualPrinter::Escape(std::string_view rest, bool final) {
  const std::string_view after = rest.substr(1);
  if (after.empty()) return final ? rest.size() : kWait;
  const unsigned char command = static_cast<unsigned char>(after[0]);
  const bool epson = Epson();
  const EscapeEffect e = ParseEscape(after);
  size_t length = static_cast<size_t>(e.Length);
  if (epson && (command == '5' || command == 'P')) length = 1;  // italic off; 10 pitch
  if (length == 0) return 2;  // a code this printer does not know: ESC and its command byte
  if (length > after.size()) return final ? rest.size() : kWait;
  const int parameter = length >= 2 ? static_cast<unsigned char>(after[1]) : -1;
  if (e.Compressed != Switch::None) m_.Compressed = e.Compressed == Switch::On;
  if (e.WideLineOn) m_.WideLine = true;
  if (e.DoubleWide != Switch::None) m_.DoubleWide = e.DoubleWide == Switch::On;
  if (e.Underline != Switch::None) m_.Underline = e.Underline == Switch::On;
  switch (command) {
    case 'E':
    case 'F':
      m_.Bold = command == 'E';
      break;
    case 'G':
    case 'H':
      m_.DoubleStrike = command == 'G';
      break;
    case ':':
      if (!epson) m_.Pitch = 12;
      break;
    case 'M':
    case 'P':
      if (epson) m_.Pitch = command == 'M' ? 12 : 10;
      break;
    case '0':
      m_.LinePoints = 9;
      break;
    case '1':
      m_.LinePoints = 7;
      break;
    case '2':
      m_.LinePoints = epson ? 12 : m_.StoredLinePoints;
      break;
    case '3':
      m_.LinePoints = parameter / 3.0;
      break;
    case 'A':
      (epson ? m_.LinePoints : m_.StoredLinePoints) = parameter;
      break;
    case '4':
    case '5':
      if (epson) m_.Italic = command == '4';
      break;
    case '!':
      if (epson) ApplyEpsonMaster(parameter);
      break;
    case 'S':
      if (SwitchValue(parameter) == 0 || SwitchValue(parameter) == 1) m_.Script = SwitchValue(parameter) + 1;
      break;
    case 'T':
      m_.Script = 0;
      break;
    case '@':
      m_ = Modes{};
      break;
    default:
      break;
  }
  return 1 + length;
}

size_t VirtualPrinter::CodeOfSet(std::string_view rest, bool final) {
  bool cut = false;
  for (const Code& code : codes_) {
    if (rest.starts_with(code.Bytes)) {
      // One string may stand for several fields (IBM's DC2 ends compressed
      // print and sets 10 pitch; a Custom pair serves both double widths).
      for (const Code& other : codes_)
        if (other.Bytes == code.Bytes) Apply(other.Field);
      return code.Bytes.size();
    }
    if (!final && rest.size() < code.Bytes.size() && std::string_view(code.Bytes).starts_with(rest)) cut = true;
  }
  return cut ? kWait : 0;
}

size_t VirtualPrinter::ControlByte(char c) {
  switch (c) {
    case '\r':
      x_ = 0;
      break;
    case '\n':
      LineFeed();
      break;
    case '\f':
      FormFeed();
      break;
    case '\b':
      MoveOn();
      x_ = std::max(0.0, x_ - Advance());
      break;
    default:
      if (static_cast<unsigned char>(c) >= 32 && c != 127) Printable(std::string_view(&c, 1));
      break;
  }
  return 1;
}

size_t VirtualPrinter::Plain(std::string_view rest) {
  size_t n = 0;
  while (n < rest.size() && !startsCode_[static_cast<unsigned char>(rest[n])]) ++n;
  if (n > 0) Printable(rest.substr(0, n));
  return n;
}

void VirtualPrinter::Printable(std::string_view text) {
  const double advance = Advance();
  const bool wide = m_.WideLine || m_.DoubleWide;
  const bool bold = m_.Bold || m_.DoubleStrike;
  const double height = m_.Script != 0 ? kGlyphHeightPoints / 2 : kGlyphHeightPoints;
  // Superscript fills the upper half of the glyph's box, subscript the lower.
  const double boxTop = kBaselinePoints - kAscentShare * kGlyphHeightPoints;
  const double below = m_.Script == 0   ? kBaselinePoints
                       : m_.Script == 1 ? boxTop + kAscentShare * height
                                        : boxTop + height + kAscentShare * height;
  while (!text.empty()) {
    MoveOn();
    // A row ends at the carriage's last column and goes on at the next.
    const double room = paper_.LineWidthPoints - x_;
    size_t fits = room + kEpsilon >= advance ? static_cast<size_t>(std::floor((room + kEpsilon) / advance)) : 0;
    if (fits == 0 && x_ <= kEpsilon) fits = 1;  // a cell wider than the carriage still prints, one a row
    if (fits == 0) {
      // One-line double width goes on over the rows of its line, as the
      // engine counts them.
      x_ = 0;
      NextRow();
      continue;
    }
    fits = std::min(fits, text.size());
    std::string_view piece = text.substr(0, fits);
    text.remove_prefix(fits);
    const double x = paper_.LineLeftPoints + x_;
    const double baseline = lineTop_ + below;
    TextRun* last = page_.Runs.empty() ? nullptr : &page_.Runs.back();
    const bool extends = last != nullptr && last->Baseline == baseline && last->Advance == advance &&
                         last->Bold == bold && last->Underline == m_.Underline && last->Wide == wide &&
                         last->Italic == m_.Italic && last->Height == height &&
                         std::abs(last->X + static_cast<double>(last->Text.size()) * advance - x) < kEpsilon;
    x_ += advance * static_cast<double>(piece.size());
    lastCellPrinted_ = true;
    if (extends) {
      last->Text.append(piece);
      continue;
    }
    if (!m_.Underline) {
      // Blanks before a run only move the head.
      const size_t first = piece.find_first_not_of(' ');
      if (first == std::string_view::npos) {
        lastCellPrinted_ = false;
        continue;
      }
      piece.remove_prefix(first);
    }
    const double at = x + advance * static_cast<double>(fits - piece.size());
    page_.Runs.push_back(
        TextRun{at, baseline, advance, bold, m_.Underline, wide, std::string(piece), height, m_.Italic});
    marked_ = true;
  }
}

void VirtualPrinter::LineFeed() {
  m_.WideLine = false;
  NextRow();
}

void VirtualPrinter::NextRow() {
  MoveOn();
  lineTop_ += m_.LinePoints;
  if (lineTop_ + m_.LinePoints > paper_.HeightPoints + kEpsilon) ejectDue_ = true;
}

void VirtualPrinter::MoveOn() {
  if (ejectDue_) EndPage();
}

void VirtualPrinter::FormFeed() {
  // A form feed right after line feeds filled the form is that form's
  // eject (how the engine ends a page it fills); any other feeds a sheet,
  // an empty one too: the engine counts that page and gives it its side.
  m_.WideLine = false;
  EndPage();
}

void VirtualPrinter::EndPage() {
  ejectDue_ = false;
  if (!failed_ && !sink_.Page(page_)) failed_ = true;
  ++pagesPrinted_;
  page_.Runs.clear();
  page_.Carried.clear();
  lineTop_ = 0;
  marked_ = false;
}

SendStatus VirtualPrinter::Send(std::string_view text) {
  Process(text, false);
  return failed_ ? SendStatus::Failed : SendStatus::Sent;
}

void VirtualPrinter::Process(std::string_view text, bool final) {
  std::string joined;
  if (!pending_.empty()) {
    joined = std::move(pending_);
    pending_.clear();
    joined.append(text);
    text = joined;
  }
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    size_t took = Plain(rest);
    if (took == 0 && rest[0] == static_cast<char>(kEscape) && (carrying_ || !started_)) took = Carried(rest, final);
    if (took == 0) {
      lastCellPrinted_ = false;
      took = CodeOfSet(rest, final);
    }
    if (took == 0 && rest[0] == static_cast<char>(kEscape)) took = Escape(rest, final);
    if (took == 0) took = ControlByte(rest[0]);
    if (took == kWait) {
      pending_.assign(rest);
      break;
    }
    started_ = true;
    i += took;
  }
}

size_t VirtualPrinter::Carried(std::string_view rest, bool final) {
  if (!started_) {
    if (rest.starts_with(kCarryingStream)) {
      carrying_ = true;
      return kCarryingStream.size();
    }
    return !final && rest.size() < kCarryingStream.size() && kCarryingStream.starts_with(rest) ? kWait : 0;
  }
  const CarrierRead carrier = ReadCarrier(rest.substr(1));
  if (carrier.Cut && !final) return kWait;
  if (carrier.Length == 0) return 0;
  if (lastCellPrinted_)
    page_.Carried.push_back({page_.Runs.size() - 1, page_.Runs.back().Text.size() - 1, carrier.CodePoint});
  lastCellPrinted_ = false;
  return 1 + carrier.Length;
}

SendStatus VirtualPrinter::Flush() { return failed_ ? SendStatus::Failed : SendStatus::Sent; }

SendStatus VirtualPrinter::Finish() {
  Process({}, true);
  // The top margin of a page the run began but put nothing on is no page.
  if (marked_ || ejectDue_) EndPage();
  return failed_ ? SendStatus::Failed : SendStatus::Sent;
}

}  // namespace tvx
