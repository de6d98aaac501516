#include "engine/duplex_run.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "printer/carrier.h"
#include "printer/control_bytes.h"
#include "printer/escape.h"

namespace tvx {

FilterMode FilterModeOf(const SettingsRecord& s) {
  if (s.RemoveCodes == 0) return FilterMode::AsIs;
  return s.TranslateCodes != 0 ? FilterMode::Translate : FilterMode::Remove;
}

RunSetup PrepareRun(const SettingsRecord& settings) {
  RunSetup r;
  r.Settings = settings;
  r.Codes = BuildCodeSet(settings.PrinterKind, settings);
  r.Geometry = ComputePageGeometry(settings);
  r.Pitch = PitchCode(settings.PitchCpi, r.Codes);
  r.Spacing = SpacingCode(settings.LinesPerInch, r.Codes);
  r.Filter = FilterModeOf(settings);
  return r;
}

std::string PageModeCodes(const RunSetup& setup, bool bold) {
  std::string codes = setup.Pitch + setup.Spacing;
  if (setup.Filter != FilterMode::Remove && bold) codes += setup.Codes.BoldOn;
  return codes;
}

std::string ClosingCodes(const PrinterCodeSet& codes) {
  return codes.Pitch10 + codes.Spacing6Lpi + codes.UnderlineOff + codes.BoldOff + "\r";
}

namespace {

constexpr int64_t kWindowBytes = int64_t{64} * 1024;
constexpr int64_t kIndentLimit = 32767;  // a 16-bit count that stops at its top

// The document seen through a read-ahead window; the logical block cadence
// (status refresh) is kept separately by the run.
class Reader {
 public:
  Reader(DocumentSource& source, int64_t size) : source_(source), size_(size), window_(kWindowBytes) {}

  // The bytes from offset on that are in the window (at least one, unless
  // the data ends before offset).
  std::string_view At(int64_t offset, int64_t wanted = 1) {
    if (offset < start_ || offset + wanted > start_ + length_) Fill(offset, wanted);
    if (offset >= start_ + length_) return {};
    return std::string_view(data_ + (offset - start_), static_cast<size_t>(start_ + length_ - offset));
  }

 private:
  void Fill(int64_t offset, int64_t wanted) {
    start_ = offset;
    const int64_t want = std::min<int64_t>(kWindowBytes, size_ - offset);
    if (want <= 0) {
      length_ = 0;
      return;
    }
    // A source that holds the bytes already is read where they are.
    if (const std::string_view held = source_.Peek(offset, std::min(wanted, want)); !held.empty()) {
      data_ = held.data();
      length_ = std::min<int64_t>(static_cast<int64_t>(held.size()), size_ - offset);
      return;
    }
    data_ = window_.data();
    length_ = std::max<int64_t>(0, source_.Read(offset, window_.data(), want));
  }
  DocumentSource& source_;
  int64_t size_;
  std::vector<char> window_;
  const char* data_ = nullptr;
  int64_t start_ = 0, length_ = 0;
};

class Run {
 public:
  Run(const RunSetup& setup, DocumentSource& source, int64_t size, ByteSink& side1, ByteSink& side2,
      EngineRunHost& host, bool analyzeOnly)
      : s_(setup),
        c_(setup.Codes),
        g_(setup.Geometry),
        source_(source),
        reader_(source, size),
        host_(host),
        analyzeOnly_(analyzeOnly),
        carrying_(source.CarriesCharacters()),
        reformat_(setup.Settings.ReformatDocument != 0),
        numbered_(reformat_ && setup.Settings.AutoPageNumbers != 0),
        tabWidth_(setup.Settings.TabWidth),
        pitchUnits_(PitchUnits(setup.Settings.PitchCpi, false)),
        compressedUnits_(PitchUnits(setup.Settings.PitchCpi, true)),
        rowUnits_(static_cast<int64_t>(static_cast<double>(setup.Geometry.PrintWidthInches) * kUnitsPerInch + 1e-3)) {
    sinks_[0] = &side1;
    sinks_[1] = &side2;
    figures_.DocumentSize = size;
    blockSize_ = size <= 640 ? 1 : 512;
    for (Side side : {Side::One, Side::Two})
      plainLineStart_[SideIndex(side)] =
          (s_.Filter == FilterMode::Remove ? std::string() : s_.Pitch) + g_.MarginFor(side);
  }

  RunResult Execute() {
    const std::string setupString = s_.Pitch + s_.Spacing + g_.TopFeeds;
    if (carrying_) {
      SendTo(Side::Two, kCarryingStream);
      SendTo(Side::One, kCarryingStream);
    }
    SendTo(Side::Two, setupString);
    SendTo(Side::One, setupString);
    if (status_ == SendStatus::Sent) ProcessDocument();
    if (status_ == SendStatus::Sent) EndOfDocument();
    for (ByteSink* sink : sinks_) {
      const SendStatus flushed = sink->Flush();
      if (status_ == SendStatus::Sent) status_ = flushed;
    }
    if (status_ == SendStatus::Sent) {
      figures_.Finished = true;
      if (!host_.RefreshStatus(Shown())) status_ = SendStatus::Cancelled;
    }
    RunResult result;
    result.Figures = Shown();
    result.DocumentEnded = documentEnded_;
    result.Outcome = status_ == SendStatus::Sent        ? RunOutcome::Finished
                     : status_ == SendStatus::Cancelled ? RunOutcome::Cancelled
                                                        : RunOutcome::Failed;
    return result;
  }

 private:
  bool Running() const { return status_ == SendStatus::Sent; }

  // The figures in bytes of the file, for a document read through a conversion.
  const RunFigures& Shown() {
    shown_ = figures_;
    shown_.DocumentSize = source_.FileOffset(figures_.DocumentSize);
    shown_.BytesProcessed = source_.FileOffset(figures_.BytesProcessed);
    return shown_;
  }

  void SendTo(Side side, std::string_view text) {
    if (text.empty() || !Running()) return;
    status_ = sinks_[SideIndex(side)]->Send(text);
  }
  void SendToSide(std::string_view text) { SendTo(figures_.CurrentSide, text); }
  void MirrorToOtherSide(std::string_view text) { SendTo(Other(figures_.CurrentSide), text); }

  void AppendCode(std::string_view code) {
    line_.append(code);
    codeBytes_ += static_cast<int64_t>(code.size());
    fromDocument_ = true;
  }

  int64_t Visible() const { return flushedVisible_ + static_cast<int64_t>(line_.size()) - codeBytes_; }

  // --- Printer rows --------------------------------------------------------
  // A line wider than the carriage prints on several rows. Widths are kept in
  // units of 1/2040 inch, so that 10, 12, 17 and 20 characters an inch are
  // whole numbers of units.

  static constexpr int64_t kUnitsPerInch = 2040;

  static int64_t PitchUnits(int cpi, bool compressed) {
    if (cpi == 12) return compressed ? kUnitsPerInch / 20 : kUnitsPerInch / 12;
    if (cpi == 17 || compressed) return kUnitsPerInch / 17;
    return kUnitsPerInch / 10;
  }

  // Characters print at the run's pitch, compressed and double width as the
  // document switches them (remove mode takes its codes away).
  int64_t CharUnits() const {
    if (s_.Filter == FilterMode::Remove) return pitchUnits_;
    const int64_t units = compressed_ || passedCompressed_ ? compressedUnits_ : pitchUnits_;
    return doubleWide_ || wideLine_ || passedWideLine_ ? 2 * units : units;
  }

  void AddWidth(int64_t characters) { lineUnits_ += characters * CharUnits(); }

  // The rows the printer prints the current line on, its margin included.
  int64_t PrinterRows() const {
    if (rowUnits_ <= 0) return 1;
    const int64_t margin = static_cast<int64_t>(g_.MarginFor(figures_.CurrentSide).size()) * pitchUnits_;
    return std::max<int64_t>(1, (margin + lineUnits_ + rowUnits_ - 1) / rowUnits_);
  }

  // --- Reading -------------------------------------------------------------

  void ProcessDocument() {
    const int64_t size = figures_.DocumentSize;
    int64_t next = 0;
    while (Running()) {
      if (next >= blockEnd_) {
        if (!host_.RefreshStatus(Shown())) {
          status_ = SendStatus::Cancelled;
          return;
        }
        blockEnd_ = next + blockSize_;
      }
      if (next >= size) {
        figures_.BytesProcessed = size;
        return;
      }
      const std::string_view bytes = reader_.At(next);
      if (bytes.empty()) {
        // The document is shorter than it was when the run began: what
        // follows is not there to print, and the run must not look finished.
        documentEnded_ = true;
        status_ = SendStatus::Failed;
        return;
      }
      // The bytes of the window up to the block end, a run at a time where
      // the bytes need nothing but appending.
      const int64_t stop = std::min({blockEnd_, size, next + static_cast<int64_t>(bytes.size())});
      const char* const window = bytes.data() - next;
      bool escaped = false;
      while (next < stop && Running()) {
        const unsigned char b = static_cast<unsigned char>(window[next]);
        if (b == kEscape) {
          figures_.BytesProcessed = next + 1;
          next = Escape(next);  // may move the window
          escaped = true;
          break;
        }
        if (b >= 32) {
          const int64_t n =
              b == ' ' && !nonBlankSeen_ ? IndentRun(window + next, stop - next) : TextRun(window + next, stop - next);
          if (n > 0) {
            next += n;
            continue;
          }
        } else if (b == kCarriageReturn && !wideLine_) {
          passedWideLine_ = false;  // a carriage return ends nothing else
          ++next;
          continue;
        }
        HandleByte(b);
        ++next;
      }
      if (!escaped) figures_.BytesProcessed = next;
    }
  }

  // Text bytes (32 and above) from p on, at most n of them: taken whole as
  // long as they fit the line. Returns how many were taken (0: none fit, the
  // first is handled alone).
  int64_t TextRun(const char* p, int64_t available) {
    int64_t n = TextLength(p, available);
    nonBlankSeen_ = true;  // a run that starts in the indentation starts with text
    if (reformat_) {
      // Up to the byte that wraps the line, or that makes the line long
      // enough to be sent in pieces.
      n = std::min(n, g_.CharsPerLine - Visible());
      if (line_.size() <= kLineFlushBytes) n = std::min<int64_t>(n, kLineFlushBytes + 1 - line_.size());
      if (n <= 0) return 0;
    }
    line_.append(p, static_cast<size_t>(n));
    AddWidth(n);
    fromDocument_ = true;
    if (line_.size() > kLineFlushBytes) FlushLineHead();
    return n;
  }

  // Blanks of a line's indentation.
  int64_t IndentRun(const char* p, int64_t available) {
    int64_t n = 1;
    while (n < available && p[n] == ' ') ++n;
    // Blanks that make a reformatted line long enough to be sent in pieces
    // go one by one, as that decides where the line is wrapped.
    if (reformat_ && line_.size() + static_cast<size_t>(n) > kLineFlushBytes) return 0;
    indentWidth_ = std::min(indentWidth_ + n, kIndentLimit);
    const int64_t kept = reformat_ ? std::clamp<int64_t>(g_.CharsPerLine - Visible(), 0, n) : n;
    line_.append(static_cast<size_t>(kept), ' ');
    AddWidth(kept);
    fromDocument_ = true;
    if (line_.size() > kLineFlushBytes) FlushLineHead();
    return n;
  }

  // The length of the run of bytes of 32 and above at p, at most n.
  static int64_t TextLength(const char* p, int64_t n) {
    int64_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight at a time: the lowest flagged byte is the first one under 32.
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
      for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (const uint64_t low = (x - 32 * kOnes) & ~x & kHigh; low != 0) return i + std::countr_zero(low) / 8;
      }
    }
    while (i < n && static_cast<unsigned char>(p[i]) >= 32) ++i;
    return i;
  }

  // The escape byte at offset e; returns the offset of the next byte to take.
  int64_t Escape(int64_t e) {
    const int64_t size = figures_.DocumentSize;
    const int64_t available = std::min<int64_t>(kEscapeLookahead, size - (e + 1));
    std::string_view text = available > 0 ? reader_.At(e + 1, available) : std::string_view();
    text = text.substr(0, static_cast<size_t>(std::max<int64_t>(0, available)));
    if (carrying_) {
      // A carried character's code stays with its stand-in whatever the
      // filter, takes no width and is no mode of the other side's.
      if (const CarrierRead carrier = ReadCarrier(text); carrier.Length > 0) {
        AppendCode("\x1b" + std::string(text.substr(0, carrier.Length)));
        blockEnd_ = e + 1 + blockSize_;
        return e + 1 + static_cast<int64_t>(carrier.Length);
      }
    }
    const EscapeEffect fx = ParseEscape(text);
    ApplyEffects(fx);
    const std::string_view sequenceBytes = text.substr(0, std::min<size_t>(fx.Length, text.size()));
    switch (s_.Filter) {
      case FilterMode::AsIs: {
        std::string sequence = "\x1b" + std::string(sequenceBytes);
        if (sequence == c_.Pitch10) sequence = s_.Pitch;
        AppendCode(sequence);
        // An escape the table does not know has no effect to carry over: a
        // lone ESC there would take the other side's next byte as its command.
        if (fx.Length != 0) MirrorToOtherSide(sequence);
        break;
      }
      case FilterMode::Translate: {
        std::string replacement;
        if (fx.Compressed != Switch::None)
          replacement += fx.Compressed == Switch::On ? c_.CompressedOn : c_.CompressedOff;
        if (fx.Underline != Switch::None) replacement += fx.Underline == Switch::On ? c_.UnderlineOn : c_.UnderlineOff;
        if (fx.Bold != Switch::None) replacement += fx.Bold == Switch::On ? c_.BoldOn : c_.BoldOff;
        if (fx.Compressed != Switch::None || fx.Underline != Switch::None || fx.Bold != Switch::None) {
          AppendCode(replacement);
          MirrorToOtherSide(replacement);
        }
        break;
      }
      case FilterMode::Remove:
        break;
    }
    // The block restarts after the escape byte and the sequence is skipped whole.
    blockEnd_ = e + 1 + blockSize_;
    return e + 1 + fx.Length;
  }

  void ApplyEffects(const EscapeEffect& fx) {
    auto set = [](Switch sw, bool& state) {
      if (sw != Switch::None) state = sw == Switch::On;
    };
    set(fx.Compressed, compressed_);
    if (fx.Compressed == Switch::Off) passedCompressed_ = false;
    if (fx.WideLineOn) wideLine_ = true;
    set(fx.DoubleWide, doubleWide_);
    set(fx.Underline, underline_);
    set(fx.Bold, bold_);
  }

  void HandleByte(unsigned char b) {
    switch (b) {
      case kLineFeed:
      case kEndOfFile:
        indentWidth_ = 0;
        nonBlankSeen_ = false;
        LineDone();
        return;
      case kFormFeed:
        pageBreak_ = true;
        if (!line_.empty() || flushedBytes_ > 0) {
          LineDone();
        } else {
          PageBreak();
        }
        return;
      case kCarriageReturn:
        passedWideLine_ = false;
        if (wideLine_) {
          wideLine_ = false;
          AppendCode(c_.WideLineOff);
          MirrorToOtherSide(c_.WideLineOff);
        }
        return;
      case kTab:
        TextByte(b);
        return;
      default:
        if (b < 32) {
          ControlByte(b);
        } else {
          TextByte(b);
        }
    }
  }

  void ControlByte(unsigned char b) {
    const std::string single(1, static_cast<char>(b));
    switch (s_.Filter) {
      case FilterMode::AsIs:
        AppendCode(single == c_.Pitch10 ? s_.Pitch : single);
        if (single == c_.Pitch10 || single == c_.CompressedOff) compressed_ = passedCompressed_ = false;
        // The printer follows SI, SO and DC4 passed as they are, for its rows.
        if (b == 15) passedCompressed_ = true;
        if (b == 14 || b == 20) passedWideLine_ = b == 14;
        break;
      case FilterMode::Translate:
        switch (b) {
          case 14:
            wideLine_ = true;
            AppendCode(c_.WideLineOn);
            break;
          case 15:
            compressed_ = true;
            AppendCode(c_.CompressedOn);
            MirrorToOtherSide(c_.CompressedOn);
            break;
          case 18:
            // Back to 10 pitch on both sides, like the other attribute changes.
            compressed_ = false;
            AppendCode(c_.Pitch10);
            MirrorToOtherSide(c_.Pitch10);
            break;
          case 20:
            wideLine_ = false;
            AppendCode(c_.WideLineOff);
            MirrorToOtherSide(c_.WideLineOff);
            break;
          default:
            AppendCode(single);
            MirrorToOtherSide(single);
        }
        break;
      case FilterMode::Remove:
        break;
    }
    if (line_.size() > kLineFlushBytes) FlushLineHead();
  }

  void TextByte(unsigned char b) {
    const bool indentation = !nonBlankSeen_ && (b == ' ' || b == kTab);
    if (b == kTab || indentation) {
      int64_t blanks = b == kTab ? std::max(0, tabWidth_) : 1;
      if (reformat_) {
        // An indentation wider than the line is cut at its width, and a tab
        // wider than the line fills the rest of it: the blanks never make
        // lines of their own or run past the line.
        const int64_t room = g_.CharsPerLine - Visible();
        if (indentation) {
          blanks = std::clamp<int64_t>(room, 0, blanks);
        } else if (blanks > g_.CharsPerLine) {
          blanks = std::max<int64_t>(1, room);
        }
      }
      line_.append(static_cast<size_t>(blanks), ' ');
      AddWidth(blanks);
    } else {
      line_.push_back(static_cast<char>(b));
      AddWidth(1);
    }
    fromDocument_ = true;
    if (!nonBlankSeen_) {
      if (b == ' ') {
        indentWidth_ = std::min(indentWidth_ + 1, kIndentLimit);
      } else if (b == kTab) {
        indentWidth_ = std::clamp<int64_t>(indentWidth_ + tabWidth_, -kIndentLimit - 1, kIndentLimit);
      } else {
        nonBlankSeen_ = true;
      }
    }
    if (reformat_ && Visible() > g_.CharsPerLine) {
      Wrap();
      return;
    }
    if (line_.size() > kLineFlushBytes) FlushLineHead();
  }

  void Wrap() {
    // Blanks of the leading indentation are no place to break: breaking there
    // would print an empty line for every further byte of a long word.
    size_t blank = line_.rfind(' ');
    const size_t text = flushedBytes_ > 0 ? 0 : line_.find_first_not_of(' ', reOnBytes_);
    if (text == std::string::npos || (blank != std::string::npos && blank < text)) blank = std::string::npos;
    if (blank != std::string::npos) {
      carry_.assign(line_, blank + 1);
      line_.resize(blank);
    } else {
      // A line always keeps a byte, so that a width under 1 cannot make the
      // carried text grow with every byte.
      const int64_t keep = flushedBytes_ > 0 ? std::max<int64_t>(0, g_.CharsPerLine - flushedBytes_)
                                             : std::max<int64_t>(1, g_.CharsPerLine);
      if (const size_t cut = KeptBytes(static_cast<size_t>(keep)); cut < line_.size()) {
        carry_.assign(line_, cut);
        line_.resize(cut);
      }
    }
    LineDone();
  }

  // The bytes of the line that hold its first `keep` bytes other than
  // carriers, with the carrier of the last of them.
  size_t KeptBytes(size_t keep) const {
    if (!carrying_) return keep;
    size_t at = 0;
    for (size_t counted = 0; at < line_.size(); ++at) {
      if (const size_t carrier = CarrierAt(line_, at); carrier > 0) {
        at += carrier - 1;
      } else if (++counted > keep) {
        break;
      }
    }
    return at;
  }

  // The bytes of a carrier at text[at], 0 when none starts there.
  static size_t CarrierAt(std::string_view text, size_t at) {
    if (text[at] != static_cast<char>(kEscape)) return 0;
    const CarrierRead carrier = ReadCarrier(text.substr(at + 1, 5));
    return carrier.Length > 0 ? 1 + carrier.Length : 0;
  }

  // The bytes of the carriers in text: codes of no width.
  int64_t CarrierBytes(std::string_view text) const {
    if (!carrying_) return 0;
    int64_t bytes = 0;
    for (size_t at = text.find(static_cast<char>(kEscape)); at != std::string_view::npos;
         at = text.find(static_cast<char>(kEscape), at + 1)) {
      bytes += static_cast<int64_t>(CarrierAt(text, at));
    }
    return bytes;
  }

  // --- Lines ---------------------------------------------------------------

  std::string LineStartCodes() const {
    if (s_.Filter == FilterMode::Remove) return {};
    std::string codes;
    if (wasWideLine_ || wideLine_) codes += c_.WideLineOff;
    if (wasDoubleWide_ || doubleWide_) codes += c_.DoubleWideOff;
    if (wasCompressed_ || compressed_) codes += c_.CompressedOff;
    if (wasUnderline_ || underline_) codes += c_.UnderlineOff;
    codes += s_.Pitch;
    return codes;
  }

  // Sends the start of an over-long line and keeps building its rest.
  void FlushLineHead() {
    std::string piece;
    if (flushedBytes_ == 0) piece = LineStartCodes() + g_.MarginFor(figures_.CurrentSide);
    piece += line_;
    SendToSide(piece);
    flushedBytes_ += static_cast<int64_t>(line_.size());
    flushedVisible_ += static_cast<int64_t>(line_.size()) - codeBytes_;
    line_.clear();
    codeBytes_ = 0;
    reOnBytes_ = 0;
  }

  // The finished line goes out with its codes, margin and line end.
  void SendLine() {
    if (flushedBytes_ == 0) {
      const bool attributes =
          s_.Filter != FilterMode::Remove && (wasWideLine_ || wideLine_ || wasDoubleWide_ || doubleWide_ ||
                                              wasCompressed_ || compressed_ || wasUnderline_ || underline_);
      if (attributes) {
        lineOut_ = LineStartCodes();
        lineOut_ += g_.MarginFor(figures_.CurrentSide);
        SendToSide(lineOut_);
      } else {
        SendToSide(plainLineStart_[SideIndex(figures_.CurrentSide)]);  // the pitch and margin
      }
    }
    line_ += "\n\r";  // the line is emptied next
    SendToSide(line_);
  }

  void LineDone() {
    // Without reformatting, a line that needs more rows than the page has
    // left starts the next page, as at a form feed, so that no line runs over
    // the perforation and every page ends on its own sheet.
    int64_t rows = reformat_ ? 1 : PrinterRows();
    if (!reformat_ && flushedBytes_ == 0 && lineOnPage_ > 1 && lineOnPage_ - 1 + rows > g_.PageLengthLines) {
      const bool pending = pageBreak_;
      PageBreak();
      pageBreak_ = pending;
      rows = PrinterRows();
    }
    if (!analyzeOnly_) SendLine();  // Analyze File sends nothing
    if (s_.Filter != FilterMode::Remove) {
      wasWideLine_ = wideLine_;
      wasDoubleWide_ = doubleWide_;
      wasCompressed_ = compressed_;
      wasUnderline_ = underline_;
    }
    // The attributes that are on are switched on again at the start of the
    // new line, before its indentation and carried text.
    line_.clear();
    if (s_.Filter != FilterMode::Remove) {
      if (wideLine_) line_ += c_.WideLineOn;
      if (doubleWide_) line_ += c_.DoubleWideOn;
      if (underline_) line_ += c_.UnderlineOn;
      if (compressed_) line_ += c_.CompressedOn;
    }
    reOnBytes_ = line_.size();
    codeBytes_ = static_cast<int64_t>(reOnBytes_);
    // A continuation keeps its source line's indentation, but leaves room
    // for text: an indentation as wide as the line would make every
    // further byte a line of blanks while the carried text grows.
    int64_t indent = std::max<int64_t>(0, indentWidth_);
    if (reformat_) indent = std::min<int64_t>(indent, std::max(0, g_.CharsPerLine - 1));
    line_.append(static_cast<size_t>(indent), ' ');
    line_ += carry_;
    // The word carried over keeps its carried characters' codes.
    const int64_t carriers = CarrierBytes(carry_);
    codeBytes_ += carriers;
    lineUnits_ = 0;
    passedCompressed_ = passedWideLine_ = false;
    AddWidth(indent + static_cast<int64_t>(carry_.size()) - carriers);
    fromDocument_ = !carry_.empty();
    carry_.clear();
    flushedBytes_ = 0;
    flushedVisible_ = 0;
    CountLine(rows);
  }

  // --- Pages ---------------------------------------------------------------

  void CountLine(int64_t rows) {
    if (reformat_) {
      ++lineOnPage_;
      if (lineOnPage_ > g_.TextLinesPerPage) pageBreak_ = true;
    } else if (const int64_t used = lineOnPage_ - 1 + rows; used >= g_.PageLengthLines) {
      // The document's own lines filled the page: nothing to send, unless
      // one line alone ran on over further sheets, which are filled up.
      if (g_.PageLengthLines > 0 && used > g_.PageLengthLines && used % g_.PageLengthLines != 0)
        SendRepeated('\n', g_.PageLengthLines - used % g_.PageLengthLines);
      // Those further sheets count as sheets of paper.
      if (g_.PageLengthLines > 0 && used > g_.PageLengthLines)
        figures_.RunOnPages[SideIndex(figures_.CurrentSide)] += (used - 1) / g_.PageLengthLines;
      MarkNextPage();
      SwitchPage();
      line_.clear();
      codeBytes_ = 0;
      reOnBytes_ = 0;
      fromDocument_ = false;
      pageBreak_ = false;
      lineUnits_ = 0;
    } else {
      lineOnPage_ = static_cast<int>(used + 1);
    }
    if (pageBreak_) PageBreak();
  }

  int FillCount() const { return (reformat_ ? g_.TextLinesPerPage : g_.PageLengthLines) - lineOnPage_ + 1; }

  void SwitchPage() {
    figures_.CurrentSide = Other(figures_.CurrentSide);
    lineOnPage_ = 1;
    ++figures_.PageNumber;
  }

  void PageBreak() {
    pageBreak_ = false;
    const int fill = FillCount();
    if (!c_.FormFeed.empty() && g_.PageLengthLines > lineOnPage_ && !numbered_) {
      SendToSide(c_.FormFeed);
    } else {
      EndPage(fill);
    }
    MarkNextPage();
    SendToSide(g_.TopFeeds + "\r");
    SwitchPage();
  }

  // The next page of the current side begins here, in these modes.
  void MarkNextPage() {
    if (!Running()) return;
    sinks_[SideIndex(figures_.CurrentSide)]->PageStart(PageModeCodes(s_, bold_));
  }

  // Long runs of one byte (absurd page sizes) go out in pieces, never as one
  // huge string.
  void SendRepeated(char c, int64_t count) {
    const std::string piece(static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t{64} * 1024)), c);
    for (int64_t left = count; left > 0 && Running(); left -= static_cast<int64_t>(piece.size()))
      SendToSide(std::string_view(piece).substr(0, static_cast<size_t>(std::min<int64_t>(left, piece.size()))));
  }

  void EndPage(int fill) {
    SendRepeated('\n', fill);
    SendToSide("\r");
    if (numbered_) {
      SendRepeated('\n', s_.Settings.BottomMarginLines - 3);
      SendToSide(s_.Pitch + c_.UnderlineOff + g_.MarginFor(figures_.CurrentSide));
      SendRepeated(' ', g_.PageNumberIndent);
      std::string number = c_.BoldOff + "Page " + std::to_string(figures_.PageNumber);
      if (s_.Filter != FilterMode::Remove && bold_) number += c_.BoldOn;
      SendToSide(number);
    }
    if (!c_.FormFeed.empty()) {
      SendToSide(c_.FormFeed + "\r");
    } else {
      SendToSide(numbered_ ? "\n\n\n\r" : g_.BottomFeeds + "\r");
    }
  }

  void EndOfDocument() {
    // A last line without a line end is still a line.
    if (fromDocument_ || flushedBytes_ > 0) LineDone();
    if (analyzeOnly_ || !Running()) return;
    const int textLines = g_.TextLinesPerPage;
    if (lineOnPage_ > 1 && lineOnPage_ <= textLines) EndPage(FillCount());
    const std::string closing = ClosingCodes(c_);
    SendTo(Side::One, closing);
    SendTo(Side::Two, closing);
  }

  const RunSetup& s_;
  const PrinterCodeSet& c_;
  const PageGeometry& g_;
  DocumentSource& source_;
  Reader reader_;
  EngineRunHost& host_;
  ByteSink* sinks_[2] = {};
  const bool analyzeOnly_;
  const bool carrying_;  // the document holds carriers of characters CP437 lacks
  const bool reformat_;
  const bool numbered_;
  const int tabWidth_;
  const int64_t pitchUnits_, compressedUnits_;  // a character's width at the run's pitch
  const int64_t rowUnits_;                      // the widest printable row
  SendStatus status_ = SendStatus::Sent;
  bool documentEnded_ = false;
  RunFigures figures_;
  RunFigures shown_;
  int64_t blockSize_ = 512;
  int64_t blockEnd_ = 0;

  std::string line_;
  std::string lineOut_;            // the codes and margin before a finished line
  std::string plainLineStart_[2];  // ... of a line without attributes, by side
  std::string carry_;
  int64_t codeBytes_ = 0;
  size_t reOnBytes_ = 0;      // the codes that switched attributes on again
  int64_t flushedBytes_ = 0;  // of the current line, already sent
  int64_t flushedVisible_ = 0;
  int64_t lineUnits_ = 0;  // printed width of the current line, without its margin
  int64_t indentWidth_ = 0;
  bool nonBlankSeen_ = false;
  bool fromDocument_ = false;  // the line holds something of the document
  bool pageBreak_ = false;
  int lineOnPage_ = 1;

  bool compressed_ = false, wideLine_ = false, doubleWide_ = false, underline_ = false, bold_ = false;
  bool wasCompressed_ = false, wasWideLine_ = false, wasDoubleWide_ = false, wasUnderline_ = false;
  // SI and SO passed as they are in as-is mode: not attributes of the run,
  // but the printer prints the rest of the line with them.
  bool passedCompressed_ = false, passedWideLine_ = false;
};

}  // namespace

RunResult RunDocument(const RunSetup& setup, DocumentSource& source, int64_t documentSize, ByteSink& side1,
                      ByteSink& side2, EngineRunHost& host, bool analyzeOnly) {
  Run run(setup, source, std::max<int64_t>(0, documentSize), side1, side2, host, analyzeOnly);
  return run.Execute();
}

}  // namespace tvx
