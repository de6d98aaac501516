#pragma once
// UTF-8 documents at the door: a document that is valid UTF-8 and holds a
// character outside ASCII is read as UTF-8 and handed to the engine in code
// page 437, the printers' character set. Every character CP437 has becomes
// its byte; one it lacks becomes a readable stand-in ("EUR", straight
// quotes, "-", "?"). Printer codes (bytes below 32, escape sequences whole)
// pass through unchanged; a byte-order mark at the start is dropped. Any
// other document is read byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run_io.h"

namespace tvx {

enum class DocumentEncoding { Auto, Utf8, Cp437 };

// "utf-8", "cp437" or "auto"; false for anything else.
bool ParseDocumentEncoding(std::string_view name, DocumentEncoding& encoding);

// The CP437 text for UTF-8 text, as the engine gets it (also for one line
// of the viewer): invalid bytes become "?".
std::string Utf8TextToCp437(std::string_view utf8);

struct EncodingCheck {
  bool Utf8 = false;       // read the document as UTF-8
  int64_t Cp437Size = 0;   // its length in CP437 bytes then
};

// Auto reads the document through once: UTF-8 when every character is well
// formed (escape sequences skipped whole) and one is not ASCII. Utf8 only
// counts; Cp437 reads nothing.
EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding);

// The same judgement by the first `judged` bytes of a file of any length
// (the viewer's, which must open at once): a character cut by the limit
// counts as well formed.
bool ReadsAsUtf8(DocumentSource& file, int64_t judged);

// A UTF-8 file seen as its CP437 text, read forward. Offsets are CP437
// offsets; FileOffset gives the file's own position for the status window.
class Utf8Document : public DocumentSource {
 public:
  Utf8Document(DocumentSource& file, int64_t fileSize, int64_t cp437Size)
      : file_(file), fileSize_(fileSize), cp437Size_(cp437Size) {}
  int64_t Read(int64_t offset, char* dest, int64_t count) override;
  int64_t FileOffset(int64_t offset) override;

 private:
  bool DecodeMore();  // false at the end of the file

  DocumentSource& file_;
  const int64_t fileSize_, cp437Size_;
  int64_t filePos_ = 0;    // the next file byte to read
  std::string raw_;        // file bytes read but not yet decoded
  std::string text_;       // decoded CP437 text ...
  int64_t textStart_ = 0;  // ... from this CP437 offset on
  int64_t decodedFile_ = 0, decodedText_ = 0;  // how far decoding has come, in both offsets
  // From each CP437 offset on, the file offset minus the CP437 offset (one
  // entry where they part further: a character of several bytes, a stand-in).
  std::vector<std::pair<int64_t, int64_t>> shifts_;
  size_t shiftsPassed_ = 0;  // the entries FileOffset has gone past
  int64_t delta_ = 0;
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
