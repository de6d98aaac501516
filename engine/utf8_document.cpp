#include "engine/utf8_document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "printer/carrier.h"
#include "printer/control_bytes.h"
#include "printer/escape.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr int64_t kDropBytes = int64_t{256} * 1024;  // text kept behind the reader, for a step back
constexpr size_t kEscapeLookahead = 66;              // as the engine reads a sequence

// The CP437 form of a character outside ASCII: its byte, a one-cell
// stand-in below 128 for one CP437 lacks, or none.
constexpr unsigned char kFormNone = 0;
constexpr char32_t kFormLimit = 0x2670;  // past the last character CP437 has
// The text of one character at most grows to 2.5 times its bytes: a
// two-byte character CP437 lacks becomes its stand-in and a carrier.
constexpr size_t TextRoom(size_t bytes) { return 3 * bytes + 8; }

unsigned char Cp437Form(char32_t c) {
  switch (c) {
    case U'\u2018':
    case U'\u2019':
    case U'\u201A':
    case U'\u201B':
    case U'\u2032':
      return '\'';
    case U'\u201C':
    case U'\u201D':
    case U'\u201E':
    case U'\u201F':
    case U'\u2033':
      return '"';
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
    case U'\u2212':
      return '-';
    case U'\u20AC':
      return 'E';
    case U'\u2026':
      return '.';
    default:
      break;
  }
  if (c >= 0x300 && c <= 0x36F) return kFormNone;  // a combining accent: the letter it sits on stays
  // A glyph of CP437's control bytes (☺ ♪ •) would reach the printer as a code.
  const int code = UnicodeToCp437(c);
  return code >= 0x80 ? static_cast<unsigned char>(code) : '?';
}

// Cp437Form of every character below kFormLimit, looked up once instead of
// judged per character.
const std::array<unsigned char, kFormLimit>& FormTable() {
  static const std::array<unsigned char, kFormLimit> table = [] {
    std::array<unsigned char, kFormLimit> forms{};
    for (char32_t c = 0x80; c < kFormLimit; ++c) forms[c] = Cp437Form(c);
    return forms;
  }();
  return table;
}

// Writes the form of c at out and returns its length: with carry, a
// stand-in is followed by the carrier of the character it stands for.
size_t PutForm(unsigned char form, char32_t c, bool carry, char* out) {
  if (form == kFormNone) return 0;
  *out = static_cast<char>(form);
  if (form >= 0x80 || !carry) return 1;
  const std::string carrier = CarrierFor(c);
  std::copy(carrier.begin(), carrier.end(), out + 1);
  return 1 + carrier.size();
}

unsigned char FormOf(char32_t c) { return c < kFormLimit ? FormTable()[c] : '?'; }

// The length of the run of ASCII bytes other than the escape byte at the
// front of p[0, n): the text that passes as it stands. Eight bytes at a time.
size_t PlainRun(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  size_t j = 0;
  for (uint64_t x; j + 8 <= n; j += 8) {
    std::memcpy(&x, p + j, 8);
    // A byte of x ^ escapes is 0 where x holds the escape byte; less one, its
    // high bit is then set. A borrow reaches only the bytes above it, so the
    // lowest flagged byte is the first that ends the run.
    const uint64_t escapes = x ^ (kEscape * kOnes);
    if (const uint64_t marks = (x | ((escapes - kOnes) & ~escapes)) & kHigh; marks != 0) {
      if constexpr (std::endian::native == std::endian::little) return j + std::countr_zero(marks) / 8;
      break;
    }
  }
  while (j < n && static_cast<unsigned char>(p[j]) < 0x80 && static_cast<unsigned char>(p[j]) != kEscape) ++j;
  return j;
}

// One part of the document after a plain run: a printer code, the
// byte-order mark, a character outside ASCII or bytes that are none.
struct Part {
  size_t taken = 0;     // file bytes; 0 when it cannot be decided yet
  size_t produced = 0;  // text bytes
  bool nonAscii = false, invalid = false, loneEscape = false;
};

// The part at raw[i], its text written to out (room for TextRoom of the
// part's bytes). A part the end of raw cuts is undecided unless final.
Part NextPart(std::string_view raw, size_t i, bool final, bool fileStart, bool carry, char* out) {
  Part part;
  if (static_cast<unsigned char>(raw[i]) == kEscape) {
    // A printer code passes whole, whatever its parameter bytes are.
    const size_t available = raw.size() - i - 1;
    if (available < kEscapeLookahead && !final) return part;
    const EscapeEffect fx = ParseEscape(raw.substr(i + 1, std::min(available, kEscapeLookahead)));
    part.taken = part.produced = std::min<size_t>(1 + static_cast<size_t>(fx.Length), raw.size() - i);
    part.loneEscape = part.taken == 1;
    std::memcpy(out, raw.data() + i, part.taken);
    return part;
  }
  if (fileStart && raw.substr(i).starts_with("\xEF\xBB\xBF")) {
    part.taken = 3;  // the byte-order mark
    part.nonAscii = true;
    return part;
  }
  const Utf8Char c = DecodeUtf8(raw.substr(i));
  if (c.status == Utf8Char::Status::Incomplete && !final) return part;
  part.taken = c.length;
  if (c.status != Utf8Char::Status::Ok) {
    part.invalid = true;
    *out = '?';
    part.produced = 1;
  } else {
    part.nonAscii = true;
    part.produced = PutForm(FormOf(c.codePoint), c.codePoint, carry, out);
  }
  return part;
}

// Decodes raw (its first byte at st.file) as far as it can be decided, all of
// it when final, appending the text to out when given; returns the bytes
// taken. An invalid part becomes "?", or ends the decoding when
// stopAtInvalid; carry follows each stand-in with its carrier. shifts, when
// given, gets the (text, file) offset pair after every part whose text is
// not as long as its bytes.
size_t Decode(std::string_view raw, bool final, bool stopAtInvalid, bool carry, DecodeState& st, std::string* out,
              std::vector<OffsetShift>* shifts) {
  const size_t n = raw.size();
  const std::array<unsigned char, kFormLimit>& forms = FormTable();
  size_t at = 0;
  char scratch[kEscapeLookahead + 1];
  if (out != nullptr) at = out->size(), out->resize(at + TextRoom(n));
  // After a part with no text two pairs share a text offset: the later holds there.
  const auto shift = [&] { shifts->push_back({st.text, st.file}); };
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(raw[i]);
    if (lead < 0x80 && lead != kEscape) {
      const size_t run = PlainRun(raw.data() + i, n - i);
      if (out != nullptr) std::memcpy(out->data() + at, raw.data() + i, run), at += run;
      i += run;
      st.file += static_cast<int64_t>(run);
      st.text += static_cast<int64_t>(run);
      st.loneEscape = false;
      continue;
    }
    // The common case first: a well-formed character CP437 has.
    if (const Utf8Char c = DecodeUtf8(raw.substr(i));
        c.status == Utf8Char::Status::Ok && st.file != 0 && c.codePoint < kFormLimit && forms[c.codePoint] >= 0x80) {
      if (out != nullptr) (*out)[at] = static_cast<char>(forms[c.codePoint]);
      ++at;
      i += c.length;
      st.nonAscii = true;
      st.file += static_cast<int64_t>(c.length);
      ++st.text;
      st.loneEscape = false;
      if (shifts != nullptr) shift();
      continue;
    }
    const Part part =
        NextPart(raw, i, final, st.file == 0, carry && !st.loneEscape, out != nullptr ? out->data() + at : scratch);
    if (part.taken == 0) break;
    st.invalid = st.invalid || part.invalid;
    if (part.invalid && stopAtInvalid) break;
    st.nonAscii = st.nonAscii || part.nonAscii;
    st.loneEscape = part.loneEscape;
    i += part.taken;
    at += part.produced;
    st.file += static_cast<int64_t>(part.taken);
    st.text += static_cast<int64_t>(part.produced);
    if (shifts != nullptr && part.taken != part.produced) shift();
  }
  if (out != nullptr) out->resize(at);
  return i;
}

}  // namespace

bool ParseDocumentEncoding(std::string_view name, DocumentEncoding& encoding) {
  if (name == "utf-8" || name == "utf8") {
    encoding = DocumentEncoding::Utf8;
  } else if (name == "cp437") {
    encoding = DocumentEncoding::Cp437;
  } else if (name == "auto") {
    encoding = DocumentEncoding::Auto;
  } else {
    return false;
  }
  return true;
}

std::string Utf8TextToCp437(std::string_view utf8, bool withCarriers) {
  DecodeState st;
  st.file = 1;  // a piece of text, not the start of a file: no byte-order mark
  std::string out;
  out.reserve(TextRoom(utf8.size()));
  Decode(utf8, true, false, withCarriers, st, &out, nullptr);
  return out;
}

Utf8Chunks::Utf8Chunks(DocumentSource& file, int64_t size, bool sizeIsEnd, int64_t chunkBytes)
    : file_(file), size_(size), sizeIsEnd_(sizeIsEnd), chunkBytes_(std::max<int64_t>(1, chunkBytes)) {}

bool Utf8Chunks::Next(bool stopAtInvalid, std::string* text, std::vector<OffsetShift>* shifts) {
  if (ended_) return false;
  const size_t had = carry_.size();
  const int64_t want = std::max<int64_t>(0, std::min(chunkBytes_, size_ - filePos_));
  carry_.resize(had + static_cast<size_t>(want));
  const int64_t got = want > 0 ? std::max<int64_t>(0, file_.Read(filePos_, carry_.data() + had, want)) : 0;
  carry_.resize(had + static_cast<size_t>(got));
  filePos_ += got;
  // The end of the file, or of what is judged: a part cut there is left undecided.
  const bool documentEnds = got < want || (sizeIsEnd_ && filePos_ >= size_);
  ended_ = documentEnds || filePos_ >= size_;
  const size_t taken = Decode(carry_, documentEnds, stopAtInvalid, true, state_, text, shifts);
  carry_.erase(0, taken);
  if (state_.invalid && stopAtInvalid) ended_ = true;
  return taken > 0 || !ended_;
}

namespace {

// CheckEncoding over the first `size` bytes; the file may go on after them
// when !sizeIsEnd.
EncodingCheck Check(DocumentSource& file, int64_t size, DocumentEncoding encoding, bool sizeIsEnd, int64_t chunkBytes) {
  EncodingCheck check;
  check.Cp437Size = size;
  if (encoding == DocumentEncoding::Cp437) return check;
  const bool judging = encoding == DocumentEncoding::Auto;
  Utf8Chunks chunks(file, size, sizeIsEnd, chunkBytes);
  while (chunks.Next(judging, nullptr, nullptr)) {
  }
  const DecodeState& st = chunks.State();
  if (st.invalid && judging) return check;
  check.Utf8 = encoding == DocumentEncoding::Utf8 || st.nonAscii;
  if (check.Utf8) check.Cp437Size = st.text;
  return check;
}

}  // namespace

EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding, int64_t chunkBytes) {
  return Check(file, fileSize, encoding, true, chunkBytes);
}

bool ReadsAsUtf8(DocumentSource& file, int64_t judged) {
  return Check(file, judged, DocumentEncoding::Auto, false, kUtf8ChunkBytes).Utf8;
}

Utf8Document::Utf8Document(DocumentSource& file, int64_t fileSize, int64_t cp437Size, int64_t chunkBytes)
    : file_(file), fileSize_(fileSize), cp437Size_(cp437Size), chunkBytes_(chunkBytes) {}

Utf8Document::~Utf8Document() = default;

void Utf8Document::Restart() {
  chunks_ = std::make_unique<Utf8Chunks>(file_, fileSize_, true, chunkBytes_);
  text_.clear();
  textStart_ = 0;
  shifts_.assign(1, OffsetShift{0, 0});
}

void Utf8Document::Drop(int64_t before) {
  // Let go in large steps, so that the text kept is moved seldom.
  if (before - textStart_ < 4 * kDropBytes) return;
  text_.erase(0, static_cast<size_t>(before - textStart_));
  textStart_ = before;
  // The pair in force at the new start stays.
  const auto first = std::upper_bound(shifts_.begin(), shifts_.end(), before,
                                      [](int64_t t, const OffsetShift& s) { return t < s.text; });
  shifts_.erase(shifts_.begin(), first - 1);
}

void Utf8Document::ReachFor(int64_t offset, int64_t wanted) {
  // Read forward only: back to the start for an offset already let go.
  if (chunks_ == nullptr || offset < textStart_) Restart();
  Drop(offset - kDropBytes);
  while (textStart_ + static_cast<int64_t>(text_.size()) < offset + wanted && chunks_->Next(false, &text_, &shifts_)) {
  }
}

std::string_view Utf8Document::Peek(int64_t offset, int64_t wanted) {
  ReachFor(offset, wanted);
  const int64_t end = textStart_ + static_cast<int64_t>(text_.size());
  if (offset >= end) return {};
  return {text_.data() + (offset - textStart_), static_cast<size_t>(end - offset)};
}

int64_t Utf8Document::Read(int64_t offset, char* dest, int64_t count) {
  const std::string_view held = Peek(offset, count);
  const auto n = std::min(count, static_cast<int64_t>(held.size()));
  std::memcpy(dest, held.data(), static_cast<size_t>(n));
  return n;
}

int64_t Utf8Document::FileOffset(int64_t offset) {
  if (offset >= cp437Size_) return fileSize_;
  if (chunks_ == nullptr) return offset;
  // The last pair at or before the offset holds the difference there.
  const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), offset,
                                      [](int64_t t, const OffsetShift& s) { return t < s.text; });
  if (after == shifts_.begin()) return shifts_.front().file;  // let go already
  const OffsetShift& in = *(after - 1);
  const int64_t file = in.file + (offset - in.text);
  // Inside a form longer than its character (a stand-in and its carrier):
  // the character's last byte.
  return after == shifts_.end() ? file : std::min(file, after->file - 1);
}

}  // namespace tvx
