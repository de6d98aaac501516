/*
 * Encodes characters as carriers inside a printer byte stream and takes them out again before the
 * bytes reach a raw printer. The door first compares the start of the stream with kCarryingStream:
 * a match is dropped and the rest stripped of carriers, anything else passes unchanged. Bytes that
 * cannot be judged yet wait in held_ for the next Send, Flush or PageStart.
 */
#include "printer/carrier.h"

#include "printer/control_bytes.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr char kCarrierCommand = '\x7f';

}  // namespace

// For U+20AC the result is the escape, 7F, then E2 82 AC.
std::string CarrierFor(char32_t c) {
  std::string code = {static_cast<char>(kEscape), kCarrierCommand};
  AppendUtf8(code, c);
  return code;
}

// Takes the text after the escape. Length leaves the escape out, so U+20AC gives 1 + 3 = 4; zero
// without Cut means no carrier.
CarrierRead ReadCarrier(std::string_view text) {
  CarrierRead read;
  if (text.empty()) {
    read.Cut = true;
    return read;
  }
  if (text[0] != kCarrierCommand) return read;
  const Utf8Char c = DecodeUtf8(text.substr(1));
  if (c.status == Utf8Char::Status::Incomplete) {
    read.Cut = true;
    return read;
  }
  // A glyph of CP437's control bytes counts as lacking: it would reach a printer as a code.
  if (c.status != Utf8Char::Status::Ok || c.codePoint < 0x80 || UnicodeToCp437(c.codePoint) >= 0x80) return read;
  read.Length = 1 + c.length;
  read.CodePoint = c.codePoint;
  return read;
}

SendStatus RawPrinterDoor::Send(std::string_view text) {
  if (text.empty()) return SendStatus::Sent;
  if (!judged_) {
    held_.append(text);
    const std::string_view start = held_;
    if (start.size() < kCarryingStream.size() && kCarryingStream.starts_with(start)) return SendStatus::Sent;
    judged_ = true;
    carrying_ = start.starts_with(kCarryingStream);
    // Emptied before Strip runs, since Strip may put a new unfinished carrier there.
    std::string all = std::move(held_);
    held_.clear();
    return carrying_ ? Strip(std::string_view(all).substr(kCarryingStream.size())) : Pass(all);
  }
  if (!carrying_) return Pass(text);
  if (held_.empty()) return Strip(text);
  std::string joined = std::move(held_);
  held_.clear();
  joined.append(text);
  return Strip(joined);
}

SendStatus RawPrinterDoor::Pass(std::string_view text) {
  if (text.empty()) return SendStatus::Sent;
  passed_ = true;
  return target_.Send(text);
}

SendStatus RawPrinterDoor::Strip(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t escape = text.find(static_cast<char>(kEscape), i);
    if (escape == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, escape - i));
    const CarrierRead carrier = ReadCarrier(text.substr(escape + 1));
    if (carrier.Cut) {
      held_.assign(text.substr(escape));
      break;
    }
    // An escape that starts no carrier is a printer's own code and stays; scanning resumes at the
    // byte after it.
    if (carrier.Length == 0) out += static_cast<char>(kEscape);
    i = escape + 1 + carrier.Length;
  }
  return Pass(out);
}

SendStatus RawPrinterDoor::SendHeld() {
  // What is held ends where the stream or its page does: no carrier.
  std::string held = std::move(held_);
  held_.clear();
  judged_ = true;
  return Pass(held);
}

SendStatus RawPrinterDoor::Flush() {
  const SendStatus held = SendHeld();
  const SendStatus flushed = target_.Flush();
  return held != SendStatus::Sent ? held : flushed;
}

void RawPrinterDoor::PageStart(std::string_view restore) {
  // Held bytes belong to the page before, so they go out ahead of the new page's start.
  if (!held_.empty()) SendHeld();
  target_.PageStart(restore);
}

}  // namespace tvx
