#pragma once
// Characters code page 437 lacks, carried through the byte engine. The door
// of a UTF-8 document writes such a character as its one-cell stand-in (a
// CP437 byte a printer has) followed by a private code, ESC DEL and the
// character's UTF-8 bytes. The engine counts the code as no width and keeps
// it in every filter mode; the virtual printer draws the character in the
// stand-in's cell; the raw printer's door drops the code, so a printer gets
// the stand-in alone. A stream that carries characters begins with
// ESC DEL DEL; in any other stream (every CP437 document's, every side file
// of older versions) nothing is read as a carrier and every byte passes as
// it did.
#include <cstddef>
#include <string>
#include <string_view>

#include "printer/byte_sink.h"

namespace tvx {

inline constexpr std::string_view kCarryingStream = "\x1b\x7f\x7f";

// ESC DEL and the character's UTF-8 bytes.
std::string CarrierFor(char32_t c);

struct CarrierRead {
  size_t Length = 0;  // bytes after the escape byte; 0 when they are no carrier
  char32_t CodePoint = 0;
  bool Cut = false;  // the text ends where a carrier might still go on
};

// text: the bytes after an escape byte. A carrier holds a well-formed
// character that CP437 lacks (no door carries one it has).
CarrierRead ReadCarrier(std::string_view text);

// The raw printer's door: passes a stream to target as it comes, except
// that in a stream that carries characters the announcement and every
// carrier are dropped.
class RawPrinterDoor : public ByteSink {
 public:
  explicit RawPrinterDoor(ByteSink& target) : target_(target) {}
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;
  void PageStart(std::string_view restore) override;
  bool WantsPageStarts() const override { return target_.WantsPageStarts(); }
  // Whether any byte went on to the target.
  bool Passed() const { return passed_; }

 private:
  SendStatus Pass(std::string_view text);
  SendStatus Strip(std::string_view text);
  SendStatus SendHeld();

  ByteSink& target_;
  bool judged_ = false;  // the stream's start has been read
  bool carrying_ = false;
  bool passed_ = false;
  std::string held_;  // the start of a stream or of a carrier, cut by the end of a Send
};

}  // namespace tvx
