#pragma once
// UTF-8 documents at the door: a document that is valid UTF-8 and holds a
// character outside ASCII is read as UTF-8 and handed to the engine in code
// page 437, the printers' character set. Every character CP437 has becomes
// its byte; one it lacks becomes a readable stand-in ("EUR", straight
// quotes, "-", "?"). Printer codes (bytes below 32, escape sequences whole)
// pass through unchanged; a byte-order mark at the start is dropped. Any
// other document is read byte for byte.
#include <cstdint>
#include <deque>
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

// The CP437 text for UTF-8 text, as the engine gets it (also for one line
// of the viewer): invalid bytes become "?".
std::string Utf8TextToCp437(std::string_view utf8);

struct EncodingCheck {
  bool Utf8 = false;      // read the document as UTF-8
  int64_t Cp437Size = 0;  // its length in CP437 bytes then
};

// How a UTF-8 document is decoded: in pieces that end where the decoding is
// sure to end a character or a printer code, so that several decode at once.
struct DecodeWork {
  int Threads = 0;  // helpers beside the reader; 0 decodes on the reader's thread
  int64_t PieceBytes = 128 * 1024;
  bool Fast = true;  // the fast path where the processor has it; false decodes every byte the careful way
  int Ahead = 2;     // pieces read ahead beyond one for each helper
  // Helpers of the check, which read the file themselves where the source
  // allows it; -1: as many as Threads.
  int CheckThreads = -1;
  static DecodeWork ForThisMachine();
};

// Auto reads the document through once: UTF-8 when every character is well
// formed (escape sequences skipped whole) and one is not ASCII. Utf8 only
// counts; Cp437 reads nothing.
EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding,
                            DecodeWork work = DecodeWork::ForThisMachine());

// The same judgement by the first `judged` bytes of a file of any length
// (the viewer's, which must open at once): a character cut by the limit
// counts as well formed.
bool ReadsAsUtf8(DocumentSource& file, int64_t judged);

class PieceStream;
struct Piece;

// A UTF-8 file seen as its CP437 text, read forward. Offsets are CP437
// offsets; FileOffset gives the file's own position for the status window.
class Utf8Document : public DocumentSource {
 public:
  Utf8Document(DocumentSource& file, int64_t fileSize, int64_t cp437Size,
               DecodeWork work = DecodeWork::ForThisMachine());
  ~Utf8Document() override;
  int64_t Read(int64_t offset, char* dest, int64_t count) override;
  int64_t FileOffset(int64_t offset) override;
  std::string_view Peek(int64_t offset, int64_t wanted) override;

 private:
  // Decodes through offset + wanted, keeping what lies just before offset.
  void ReachFor(int64_t offset, int64_t wanted);
  struct Held {
    std::unique_ptr<Piece> piece;
    int64_t text = 0;  // the CP437 offset of its text
    int64_t End() const;
  };
  bool DecodeMore();  // false at the end of the file
  void Restart();

  DocumentSource& file_;
  const int64_t fileSize_, cp437Size_;
  const DecodeWork work_;
  std::unique_ptr<PieceStream> stream_;
  std::deque<Held> held_;    // decoded pieces, in order, from the ones just passed on
  int64_t decodedText_ = 0;  // the CP437 offset after the last piece held
  size_t lookup_ = 0;        // the piece FileOffset last looked in ...
  size_t lookupWord_ = 0;    // ... and the word of its bits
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
