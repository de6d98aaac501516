// Measures the console on a real terminal, through the demo screen in a
// pseudo-terminal under libvterm:
//  - idle processor use over 10 seconds (goal: under 1% of a core), against
//    the peer "one core busy for the same wall time";
//  - bytes written when one 54-column list highlight moves (goal: under
//    300), against the peer "a full repaint of the screen", and the bytes
//    of one clock tick;
//  - a working loop refreshing a counter 2,000 times and polling the keys
//    after each (as a print run does per block): its time and its bytes,
//    against the peer "every refresh sent" (2,000 times one refresh).
// Usage: tvx_console_bench [idle seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "host/term/renderer.h"
#include "tests/e2e/vterm_harness.h"
#include "ui/text_helpers.h"

using tvx::e2e::VtSession;

namespace {

int HighlightedItem(const VtSession& s) {
  for (int i = 1; i <= 8; ++i)
    if (s.Bg(8 + i, 8) == 4) return i;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double idleSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  tvx::e2e::VtOptions options;
  options.argv = {TVX_CONSOLE_DEMO};
  VtSession s(options);
  if (!s.Started() || !s.WaitForText("Item 8", 5000)) {
    std::fprintf(stderr, "the demo did not start: %s\n", s.Error().c_str());
    return 1;
  }
  s.Settle(200, 3000);
  uint64_t fullRepaint = s.BytesReceived();

  // Idle: nothing typed; the clock ticks once a second.
  double cpuBefore = s.CpuSeconds();
  uint64_t bytesBefore = s.BytesReceived();
  auto start = std::chrono::steady_clock::now();
  s.Pump(static_cast<int>(idleSeconds * 1000));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double cpu = s.CpuSeconds() - cpuBefore;
  uint64_t idleBytes = s.BytesReceived() - bytesBefore;

  // One highlight move, right after a clock tick so the tick is not counted.
  s.Settle(100, 2000);
  std::string clock = s.Text(1, 70, 8);
  s.WaitUntil([&] { return s.Text(1, 70, 8) != clock; }, 1500);
  s.Settle(30, 1000);
  uint64_t moveBefore = s.BytesReceived();
  s.Click(10, 20);  // item 2; a click leaves the demo's status line alone
  bool moved = s.WaitUntil([&] { return HighlightedItem(s) == 2; }, 2000);
  s.Settle(50, 500);
  uint64_t moveBytes = s.BytesReceived() - moveBefore;

  // The working loop.
  s.Settle(30, 1000);
  uint64_t loopBefore = s.BytesReceived();
  auto loopStart = std::chrono::steady_clock::now();
  s.Key(tvx::e2e::VtFunction(4));
  bool done = s.WaitForText("Done", 60000);
  double loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
  s.Settle(50, 500);
  uint64_t loopBytes = s.BytesReceived() - loopBefore;
  // The peer: the same 2,000 refreshes, every one rendered.
  double everyRefresh = 0;
  {
    tvx::term::Renderer renderer(tvx::term::ColourMode::Ansi16);
    tvx::Display display;
    tvx::CursorState cursor;
    cursor.visible = false;
    renderer.Frame(display, cursor);
    for (long long block = 1; block <= 2000; ++block) {
      std::string text = tvx::FormatNumber(block * 512, "#######,") + " bytes";
      for (size_t i = 0; i < text.size(); ++i)
        display.At(22, 3 + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]), 0x17};
      everyRefresh += static_cast<double>(renderer.Frame(display, cursor).size());
    }
  }

  std::printf("idle processor use: %.3f s over %.1f s = %.3f%% of a core (peer: one busy core = 100%%; goal < 1%%)\n",
              cpu, wall, 100.0 * cpu / wall);
  std::printf("idle output: %llu bytes in %.1f s (clock ticks), %.1f bytes per second\n",
              static_cast<unsigned long long>(idleBytes), wall, idleBytes / wall);
  std::printf("highlight move: %llu bytes%s (peer: full repaint %llu bytes, ratio %.3f; goal < 300)\n",
              static_cast<unsigned long long>(moveBytes), moved ? "" : " [highlight did not move]",
              static_cast<unsigned long long>(fullRepaint), static_cast<double>(moveBytes) / fullRepaint);
  std::printf(
      "working loop, 2000 refreshes: %.3f s%s, %llu bytes (peer: every refresh rendered, %.0f bytes; ratio %.3f)\n",
      loopSeconds, done ? "" : " [did not finish]", static_cast<unsigned long long>(loopBytes), everyRefresh,
      loopBytes / everyRefresh);
  return moved && done ? 0 : 1;
}
