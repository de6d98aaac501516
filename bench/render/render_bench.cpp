// Pages per second of the rendered path: the engine's pass with both sides
// laid out by the virtual printer and written as PDF, against the
// engine's pass alone (the raw path's work). Run: build/bench/render/tvx_render_bench
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/duplex_run.h"
#include "render/pdf_pages.h"
#include "render/virtual_printer.h"
#include "tests/support/run_hosts.h"

namespace {

using Clock = std::chrono::steady_clock;

tvx::SettingsRecord Settings() {
  tvx::SettingsRecord s = tvx::DefaultSettingsRecord();
  s.PrinterKind = tvx::kEpsonNarrow;
  s.ReformatDocument = -1;
  s.AutoPageNumbers = -1;
  return s;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

int main() {
  // 500 pages of 58 lines of 64 characters, with bold and underlined words.
  std::string document;
  // The running number, 0 to 28,999, makes each of the 500 * 58 lines different.
  for (int line = 0; line < 500 * 58; ++line) {
    // The literal is broken after \x1b because a hex escape takes in every hex digit that follows:
    // joined to E or F it would be read as one longer number.
    document +=
        "The quick brown fox \x1b"
        "Ejumps\x1b"
        "F over the \x1b-\x01lazy\x1b-\x00 dog, line ";
    document += std::to_string(line) + ".\r\n";
  }
  // Prepared once, outside both timings, so the two passes share one setup and neither is charged
  // for making it.
  const tvx::RunSetup setup = tvx::PrepareRun(Settings());
  tvx::test::QuietRunHost host;
  constexpr int kRounds = 3;
  // Starting far above any real time lets the first round replace both values; keeping the minimum
  // drops rounds slowed by other work on the machine.
  double engineBest = 1e9, renderBest = 1e9;
  int64_t pages = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  for (int round = 0; round < kRounds; ++round) {
    {
      tvx::StringSource source(document);
      tvx::StringSink one, two;
      const auto start = Clock::now();
      const tvx::RunResult r =
          tvx::RunDocument(setup, source, static_cast<int64_t>(document.size()), one, two, host, false);
      engineBest = std::min(engineBest, Seconds(start));
      // The raw pass supplies the page count that the two PDFs are checked against below and that
      // both rates are worked out from.
      pages = r.Figures.PageNumber;
    }
    {
      tvx::StringSource source(document);
      const auto start = Clock::now();
      // The clock is already running, so creating the PDF sinks, the paper setup and the printers
      // counts towards the rendered time.
      tvx::PdfPageSink pdf1((dir / "tvx-bench-side1.pdf").string()), pdf2((dir / "tvx-bench-side2.pdf").string());
      const tvx::PaperSetup paper = tvx::PaperSetupFor(setup.Settings);
      tvx::VirtualPrinter side1(paper, pdf1), side2(paper, pdf2);
      tvx::RunDocument(setup, source, static_cast<int64_t>(document.size()), side1, side2, host, false);
      // Finish comes before the time is taken so that its work is counted. A non-empty result from
      // either ends the bench with status 1 and no figures.
      if (!pdf1.Finish().empty() || !pdf2.Finish().empty()) return 1;
      renderBest = std::min(renderBest, Seconds(start));
      if (pdf1.Pages() + pdf2.Pages() != pages) std::fprintf(stderr, "page count differs\n");
    }
  }
  std::filesystem::remove(dir / "tvx-bench-side1.pdf");
  std::filesystem::remove(dir / "tvx-bench-side2.pdf");
  std::printf("%lld pages, %.1f MB document, best of %d\n", static_cast<long long>(pages),
              static_cast<double>(document.size()) / 1e6, kRounds);
  std::printf("engine pass alone (raw path):    %.3f s  %8.0f pages/s\n", engineBest,
              static_cast<double>(pages) / engineBest);
  std::printf("rendered to two PDFs:            %.3f s  %8.0f pages/s  (%.1f x the engine pass)\n", renderBest,
              static_cast<double>(pages) / renderBest, renderBest / engineBest);
  return 0;
}
