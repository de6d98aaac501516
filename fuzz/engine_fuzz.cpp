// Runs the engine on arbitrary settings records and documents: the first
// 157 bytes are the record, the rest the document (also laid out as a
// printer stream by the virtual printer). Both sides go to sinks
// that count bytes and stop the run after a bounded amount of output, since
// absurd settings may legitimately ask for very large pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/duplex_run.h"
#include "engine/sheet_range.h"
#include "engine/side_files.h"
#include "engine/utf8_document.h"
#include "printer/carrier.h"
#include "printer/escape.h"
#include "render/virtual_printer.h"

namespace {

using namespace tvx;

class CountingSink : public ByteSink {
 public:
  SendStatus Send(std::string_view text) override {
    bytes_ += text.size();
    return bytes_ > (size_t{1} << 20) ? SendStatus::Failed : SendStatus::Sent;
  }

 private:
  size_t bytes_ = 0;
};

// What a raw printer gets: from a UTF-8 document no carrier may be in it.
class RawPrinterSink : public ByteSink {
 public:
  explicit RawPrinterSink(bool carrying) : carrying_(carrying) {}
  SendStatus Send(std::string_view text) override {
    if (!carrying_) return counted_.Send(text);
    seen_ = seen_.substr(seen_.size() > 5 ? seen_.size() - 5 : 0) + std::string(text);
    for (size_t at = seen_.find('\x1b'); at != std::string::npos; at = seen_.find('\x1b', at + 1))
      if (ReadCarrier(std::string_view(seen_).substr(at + 1)).Length > 0) std::abort();
    return counted_.Send(text);
  }

 private:
  bool carrying_;
  std::string seen_;
  CountingSink counted_;
};

// Cancels or refuses now and then, driven by the document's bytes.
class FuzzHost : public EngineRunHost {
 public:
  explicit FuzzHost(std::string_view seed) : seed_(seed) {}
  bool RefreshStatus(const RunFigures&) override { return Next() != 0xFF; }
  bool CheckPause() override { return Next() != 0xFE; }
  // A user who presses OK a few times, then gives up.
  bool PrinterError() override { return ++errors_ < 8 && Next() < 0x80; }

 private:
  unsigned char Next() {
    if (seed_.empty()) return 0;
    return static_cast<unsigned char>(seed_[i_++ % seed_.size()]);
  }
  std::string_view seed_;
  size_t i_ = 0;
  int errors_ = 0;
};

// Pages of the virtual printer, counted; a stream of absurd pages stops.
class CountingPages : public PageSink {
 public:
  bool Page(const PrintedPage&) override { return ++pages_ < 2000; }

 private:
  int pages_ = 0;
};

class FlakyPrinter : public PrinterLink {
 public:
  explicit FlakyPrinter(std::string_view seed) : seed_(seed) {}
  void Write(std::string_view data, int& status) override {
    const unsigned char r = seed_.empty() ? 0 : static_cast<unsigned char>(seed_[i_++ % seed_.size()]);
    status = (r & 7) == 0 ? static_cast<int>(r % (data.size() + 1)) : -1;
    if (status == static_cast<int>(data.size())) status = -1;
  }

 private:
  std::string_view seed_;
  size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t recordBytes = size < SettingsRecord::Size ? size : SettingsRecord::Size;
  SettingsRecord settings;
  settings.FromBytes(std::span<const uint8_t>(data, recordBytes));
  const std::string_view document(reinterpret_cast<const char*>(data) + recordBytes, size - recordBytes);

  ParseEscape(document);
  const RunSetup setup = PrepareRun(settings);
  for (bool analyze : {true, false}) {
    StringSource source{std::string(document)};
    CountingSink one, two;
    FuzzHost host(document);
    // A listed size that differs from the data: the run must still end.
    const int64_t listed = static_cast<int64_t>(document.size()) + (settings.TandyMonitor & 0xFF) - 128;
    RunDocument(setup, source, listed, one, two, host, analyze);
  }
  // The document read as UTF-8, whatever it holds.
  {
    StringSource file{std::string(document)};
    const int64_t fileSize = static_cast<int64_t>(document.size());
    // In small chunks, so that their boundaries cut characters and codes.
    const int64_t chunk = 1 + static_cast<int64_t>(size % 97);
    const EncodingCheck check =
        CheckEncoding(file, fileSize, (size & 2) ? DocumentEncoding::Utf8 : DocumentEncoding::Auto, chunk);
    Utf8Document utf8(file, fileSize, check.Cp437Size, chunk);
    RawPrinterSink one(check.Utf8), two(check.Utf8);
    RawPrinterDoor door1(one), door2(two);
    FuzzHost host(document);
    if (check.Utf8) {
      RunDocument(setup, utf8, check.Cp437Size, door1, door2, host, false);
    } else {
      RunDocument(setup, file, check.Cp437Size, door1, door2, host, false);
    }
  }
  // The bytes as a printer stream for the record's kind, in pieces that cut
  // codes anywhere.
  {
    CountingPages pages;
    VirtualPrinter printer(PaperSetupFor(settings), pages);
    const size_t piece = 1 + size % 61;
    for (size_t at = 0; at < document.size(); at += piece) printer.Send(document.substr(at, piece));
    printer.Finish();
  }
  // The bytes as a side file, its pages found again in pieces that cut
  // codes anywhere: kept whole, every byte passes as it came.
  {
    const size_t piece = 1 + size % 53;
    for (const SheetRange range : {SheetRange{}, SheetRange{2, 2 + static_cast<int64_t>(size % 3)}}) {
      StringSink kept;
      SheetRangeSink sheets(kept, range, ClosingCodes(setup.Codes));
      SideFilePages pages(sheets, setup);
      for (size_t at = 0; at < document.size(); at += piece) pages.Send(document.substr(at, piece));
      pages.Flush();
      if (range.All() && kept.bytes != document) abort();
    }
  }
  StringSource side{std::string(document)};
  FlakyPrinter printer(document);
  FuzzHost host(document);
  std::string refusal;
  PrintSideFile(side, size & 1 ? Side::Two : Side::One, printer, host, refusal);
  return 0;
}
