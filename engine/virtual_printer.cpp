/*
 * Turns the byte stream sent to a printer into pages of positioned text runs, measured in points.
 * Send passes each chunk to Process, which tries the printer's configured codes first, then escape
 * sequences, then control and printable bytes; these change the print state or add to the current
 * page. A page goes to the sink when a line feed fills it, a form feed ends it or Flush closes the
 * run. Bytes that might begin a longer sequence wait in pending_ for the next chunk, so Flush must
 * come last to settle them and hand over a marked last page.
 */
#include "engine/virtual_printer.h"

#include <algorithm>
#include <cmath>

#include "engine/carrier.h"
#include "engine/control_bytes.h"
#include "engine/escape.h"

namespace tvx {
namespace {

constexpr double kCompressedCpi = 17.14;
// The baseline sits this far down a line's height, so descenders stay
// above the next line at 8 lines an inch.
constexpr double kBaselineShare = 0.78;

// The order must match the fields array in the constructor, whose index is stored as the Field
// value and later switched on by Apply.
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

}  // namespace

// Works in points: a width of 850 hundredths becomes 8.5 inches, or 612 points. A size of zero or
// less leaves the default in PaperSetup. The printable width is centred, so 576 points on that
// sheet leaves 18 on the left.
PaperSetup PaperSetupFor(const SettingsRecord& settings) {
  PaperSetup p;
  const float widthInches = static_cast<float>(settings.PaperWidthHundredths) / 100.0f;
  const float heightInches = static_cast<float>(settings.PaperHeightHundredths) / 100.0f;
  if (widthInches > 0) p.WidthPoints = widthInches * 72.0;
  if (heightInches > 0) p.HeightPoints = heightInches * 72.0;
  const double printWidth = MaxPrintWidth(static_cast<float>(p.WidthPoints / 72.0), settings) * 72.0;
  p.LineLeftPoints = std::max(0.0, (p.WidthPoints - printWidth) / 2.0);
  p.Kind = settings.PrinterKind;
  p.Codes = BuildCodeSet(settings.PrinterKind, settings);
  return p;
}

VirtualPrinter::VirtualPrinter(const PaperSetup& paper, PageSink& pages) : paper_(paper), sink_(pages) {
  const PrinterCodeSet& c = paper_.Codes;
  const std::string* fields[] = {&c.FormFeed,    &c.Pitch10,     &c.Pitch12,      &c.CompressedOn,  &c.CompressedOff,
                                 &c.WideLineOn,  &c.WideLineOff, &c.DoubleWideOn, &c.DoubleWideOff, &c.Spacing6Lpi,
                                 &c.Spacing8Lpi, &c.BoldOn,      &c.BoldOff,      &c.UnderlineOn,   &c.UnderlineOff};
  // An empty code must stay out: it would match at every position and consume nothing, so Process
  // would never advance.
  for (int f = 0; f < static_cast<int>(std::size(fields)); ++f)
    if (!fields[f]->empty()) codes_.push_back({*fields[f], f});
  // Longest first, so that a code which is the beginning of another does not take its place. Codes
  // of equal length keep field order, which is the order Process applies those sharing one string.
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const Code& a, const Code& b) { return a.Bytes.size() > b.Bytes.size(); });
  page_.WidthPoints = paper_.WidthPoints;
  page_.HeightPoints = paper_.HeightPoints;
}

// At 10 pitch a cell is 7.2 points, or 14.4 when wide; both wide modes together still only double
// it. Compressed print overrides pitch_ without changing it, so ending it brings the earlier pitch
// back.
double VirtualPrinter::Advance() const {
  const double cpi = compressed_ ? kCompressedCpi : pitch_;
  return 72.0 / cpi * (wideLine_ || doubleWide_ ? 2 : 1);
}

void VirtualPrinter::Apply(int field) {
  switch (field) {
    case kFormFeedCode:
      FormFeed();
      break;
    case kPitch10:
    case kPitch12:
      pitch_ = field == kPitch10 ? 10 : 12;
      compressed_ = false;
      break;
    case kCompressedOn:
    case kCompressedOff:
      compressed_ = field == kCompressedOn;
      break;
    case kWideLineOn:
    case kWideLineOff:
      wideLine_ = field == kWideLineOn;
      break;
    case kDoubleWideOn:
    case kDoubleWideOff:
      doubleWide_ = field == kDoubleWideOn;
      break;
    case kSpacing6:
    case kSpacing8:
      linesPerInch_ = field == kSpacing6 ? 6 : 8;
      break;
    case kBoldOn:
    case kBoldOff:
      bold_ = field == kBoldOn;
      break;
    case kUnderlineOn:
    case kUnderlineOff:
      underline_ = field == kUnderlineOn;
      break;
    default:
      break;
  }
}

// Extends the last run only if the style matches and the cell starts exactly where that run ends;
// a backspace or carriage return therefore starts a new run. A plain space that extends nothing
// only moves x_. The tolerance absorbs rounding in the summed advances.
void VirtualPrinter::Printable(char c) {
  const double advance = Advance();
  const bool wide = wideLine_ || doubleWide_;
  const double baseline = lineTop_ + LineHeight() * kBaselineShare;
  const double x = paper_.LineLeftPoints + x_;
  TextRun* last = page_.Runs.empty() ? nullptr : &page_.Runs.back();
  const bool extends = last != nullptr && last->Baseline == baseline && last->Advance == advance &&
                       last->Bold == bold_ && last->Underline == underline_ && last->Wide == wide &&
                       std::abs(last->X + static_cast<double>(last->Text.size()) * advance - x) < 1e-6;
  if (extends) {
    last->Text.push_back(c);
  } else if (c != ' ' || underline_) {
    page_.Runs.push_back(TextRun{x, baseline, advance, bold_, underline_, wide, std::string(1, c)});
    marked_ = true;
  }
  // While this is true, the last character of the last run is the cell just printed; Escape relies
  // on that to index page_.Runs without a check.
  lastCellPrinted_ = extends || c != ' ' || underline_;
  x_ += advance;
}

void VirtualPrinter::LineFeed() {
  wideLine_ = false;
  lineTop_ += LineHeight();
  // Ends the page once another whole line no longer fits: with 12-point lines on 792 points, the
  // 66th feed does it. x_ is untouched, as only a carriage return resets it.
  if (lineTop_ + LineHeight() > paper_.HeightPoints + 1e-6) EndPage();
}

void VirtualPrinter::FormFeed() {
  // At the top of a form with nothing on it the sheet is still blank: a
  // printer that takes cut sheets has nothing to eject.
  if (marked_ || lineTop_ > 0) EndPage();
  wideLine_ = false;
}

void VirtualPrinter::EndPage() {
  wideLine_ = false;
  // After one failure the sink is not called again, though pages are still counted and cleared.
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
    // The view now points into joined, which therefore has to live until the loop ends.
    text = joined;
  }
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const std::string_view rest = text.substr(i);
    bool matched = false, cut = false;
    for (size_t k = 0; k < codes_.size(); ++k) {
      const std::string& code = codes_[k].Bytes;
      if (rest.starts_with(code)) {
        // One string may stand for several fields (IBM's DC2 ends compressed
        // print and sets 10 pitch; a Custom pair serves both double widths).
        for (const Code& other : codes_)
          if (other.Bytes == code) Apply(other.Field);
        i += code.size();
        matched = true;
        break;
      }
      if (!final && rest.size() < code.size() && std::string_view(code).starts_with(rest)) cut = true;
    }
    if (matched) {
      started_ = true;
      lastCellPrinted_ = false;
      continue;
    }
    if (cut) {
      pending_.assign(rest);
      break;
    }
    const char c = text[i];
    if (c == static_cast<char>(kEscape)) {
      const size_t taken = Escape(rest, final);
      if (taken == 0) break;
      i += taken;
      continue;
    }
    ++i;
    started_ = true;
    lastCellPrinted_ = false;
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
        // Steps back by the current cell width, whatever width the previous cell had, and stops at
        // the left edge.
        x_ = std::max(0.0, x_ - Advance());
        break;
      default:
        // Without the cast, bytes from 128 up would be negative where char is signed, and be
        // dropped.
        if (static_cast<unsigned char>(c) >= 32 && c != 127) Printable(c);
        break;
    }
  }
}

// Returns the bytes consumed, counting the escape byte, or 0 to stop Process, with the rest held
// in pending_ unless this is the final pass. The carrying mark counts only as the very first bytes
// of the stream.
size_t VirtualPrinter::Escape(std::string_view rest, bool final) {
  const std::string_view after = rest.substr(1);
  if (!started_ && rest.size() < kCarryingStream.size() && kCarryingStream.starts_with(rest) && !final) {
    pending_.assign(rest);
    return 0;
  }
  if (!started_ && rest.starts_with(kCarryingStream)) {
    started_ = carrying_ = true;
    return kCarryingStream.size();
  }
  started_ = true;
  if (carrying_) {
    const CarrierRead carrier = ReadCarrier(after);
    if (carrier.Cut && !final) {
      pending_.assign(rest);
      return 0;
    }
    if (carrier.Length > 0) {
      if (lastCellPrinted_) {
        page_.Carried.push_back({page_.Runs.size() - 1, page_.Runs.back().Text.size() - 1, carrier.CodePoint});
      }
      // A second carrier in a row is consumed but attached to nothing.
      lastCellPrinted_ = false;
      return 1 + carrier.Length;
    }
  }
  lastCellPrinted_ = false;
  const EscapeEffect e = ParseEscape(after);
  if (after.empty() || static_cast<size_t>(e.Length) > after.size()) {
    if (!final) pending_.assign(rest);
    return 0;  // at the end of the stream a cut-off sequence has no effect
  }
  if (e.Length == 0) return 2;  // an escape this printer does not know: ESC and its command byte
  if (e.Compressed != Switch::None) compressed_ = e.Compressed == Switch::On;
  if (e.WideLineOn) wideLine_ = true;
  if (e.DoubleWide != Switch::None) doubleWide_ = e.DoubleWide == Switch::On;
  if (e.Underline != Switch::None) underline_ = e.Underline == Switch::On;
  if (e.Bold != Switch::None) bold_ = e.Bold == Switch::On;
  return 1 + static_cast<size_t>(e.Length);
}

SendStatus VirtualPrinter::Flush() {
  Process({}, true);
  // The top margin of a page the run began but put nothing on is no page.
  if (marked_) EndPage();
  return failed_ ? SendStatus::Failed : SendStatus::Sent;
}

}  // namespace tvx
