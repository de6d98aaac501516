// Runs the terminal input decoder on arbitrary bytes. The first byte of each
// piece says how many bytes follow in it, so one input is also a way of
// splitting the same bytes into reads. Checks what the program relies on:
// a key string is one character or NUL and a scan code; a mouse report lies
// on the screen's grid; bytes read in pieces within the escape timeout give
// the same events as the bytes read at once; once the timeout has passed
// nothing is left waiting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/term/input_decoder.h"

namespace {

using tvx::InputEvent;
using tvx::term::InputDecoder;

std::string Describe(const InputEvent& e) {
  std::string out = e.kind == InputEvent::Kind::Mouse ? "M" : "K";
  out += e.key;
  out += e.alt ? 'a' : '-';
  out += e.ctrl ? 'c' : '-';
  out += std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.buttons) + ";";
  return out;
}

void Check(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Key) {
    const bool single = e.key.size() == 1;
    const bool extended = e.key.size() == 2 && e.key[0] == '\0';
    if (!single && !extended) std::abort();
  } else if (e.x < 0 || e.y < 0 || e.x % 8 != 0 || e.y % 8 != 0 || e.buttons < 0 || e.buttons > 7) {
    std::abort();
  }
}

// Every event the decoder gives until it waits, checked.
std::string Drain(InputDecoder& d, double now) {
  std::string out;
  while (auto e = d.Next(now)) {
    Check(*e);
    out += Describe(*e);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const double now = 100.0;
  const double settled = now + InputDecoder::kEscapeTimeout + 1.0;

  InputDecoder pieces;
  std::string bytes;
  std::string events;
  while (!input.empty()) {
    size_t n = std::min<size_t>(static_cast<uint8_t>(input[0]) % 16 + 1, input.size() - 1);
    std::string_view piece = input.substr(1, n);
    input.remove_prefix(1 + n);
    bytes.append(piece);
    pieces.Feed(piece, now);
    events += Drain(pieces, now);
  }
  events += Drain(pieces, settled);
  if (pieces.SettleIn(settled) != -1) std::abort();

  InputDecoder whole;
  whole.Feed(bytes, now);
  std::string wholeEvents = Drain(whole, now);
  wholeEvents += Drain(whole, settled);
  if (whole.SettleIn(settled) != -1) std::abort();
  if (wholeEvents != events) std::abort();
  return 0;
}
