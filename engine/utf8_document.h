#pragma once
// UTF-8 documents at the door: a document that is valid UTF-8 and holds a
// character outside ASCII is read as UTF-8 and handed to the engine in code
// page 437, the printers' character set. Every character CP437 has becomes
// its byte; one it lacks becomes a one-cell stand-in (straight quotes, "-",
// "E" for the euro sign, "?") followed by the carrier of the character
// (engine/carrier.h), so that a rendered destination prints the character
// itself. Printer codes (bytes below 32, escape sequences whole) pass
// through unchanged; a byte-order mark at the start is dropped. Any other
// document is read byte for byte.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run_io.h"

namespace tvx {

enum class DocumentEncoding { Auto, Utf8, Cp437 };

// "utf-8", "cp437" or "auto"; false for anything else.
bool ParseDocumentEncoding(std::string_view name, DocumentEncoding& encoding);

// The CP437 text for UTF-8 text, as a raw printer gets it (one line of the
// viewer): invalid bytes as "?", stand-ins followed by their carriers only
// withCarriers (as a run reads it).
std::string Utf8TextToCp437(std::string_view utf8, bool withCarriers = false);

struct EncodingCheck {
  bool Utf8 = false;      // read the document as UTF-8
  int64_t Cp437Size = 0;  // its length in CP437 bytes then
};

// A UTF-8 document is read forward in chunks of this size.
constexpr int64_t kUtf8ChunkBytes = int64_t{64} * 1024;

// Auto reads the document through once: UTF-8 when every character is well
// formed (escape sequences skipped whole) and one is not ASCII. Utf8 only
// counts; Cp437 reads nothing.
EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding,
                            int64_t chunkBytes = kUtf8ChunkBytes);

// The same judgement by the first `judged` bytes of a file of any length
// (the viewer's, which must open at once): a character cut by the limit
// counts as well formed.
bool ReadsAsUtf8(DocumentSource& file, int64_t judged);

// Where the text offset and the file offset stop differing by what they did:
// from text offset `text` on, text offset t stands for file byte
// file + (t - text).
struct OffsetShift {
  int64_t text = 0, file = 0;
};

struct DecodeState {
  int64_t file = 0;  // the file offset of the next byte
  int64_t text = 0;  // the CP437 offset of the next byte out
  bool nonAscii = false;
  bool invalid = false;
  // The last part was an escape byte passed alone: the engine reads it with
  // the next text byte as its command, which a stand-in may be ("-"), so a
  // carrier there could become its parameter and is not written.
  bool loneEscape = false;
};

// A file decoded forward, one chunk at a time. A character or printer code
// that the end of a chunk cuts is not decided there: its bytes are carried to
// the front of the next chunk, so that any chunk size reads as one pass.
class Utf8Chunks {
 public:
  // size: the bytes to read; the file ends there when sizeIsEnd, else a part
  // cut there stays undecided.
  Utf8Chunks(DocumentSource& file, int64_t size, bool sizeIsEnd, int64_t chunkBytes);
  // Decodes one more chunk, appending its text and offset pairs where given;
  // false once there is nothing more. An invalid part becomes "?", or ends
  // the reading when stopAtInvalid.
  bool Next(bool stopAtInvalid, std::string* text, std::vector<OffsetShift>* shifts);
  const DecodeState& State() const { return state_; }

 private:
  DocumentSource& file_;
  const int64_t size_;
  const bool sizeIsEnd_;
  const int64_t chunkBytes_;
  std::string carry_;    // the bytes read and not yet decided
  int64_t filePos_ = 0;  // the next file byte to read
  bool ended_ = false;
  DecodeState state_;
};

// A UTF-8 file seen as its CP437 text, read forward. Offsets are CP437
// offsets; FileOffset gives the file's own position for the status window.
class Utf8Document : public DocumentSource {
 public:
  Utf8Document(DocumentSource& file, int64_t fileSize, int64_t cp437Size, int64_t chunkBytes = kUtf8ChunkBytes);
  ~Utf8Document() override;
  int64_t Read(int64_t offset, char* dest, int64_t count) override;
  int64_t FileOffset(int64_t offset) override;
  std::string_view Peek(int64_t offset, int64_t wanted) override;
  bool CarriesCharacters() const override { return true; }

 private:
  // Decodes through offset + wanted, keeping what lies just before offset.
  void ReachFor(int64_t offset, int64_t wanted);
  void Drop(int64_t before);  // lets go of the text before this offset
  void Restart();

  DocumentSource& file_;
  const int64_t fileSize_, cp437Size_, chunkBytes_;
  std::unique_ptr<Utf8Chunks> chunks_;
  std::string text_;  // decoded, from textStart_ on
  int64_t textStart_ = 0;
  std::vector<OffsetShift> shifts_;  // from the one in force at textStart_ on
};

// A document as a run reads it: checked, and through the conversion when it
// is UTF-8. Size() is the length the run counts in.
class DocumentText {
 public:
  DocumentText(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding)
      : file_(file), check_(CheckEncoding(file, fileSize, encoding)), utf8_(file, fileSize, check_.Cp437Size) {}
  DocumentSource& Source() { return check_.Utf8 ? static_cast<DocumentSource&>(utf8_) : file_; }
  int64_t Size() const { return check_.Cp437Size; }

 private:
  DocumentSource& file_;
  EncodingCheck check_;
  Utf8Document utf8_;
};

}  // namespace tvx
