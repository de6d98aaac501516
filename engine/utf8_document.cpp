#include "engine/utf8_document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/ordered_workers.h"
#include "engine/utf8_fast.h"
#include "printer/control_bytes.h"
#include "printer/escape.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr int64_t kDropBytes = 256 * 1024;  // text kept behind the reader, for a step back
constexpr size_t kEscapeLookahead = 66;     // as the engine reads a sequence

// The CP437 form of a character outside ASCII: its byte, or one of these.
constexpr unsigned char kFormNone = 0, kFormEuro = 1, kFormEllipsis = 2;
constexpr char32_t kFormLimit = LeadForms::FormLimit;  // past the last character CP437 has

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
      return kFormEuro;
    case U'\u2026':
      return kFormEllipsis;
    default:
      break;
  }
  if (c >= 0x300 && c <= 0x36F) return kFormNone;  // a combining accent: the letter it sits on stays
  // A glyph of CP437's control bytes (☺ ♪ •) would reach the printer as a code.
  const int code = UnicodeToCp437(c);
  return code >= 0x80 ? static_cast<unsigned char>(code) : '?';
}

// Cp437Form of every character below kFormLimit, looked up once per document
// piece instead of judged per character.
const std::array<unsigned char, kFormLimit>& FormTable() {
  static const std::array<unsigned char, kFormLimit> table = [] {
    std::array<unsigned char, kFormLimit> forms{};
    for (char32_t c = 0x80; c < kFormLimit; ++c) forms[c] = Cp437Form(c);
    return forms;
  }();
  return table;
}

// The first byte of every form, for the fast path.
const LeadForms& LeadFormTable() {
  static const LeadForms table = [] {
    LeadForms lead{};
    const std::array<unsigned char, kFormLimit>& forms = FormTable();
    for (char32_t c = 0; c < kFormLimit; ++c)
      lead.Byte[c] = forms[c] == kFormEuro ? 'E' : forms[c] == kFormEllipsis ? '.' : forms[c];
    lead.Byte[kFormLimit] = '?';
    return lead;
  }();
  return table;
}

// Marks the CP437 bytes of one part: its first `produced` file bytes.
void Keep(uint64_t* kept, int64_t at, size_t produced) {
  for (auto bit = static_cast<size_t>(at); produced > 0;) {
    const size_t shift = bit & 63, n = std::min<size_t>(produced, 64 - shift);
    kept[bit >> 6] |= (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1)) << shift;
    bit += n;
    produced -= n;
  }
}

// Writes the form at out (room for three bytes) and returns its length.
size_t PutForm(unsigned char form, char* out) {
  if (form > kFormEllipsis) {
    *out = static_cast<char>(form);
    return 1;
  }
  if (form == kFormNone) return 0;
  std::memcpy(out, form == kFormEuro ? "EUR" : "...", 3);
  return 3;
}

struct DecodeState {
  int64_t file = 0;  // the file offset of the next byte
  int64_t text = 0;  // the CP437 offset of the next byte out
  bool nonAscii = false;
  bool invalid = false;
};

// The length of the run of ASCII bytes other than the escape byte at the
// front of p[0, n): the text that passes as it stands.
size_t PlainRun(const char* p, size_t n) {
  size_t j = 0;
#if defined(__SSE2__)
  const __m128i escape = _mm_set1_epi8(static_cast<char>(kEscape));
  for (; j + 16 <= n; j += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(x, _mm_cmpeq_epi8(x, escape))));
    if (marks != 0) return j + static_cast<size_t>(std::countr_zero(marks));
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    for (uint64_t x; j + 8 <= n; j += 8) {
      std::memcpy(&x, p + j, 8);
      const uint64_t escapes = x ^ (kEscape * kOnes);
      if (const uint64_t marks = (x | ((escapes - kOnes) & ~escapes)) & kHigh; marks != 0) break;
    }
  }
#endif
  while (j < n && static_cast<unsigned char>(p[j]) < 0x80 && static_cast<unsigned char>(p[j]) != kEscape) ++j;
  return j;
}

// The bytes a printer code at raw[i] takes, whatever its parameter bytes
// are; 0 when the text ends too soon to tell and more may follow.
size_t EscapeTaken(std::string_view raw, size_t i, bool final) {
  const size_t available = raw.size() - i - 1;
  if (available < kEscapeLookahead && !final) return 0;
  const EscapeEffect fx = ParseEscape(raw.substr(i + 1, std::min(available, kEscapeLookahead)));
  return std::min<size_t>(1 + static_cast<size_t>(fx.Length), raw.size() - i);
}

// Whether any byte is 128 or more, 64 bytes at a time.
bool HasHighByte(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size(), j = 0;
#if defined(__SSE2__)
  for (; j + 64 <= n; j += 64) {
    const auto at = [p, j](size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + k)); };
    const __m128i any = _mm_or_si128(_mm_or_si128(at(0), at(16)), _mm_or_si128(at(32), at(48)));
    if (_mm_movemask_epi8(any) != 0) return true;
  }
#endif
  for (; j < n; ++j) {
    if (static_cast<unsigned char>(p[j]) >= 0x80) return true;
  }
  return false;
}

// Decodes raw as far as it can be decided (all of it when final) to out
// (room for raw.size() bytes: no part grows; only counted without kWrite);
// returns the bytes taken and adds the bytes written to st.text. An invalid
// part becomes "?", or ends the decoding when stopAtInvalid. kept, when
// given, gets a bit for every file byte a CP437 byte stands for, from the
// file offset keptFrom on.
template <bool kWrite>
size_t Decode(std::string_view raw, bool final, bool stopAtInvalid, DecodeState& state, char* out,
              uint64_t* kept = nullptr, int64_t keptFrom = 0) {
  // Counted in a local copy: the bytes written through out could alias state.
  DecodeState st = state;
  const char* const p = raw.data();
  const size_t n = raw.size();
  const std::array<unsigned char, kFormLimit>& forms = FormTable();
  char scratch[3];
  size_t i = 0;
  while (i < n) {
    if (const size_t run = static_cast<unsigned char>(p[i]) >= 0x80 ? 0 : PlainRun(p + i, n - i); run > 0) {
      if constexpr (kWrite) {
        // No part grows, so out has room for sixteen bytes wherever raw has them.
        if (run <= 16 && n - i >= 16) {
          std::memcpy(out, p + i, 16);
        } else {
          std::memcpy(out, p + i, run);
        }
        out += run;
      }
      if (kept != nullptr) Keep(kept, st.file - keptFrom, run);
      st.file += static_cast<int64_t>(run);
      st.text += static_cast<int64_t>(run);
      i += run;
      if (i == n) break;
    }
    // Well-formed characters outside ASCII, one after another (box drawing,
    // accented words): straight to their forms.
    while (static_cast<unsigned char>(p[i]) >= 0x80 && st.file != 0) {
      const Utf8Char c = DecodeUtf8(std::string_view(p + i, n - i));
      if (c.status != Utf8Char::Status::Ok) break;
      st.nonAscii = true;
      const size_t produced = PutForm(c.codePoint < kFormLimit ? forms[c.codePoint] : '?', kWrite ? out : scratch);
      if constexpr (kWrite) out += produced;
      if (kept != nullptr) Keep(kept, st.file - keptFrom, produced);
      st.file += static_cast<int64_t>(c.length);
      st.text += static_cast<int64_t>(produced);
      i += c.length;
      if (i == n) break;
    }
    if (i == n) break;
    if (static_cast<unsigned char>(p[i]) < 0x80 && static_cast<unsigned char>(p[i]) != kEscape) continue;
    size_t taken, produced = 0;
    if (static_cast<unsigned char>(p[i]) == kEscape) {
      taken = EscapeTaken(raw, i, final);  // a printer code passes whole
      if (taken == 0) break;
      if constexpr (kWrite) std::memcpy(out, p + i, taken);
      produced = taken;
    } else if (st.file == 0 && raw.substr(i).starts_with("\xEF\xBB\xBF")) {
      taken = 3;  // the byte-order mark
      st.nonAscii = true;
    } else {
      const Utf8Char c = DecodeUtf8(raw.substr(i));
      if (c.status == Utf8Char::Status::Incomplete && !final) break;
      if (c.status != Utf8Char::Status::Ok) {
        st.invalid = true;
        if (stopAtInvalid) break;
        if constexpr (kWrite) *out = '?';
        produced = 1;
      } else {
        st.nonAscii = true;
        produced = PutForm(c.codePoint < kFormLimit ? forms[c.codePoint] : '?', kWrite ? out : scratch);
      }
      taken = c.length;
    }
    if constexpr (kWrite) out += produced;
    if (kept != nullptr) Keep(kept, st.file - keptFrom, produced);
    st.file += static_cast<int64_t>(taken);
    st.text += static_cast<int64_t>(produced);
    i += taken;
  }
  state = st;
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

std::string Utf8TextToCp437(std::string_view utf8) {
  DecodeState st;
  st.file = 1;  // a piece of text, not the start of a file: no byte-order mark
  std::string out(utf8.size(), '\0');
  Decode<true>(utf8, true, false, st, out.data());
  out.resize(static_cast<size_t>(st.text));
  return out;
}

DecodeWork DecodeWork::ForThisMachine() {
  DecodeWork work;
  // More helpers than three only add hand-overs: three decode faster than
  // the engine reads.
  work.Threads = std::min(3, OrderedWorkers::ForThisMachine());
  // The check reads as it judges, and reading goes faster on more cores.
  work.CheckThreads = std::min(6, OrderedWorkers::ForThisMachine());
  return work;
}

namespace {

constexpr size_t kEscapeReach = 70;  // past the farthest an escape sequence takes
constexpr size_t kWriteSlack = 16;   // the fast path and short runs write a little past their text
// How far before a piece boundary a helper that reads its own pieces looks
// for a safe cut.
constexpr size_t kCutSearch = 4096;

// A byte buffer that is not cleared when it grows: every byte is written
// before it is read.
class Bytes {
 public:
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  // Room for n bytes; what it held is let go when it grows.
  void Reserve(size_t n) {
    if (n <= capacity_) return;
    data_ = std::make_unique_for_overwrite<char[]>(n);
    capacity_ = n;
  }
  void Resize(size_t n) { size_ = n; }  // within the room reserved
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace

// A piece of the file and what decoding made of it. Its text offsets count
// from the piece's start; the reader places them.
struct Piece {
  int64_t file = 0;  // the file offset of raw[0]
  Bytes raw;
  bool final = false;    // decoded to its end: it ends at a safe cut or where the document does
  bool carry = false;    // no safe cut in it: the bytes decoding leaves start the next piece
  bool decided = false;  // judged as it was read, with no decoding
  // Read by the helper that decodes it (piece `index` of the document),
  // which could not find a safe cut near one of its ends when uncut.
  bool shared = false, uncut = false, endsDocument = false;
  int64_t index = 0;
  DecodeState state;
  size_t taken = 0;
  Bytes text;
  // A bit for every raw byte a text byte stands for, and the bits set before
  // each word: text offset t stands for the file byte of the t-th bit.
  std::vector<uint64_t> kept;
  std::vector<uint32_t> keptBefore;
  size_t words = 0;  // of kept and keptBefore in use

  // Room for the text of up to rawBytes, made by the reader's thread: a
  // helper that took memory would keep an allocation arena of its own.
  void PrepareText(size_t rawBytes) {
    text.Reserve(rawBytes + kWriteSlack);
    if (kept.size() < rawBytes / 64 + 2) {
      kept.resize(rawBytes / 64 + 2);
      keptBefore.resize(kept.size());
    }
  }
};

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The last place in p[0, n) before which the decoding is sure to end a
// character or sequence, whatever came first: a byte that no character goes
// on into, with no escape byte close enough before it to take it as a
// parameter. 0 when there is none at or after minCut.
size_t SafeCut(const char* p, size_t n, size_t minCut) {
  size_t c = n;
  while (c > minCut) {
    --c;
    while (c > minCut && IsContinuation(p[c])) --c;
    if (IsContinuation(p[c])) return 0;
    const size_t low = c >= kEscapeReach ? c - kEscapeReach : 0;
    const void* escape = memrchr(p + low, kEscape, c - low);
    if (escape == nullptr) return c;
    c = static_cast<size_t>(static_cast<const char*>(escape) - p) + 1;  // the escape byte itself is a safe place
  }
  return 0;
}

// Decodes a piece that ends at a safe cut: the stretches between printer
// codes by the fast path where it can prove them valid, everything else by
// Decode, with the same result.
template <bool kWrite>
void DecodeWhole(Piece& p, bool stopAtInvalid) {
  DecodeState& st = p.state;
  const std::string_view raw = p.raw.View();
  uint64_t* kept = kWrite ? p.kept.data() : nullptr;
  char* out = kWrite ? p.text.data() : nullptr;
  size_t i = 0;
  if (p.file == 0 && raw.starts_with("\xEF\xBB\xBF")) {
    i = 3;  // the byte-order mark
    st.file += 3;
    st.nonAscii = true;
  }
  const LeadForms& forms = LeadFormTable();
  // n bytes from i on that stand for themselves.
  const auto pass = [&](size_t n) {
    if constexpr (kWrite) {
      std::memcpy(out, raw.data() + i, n);
      out += n;
    }
    if (kept != nullptr) Keep(kept, static_cast<int64_t>(i), n);
    st.file += static_cast<int64_t>(n);
    st.text += static_cast<int64_t>(n);
    i += n;
  };
  while (i < raw.size()) {
    const void* found = std::memchr(raw.data() + i, kEscape, raw.size() - i);
    size_t stretch =
        (found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - raw.data()) : raw.size()) - i;
    // ASCII up to the first other byte passes as it stands, and is found faster.
    const size_t plain = PlainRun(raw.data() + i, stretch);
    pass(plain);
    stretch -= plain;
    if (stretch > 0) {
      const FastRun fast = FastUtf8ToCp437(raw.data() + i, stretch, out, kept, i, forms);
      if (fast.Valid) {
        if constexpr (kWrite) out += fast.Produced;
        st.file += static_cast<int64_t>(stretch);
        st.text += static_cast<int64_t>(fast.Produced);
        st.nonAscii = st.nonAscii || fast.NonAscii;
        i += stretch;
      } else {
        if (kept != nullptr) {
          // What the fast path marked before it found a fault is marked again.
          for (size_t b = i; b < i + stretch; ++b) kept[b >> 6] &= ~(uint64_t{1} << (b & 63));
        }
        const int64_t text = st.text;
        i += Decode<kWrite>(raw.substr(i, stretch), true, stopAtInvalid, st, out, kept, p.file);
        if constexpr (kWrite) out += st.text - text;
        if (st.invalid && stopAtInvalid) break;
      }
    }
    if (i < raw.size()) pass(EscapeTaken(raw, i, true));  // a printer code passes whole
  }
  p.taken = i;
}

}  // namespace

// The safe cut near boundary, from the bytes before it; 0 when there is none.
// Both pieces that meet there find the same one in the same bytes.
int64_t CutNear(DocumentSource& file, int64_t boundary, int64_t search) {
  const int64_t from = boundary - search - static_cast<int64_t>(kEscapeReach);
  char head[kCutSearch + kEscapeReach + 1];  // on the stack: helpers take no memory of their own
  const int64_t n = boundary + 1 - from;
  if (file.ReadShared(from, head, n) < n) return 0;
  const size_t cut = SafeCut(head, static_cast<size_t>(n), kEscapeReach);
  return cut == 0 ? 0 : from + static_cast<int64_t>(cut);
}

// Reads piece k of a document read in pieces of `bytes` by the helpers
// themselves: from the safe cut near its start to the one near its end.
// false when there is none near one of them.
bool ReadSharedPiece(DocumentSource& file, int64_t size, int64_t k, int64_t bytes, Piece& p, bool& documentEnds) {
  const int64_t search = std::min(static_cast<int64_t>(kCutSearch), bytes / 4);
  const int64_t next = (k + 1) * bytes;
  int64_t start = 0, end = std::min(size, next);
  if (k > 0 && (start = CutNear(file, k * bytes, search)) == 0) return false;
  if (next < size && (end = CutNear(file, next, search)) == 0) return false;
  p.file = start;
  p.raw.Reserve(static_cast<size_t>(end - start) + kWriteSlack);
  const int64_t got = std::max<int64_t>(0, file.ReadShared(start, p.raw.data(), end - start));
  p.raw.Resize(static_cast<size_t>(got));
  documentEnds = next >= size || got < end - start;  // a file that shrank ends where it ends
  p.final = true;
  return true;
}

// The file read in pieces that decode on their own, decoded ahead of the
// reader by the workers and handed out in file order.
class PieceStream {
 public:
  PieceStream(DocumentSource& file, int64_t size, bool sizeIsEnd, DecodeWork work, bool write, bool stopAtInvalid)
      : file_(file),
        size_(size),
        sizeIsEnd_(sizeIsEnd),
        // The check keeps no text, so it reads in larger pieces: fewer hand-overs.
        pieceBytes_(std::max<int64_t>(write ? work.PieceBytes : 2 * work.PieceBytes, 2 * kEscapeReach)),
        write_(write),
        stopAtInvalid_(stopAtInvalid),
        fast_(work.Fast),
        limit_(static_cast<size_t>(std::max(1, work.Threads + work.Ahead))),
        // Helpers read their own pieces where the source lets them: the
        // reader's thread then only takes text.
        shared_(write && sizeIsEnd && work.Threads > 0 && size > 2 * pieceBytes_ &&
                file.ReadShared(0, nullptr, 0) >= 0),
        workers_(work.Threads) {}
  ~PieceStream() { workers_.Clear(); }
  PieceStream(const PieceStream&) = delete;
  PieceStream& operator=(const PieceStream&) = delete;

  // The next piece decoded, or nullptr at the end. Give it back when done.
  std::unique_ptr<Piece> Next() {
    Fill();
    if (inFlight_.empty()) return nullptr;
    if (!inFlight_.front()->decided) workers_.TakeOldest();
    std::unique_ptr<Piece> piece = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (piece->shared && (piece->uncut || piece->endsDocument)) {
      // The rest of the pieces read ahead are not wanted: the document ends
      // here, or goes on piece after piece from the end of the last one.
      workers_.Clear();
      while (!inFlight_.empty()) {
        GiveBack(std::move(inFlight_.front()));
        inFlight_.pop_front();
      }
      shared_ = false;
      ended_ = piece->endsDocument && !piece->uncut;
      if (piece->uncut) {
        filePos_ = carryFile_ = sharedEnd_;
        carry_.clear();
        GiveBack(std::move(piece));
        return Next();
      }
    }
    if (piece->shared) sharedEnd_ = piece->file + static_cast<int64_t>(piece->raw.size());
    if (piece->carry) {
      carry_.assign(piece->raw.View().substr(piece->taken));
      carryFile_ = piece->file + static_cast<int64_t>(piece->taken);
      waitingForCarry_ = false;
    }
    return piece;
  }
  void GiveBack(std::unique_ptr<Piece> piece) {
    if (piece != nullptr && spare_.size() < 2) spare_.push_back(std::move(piece));
  }

 private:
  void Fill() {
    while (!ended_ && !waitingForCarry_ && inFlight_.size() < limit_) {
      std::unique_ptr<Piece> piece;
      if (spare_.empty()) {
        piece = std::make_unique<Piece>();
      } else {
        piece = std::move(spare_.back());
        spare_.pop_back();
      }
      if (!Form(*piece)) {
        ended_ = true;
        GiveBack(std::move(piece));
        break;
      }
      Piece* p = piece.get();
      // A helper that reads its piece finds room for the most it can be.
      const size_t most = p->shared ? static_cast<size_t>(pieceBytes_) + kCutSearch + kEscapeReach + 1 : p->raw.size();
      if (p->shared) p->raw.Reserve(most + kWriteSlack);
      if (write_) p->PrepareText(most);
      p->decided = !write_ && p->final && !HasHighByte(p->raw.View());
      if (p->decided) {
        // Nothing but ASCII and printer codes: every byte stands for itself.
        // Handed out at once, so that its buffer is read into again while
        // the processor still holds it.
        const auto n = static_cast<int64_t>(p->raw.size());
        p->state = DecodeState{p->file + n, n, false, false};
        p->taken = p->raw.size();
        inFlight_.push_back(std::move(piece));
        break;
      }
      waitingForCarry_ = p->carry;
      inFlight_.push_back(std::move(piece));
      workers_.Add([this, p, write = write_, stop = stopAtInvalid_, fast = fast_] {
        if (p->shared) {
          p->uncut = !ReadSharedPiece(file_, size_, p->index, pieceBytes_, *p, p->endsDocument);
          if (p->uncut) return;
        }
        DecodePiece(*p, write, stop, fast);
      });
    }
  }

  // Reads the next piece: the bytes left over from the last, then more; or
  // names the next piece for the helper that reads it.
  bool Form(Piece& p) {
    p.shared = shared_;
    p.uncut = p.endsDocument = false;
    if (shared_) {
      p.index = sharedNext_++;
      p.carry = false;
      return p.index * pieceBytes_ < size_;
    }
    p.file = carryFile_;
    const size_t had = carry_.size();
    const int64_t want = std::max<int64_t>(0, std::min<int64_t>(pieceBytes_, size_ - filePos_));
    p.raw.Reserve(had + static_cast<size_t>(want) + kWriteSlack);
    if (had > 0) std::memcpy(p.raw.data(), carry_.data(), had);
    carry_.clear();
    const int64_t got = want > 0 ? std::max<int64_t>(0, file_.Read(filePos_, p.raw.data() + had, want)) : 0;
    filePos_ += got;
    p.raw.Resize(had + static_cast<size_t>(got));
    if (p.raw.size() == 0) return false;
    carryFile_ = p.file + static_cast<int64_t>(p.raw.size());
    p.carry = false;
    const bool documentEnds = got < want || (sizeIsEnd_ && filePos_ >= size_);
    if (documentEnds || filePos_ >= size_) {
      // The end, or the end of what is judged: a character cut there is left undecided.
      p.final = documentEnds;
      ended_ = true;
      return true;
    }
    const size_t cut = SafeCut(p.raw.data(), p.raw.size(), p.file == 0 ? 1 : kEscapeReach);
    if (cut == 0) {
      p.final = false;
      p.carry = true;
      return true;
    }
    carry_.assign(p.raw.View().substr(cut));
    carryFile_ = p.file + static_cast<int64_t>(cut);
    p.raw.Resize(cut);
    p.final = true;
    return true;
  }

  static void DecodePiece(Piece& p, bool write, bool stopAtInvalid, bool fast) {
    p.state = DecodeState{p.file, 0, false, false};
    if (write) {
      p.words = p.raw.size() / 64 + 2;
      std::fill_n(p.kept.begin(), p.words, 0);
      if (p.final && fast) {
        DecodeWhole<true>(p, stopAtInvalid);
      } else {
        p.taken = Decode<true>(p.raw.View(), p.final, stopAtInvalid, p.state, p.text.data(), p.kept.data(), p.file);
      }
      p.text.Resize(static_cast<size_t>(p.state.text));
      CountBitsBefore(p.kept.data(), p.words, p.keptBefore.data());
    } else if (p.final && fast) {
      DecodeWhole<false>(p, stopAtInvalid);
    } else {
      p.taken = Decode<false>(p.raw.View(), p.final, stopAtInvalid, p.state, nullptr);
    }
  }

  DocumentSource& file_;
  const int64_t size_;
  const bool sizeIsEnd_;
  const int64_t pieceBytes_;
  const bool write_, stopAtInvalid_, fast_;
  const size_t limit_;  // pieces read ahead at most
  std::deque<std::unique_ptr<Piece>> inFlight_;
  std::vector<std::unique_ptr<Piece>> spare_;
  std::string carry_;  // read, and the next piece's start
  int64_t carryFile_ = 0;
  int64_t filePos_ = 0;  // the next file byte to read
  bool ended_ = false;
  bool waitingForCarry_ = false;
  bool shared_;             // pieces read by the helpers
  int64_t sharedNext_ = 0;  // the next piece to name for them
  int64_t sharedEnd_ = 0;   // the file offset after the last of them handed out
  // Last, so that it is gone, and its threads stopped, before the pieces.
  OrderedWorkers workers_;
};

namespace {

// One piece of the shared check, read by the helper that decodes it.
struct SharedPiece {
  Piece piece;
  bool uncut = false;  // no safe cut near a boundary of it
};

// Reads and judges piece k of a check in pieces of `bytes`.
void CheckPiece(DocumentSource& file, int64_t size, int64_t k, int64_t bytes, bool stopAtInvalid, bool fast,
                SharedPiece& s) {
  Piece& p = s.piece;
  bool documentEnds = false;
  s.uncut = !ReadSharedPiece(file, size, k, bytes, p, documentEnds);
  if (s.uncut) return;
  const auto got = static_cast<int64_t>(p.raw.size());
  p.state = DecodeState{p.file, 0, false, false};
  if (!HasHighByte(p.raw.View())) {
    p.state = DecodeState{p.file + got, got, false, false};
    p.taken = p.raw.size();
  } else if (fast) {
    DecodeWhole<false>(p, stopAtInvalid);
  } else {
    p.taken = Decode<false>(p.raw.View(), true, stopAtInvalid, p.state, nullptr);
  }
}

// The check with each helper reading its own pieces (the file is read on
// several cores at once); false when a piece boundary has no safe cut near
// it, and the check must be made piece after piece.
bool CheckShared(DocumentSource& file, int64_t size, bool judging, const DecodeWork& work, int64_t& text,
                 bool& nonAscii, bool& invalid) {
  const int64_t bytes = 2 * work.PieceBytes;
  const int64_t pieces = (size + bytes - 1) / bytes;
  const int threads = work.CheckThreads >= 0 ? work.CheckThreads : work.Threads;
  std::deque<std::unique_ptr<SharedPiece>> inFlight;
  std::vector<std::unique_ptr<SharedPiece>> spare;  // buffers used again, not made anew for each piece
  OrderedWorkers workers(threads);
  const auto add = [&](int64_t k) {
    if (spare.empty()) {
      inFlight.push_back(std::make_unique<SharedPiece>());
    } else {
      inFlight.push_back(std::move(spare.back()));
      spare.pop_back();
    }
    inFlight.back()->piece.raw.Reserve(static_cast<size_t>(bytes) + kCutSearch + kEscapeReach + 1 + kWriteSlack);
    workers.Add([&file, size, k, bytes, judging, fast = work.Fast, s = inFlight.back().get()] {
      CheckPiece(file, size, k, bytes, judging, fast, *s);
    });
  };
  int64_t added = 0;
  for (; added < pieces && added < threads + work.Ahead; ++added) add(added);
  while (!inFlight.empty()) {
    workers.TakeOldest();
    std::unique_ptr<SharedPiece> s = std::move(inFlight.front());
    inFlight.pop_front();
    if (s->uncut) {
      workers.Clear();
      return false;
    }
    text += s->piece.state.text;
    nonAscii = nonAscii || s->piece.state.nonAscii;
    invalid = invalid || s->piece.state.invalid;
    if (invalid && judging) {
      workers.Clear();
      return true;
    }
    spare.push_back(std::move(s));
    if (added < pieces) add(added++);
  }
  return true;
}

// CheckEncoding over the first `size` bytes; the file may go on after them
// when !sizeIsEnd.
EncodingCheck Check(DocumentSource& file, int64_t size, DocumentEncoding encoding, bool sizeIsEnd, DecodeWork work) {
  EncodingCheck check;
  check.Cp437Size = size;
  if (encoding == DocumentEncoding::Cp437) return check;
  const bool judging = encoding == DocumentEncoding::Auto;
  int64_t text = 0;
  bool nonAscii = false, invalid = false;
  const bool shared = sizeIsEnd && work.Threads > 0 && size > 2 * work.PieceBytes &&
                      file.ReadShared(0, nullptr, 0) >= 0 &&
                      CheckShared(file, size, judging, work, text, nonAscii, invalid);
  if (!shared) {
    text = 0;
    nonAscii = invalid = false;
    PieceStream stream(file, size, sizeIsEnd, work, false, judging);
    while (std::unique_ptr<Piece> piece = stream.Next()) {
      invalid = invalid || piece->state.invalid;
      if (invalid && judging) break;
      text += piece->state.text;
      nonAscii = nonAscii || piece->state.nonAscii;
      stream.GiveBack(std::move(piece));
    }
  }
  if (invalid && judging) return check;
  check.Utf8 = encoding == DocumentEncoding::Utf8 || nonAscii;
  if (check.Utf8) check.Cp437Size = text;
  return check;
}

}  // namespace

EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding, DecodeWork work) {
  return Check(file, fileSize, encoding, true, work);
}

bool ReadsAsUtf8(DocumentSource& file, int64_t judged) {
  return Check(file, judged, DocumentEncoding::Auto, false, DecodeWork{}).Utf8;
}

int64_t Utf8Document::Held::End() const { return text + static_cast<int64_t>(piece->text.size()); }

Utf8Document::Utf8Document(DocumentSource& file, int64_t fileSize, int64_t cp437Size, DecodeWork work)
    : file_(file), fileSize_(fileSize), cp437Size_(cp437Size), work_(work) {}

Utf8Document::~Utf8Document() = default;

void Utf8Document::Restart() {
  held_.clear();
  stream_ = std::make_unique<PieceStream>(file_, fileSize_, true, work_, true, false);
  lookup_ = lookupWord_ = 0;
  decodedText_ = 0;
}

bool Utf8Document::DecodeMore() {
  std::unique_ptr<Piece> piece = stream_->Next();
  if (piece == nullptr) return false;
  held_.push_back(Held{std::move(piece), decodedText_});
  decodedText_ = held_.back().End();
  return true;
}

void Utf8Document::ReachFor(int64_t offset, int64_t wanted) {
  // Read forward only: back to the start for an offset already let go.
  if (stream_ == nullptr || (!held_.empty() && offset < held_.front().text) ||
      (held_.empty() && offset < decodedText_)) {
    Restart();
  }
  // What lies well before the offset is not read again.
  while (!held_.empty() && held_.front().End() + kDropBytes < offset) {
    stream_->GiveBack(std::move(held_.front().piece));
    held_.pop_front();
    if (lookup_ > 0) {
      --lookup_;
    } else {
      lookupWord_ = 0;  // the piece looked in is gone
    }
  }
  while (decodedText_ < offset + wanted && DecodeMore()) {
  }
}

std::string_view Utf8Document::Peek(int64_t offset, int64_t wanted) {
  ReachFor(offset, wanted);
  for (const Held& h : held_) {
    if (offset >= h.End()) continue;
    if (offset < h.text) break;
    // Whole in this piece, or the rest of the document.
    if (offset + wanted <= h.End() || &h == &held_.back()) {
      return {h.piece->text.data() + (offset - h.text), static_cast<size_t>(h.End() - offset)};
    }
    break;
  }
  return {};
}

int64_t Utf8Document::Read(int64_t offset, char* dest, int64_t count) {
  ReachFor(offset, count);
  int64_t copied = 0;
  for (const Held& h : held_) {
    if (copied >= count) break;
    const int64_t at = offset + copied;
    if (at >= h.End()) continue;
    const int64_t n = std::min(count - copied, h.End() - at);
    std::memcpy(dest + copied, h.piece->text.data() + (at - h.text), static_cast<size_t>(n));
    copied += n;
  }
  return copied;
}

int64_t Utf8Document::FileOffset(int64_t offset) {
  if (offset >= cp437Size_) return fileSize_;
  if (held_.empty()) return offset;
  // The piece holding the offset: the status window asks in order, so look
  // on from the last one asked about.
  const size_t was = lookup_;
  if (lookup_ >= held_.size() || offset < held_[lookup_].text) lookup_ = 0;
  while (lookup_ + 1 < held_.size() && offset >= held_[lookup_ + 1].text) ++lookup_;
  const Held& h = held_[lookup_];
  const Piece& p = *h.piece;
  if (offset < h.text) return p.file;
  if (offset >= h.End()) return p.file + static_cast<int64_t>(p.taken);
  // The word holding the offset's bit (on from the last one, as for the
  // piece), then the bit.
  const auto t = static_cast<uint32_t>(offset - h.text);
  if (lookup_ != was || lookupWord_ >= p.words || t < p.keptBefore[lookupWord_]) lookupWord_ = 0;
  while (lookupWord_ + 1 < p.words && p.keptBefore[lookupWord_ + 1] <= t) ++lookupWord_;
  const size_t w = lookupWord_;
  return p.file + static_cast<int64_t>(w * 64 + static_cast<size_t>(SelectBit(p.kept[w], t - p.keptBefore[w])));
}

}  // namespace tvx
