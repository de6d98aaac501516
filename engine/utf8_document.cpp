#include "engine/utf8_document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/control_bytes.h"
#include "engine/escape.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr int64_t kChunkBytes = 64 * 1024;
constexpr int64_t kDropBytes = 4 * kChunkBytes;
constexpr size_t kEscapeLookahead = 66;  // as the engine reads a sequence

// The CP437 form of a character outside ASCII: its byte, or one of these.
constexpr unsigned char kFormNone = 0, kFormEuro = 1, kFormEllipsis = 2;
constexpr char32_t kFormLimit = 0x2670;  // past the last character CP437 has

unsigned char Cp437Form(char32_t c) {
  switch (c) {
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u201B': case U'\u2032':
      return '\'';
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u201F': case U'\u2033':
      return '"';
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2014': case U'\u2015': case U'\u2212':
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

// Decodes raw as far as it can be decided (all of it when final) to out
// (room for raw.size() bytes: no part grows; only counted without kWrite);
// returns the bytes taken and adds the bytes written to st.text. An invalid
// part becomes "?", or ends the decoding when stopAtInvalid. shifts, when
// given, gets every change of the file offset minus the CP437 offset.
template <bool kWrite>
size_t Decode(std::string_view raw, bool final, bool stopAtInvalid, DecodeState& state, char* out,
              std::vector<std::pair<int64_t, int64_t>>* shifts) {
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
      st.file += static_cast<int64_t>(c.length);
      st.text += static_cast<int64_t>(produced);
      i += c.length;
      if (shifts != nullptr && produced != c.length) shifts->emplace_back(st.text, st.file - st.text);
      if (i == n) break;
    }
    if (i == n) break;
    if (static_cast<unsigned char>(p[i]) < 0x80 && static_cast<unsigned char>(p[i]) != kEscape) continue;
    size_t taken, produced = 0;
    if (static_cast<unsigned char>(p[i]) == kEscape) {
      // A printer code passes whole, whatever its parameter bytes are.
      const size_t available = n - i - 1;
      if (available < kEscapeLookahead && !final) break;
      const EscapeEffect fx = ParseEscape(raw.substr(i + 1, std::min(available, kEscapeLookahead)));
      taken = std::min<size_t>(1 + static_cast<size_t>(fx.Length), n - i);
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
    st.file += static_cast<int64_t>(taken);
    st.text += static_cast<int64_t>(produced);
    i += taken;
    if (shifts != nullptr && produced != taken) shifts->emplace_back(st.text, st.file - st.text);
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
  Decode<true>(utf8, true, false, st, out.data(), nullptr);
  out.resize(static_cast<size_t>(st.text));
  return out;
}

namespace {

// CheckEncoding over the first `size` bytes; the file may go on after them
// when !sizeIsEnd.
EncodingCheck Check(DocumentSource& file, int64_t size, DocumentEncoding encoding, bool sizeIsEnd) {
  EncodingCheck check;
  check.Cp437Size = size;
  if (encoding == DocumentEncoding::Cp437) return check;
  DecodeState st;
  std::string raw;  // the bytes not yet decided, then the next piece
  for (int64_t pos = 0;;) {
    const size_t had = raw.size();
    const int64_t want = std::min(kChunkBytes, size - pos);
    raw.resize(had + static_cast<size_t>(std::max<int64_t>(0, want)));
    const int64_t got = want > 0 ? std::max<int64_t>(0, file.Read(pos, raw.data() + had, want)) : 0;
    raw.resize(had + static_cast<size_t>(got));
    pos += got;
    const bool final = got < want || (sizeIsEnd && pos >= size);
    if (!final && pos >= size) {
      Decode<false>(raw, false, true, st, nullptr, nullptr);
      break;  // judged by its first bytes
    }
    const size_t taken = Decode<false>(raw, final, encoding == DocumentEncoding::Auto, st, nullptr, nullptr);
    if (st.invalid && encoding == DocumentEncoding::Auto) return check;
    raw.erase(0, taken);
    if (final) break;
  }
  check.Utf8 = encoding == DocumentEncoding::Utf8 || (st.nonAscii && !st.invalid);
  if (check.Utf8) check.Cp437Size = st.text;
  return check;
}

}  // namespace

EncodingCheck CheckEncoding(DocumentSource& file, int64_t fileSize, DocumentEncoding encoding) {
  return Check(file, fileSize, encoding, true);
}

bool ReadsAsUtf8(DocumentSource& file, int64_t judged) {
  return Check(file, judged, DocumentEncoding::Auto, false).Utf8;
}

bool Utf8Document::DecodeMore() {
  if (filePos_ >= fileSize_ && raw_.empty()) return false;
  shifts_.erase(shifts_.begin(), shifts_.begin() + static_cast<std::ptrdiff_t>(shiftsPassed_));
  shiftsPassed_ = 0;
  const size_t had = raw_.size();
  const int64_t want = std::min(kChunkBytes, fileSize_ - filePos_);
  int64_t got = 0;
  if (want > 0) {
    raw_.resize(had + static_cast<size_t>(want));
    got = std::max<int64_t>(0, file_.Read(filePos_, raw_.data() + had, want));
    raw_.resize(had + static_cast<size_t>(got));
    filePos_ += got;
  }
  const bool final = got <= 0 || filePos_ >= fileSize_;
  if (final) filePos_ = fileSize_;  // a file that ended early ends here
  DecodeState st{decodedFile_, decodedText_, false, false};
  const size_t base = text_.size();
  text_.resize(base + raw_.size());
  const size_t taken = Decode<true>(raw_, final, false, st, text_.data() + base, &shifts_);
  text_.resize(base + static_cast<size_t>(st.text - decodedText_));
  decodedFile_ = st.file;
  decodedText_ = st.text;
  raw_.erase(0, taken);
  if (final) raw_.clear();
  return got > 0 || taken > 0;
}

int64_t Utf8Document::Read(int64_t offset, char* dest, int64_t count) {
  if (offset < textStart_) {
    // Read forward only: back to the start for an offset already let go.
    filePos_ = decodedFile_ = decodedText_ = textStart_ = delta_ = 0;
    raw_.clear();
    text_.clear();
    shifts_.clear();
    shiftsPassed_ = 0;
  }
  // What lies before the offset is not read again; it is let go a few
  // pieces at a time, so that the text after it is seldom moved.
  const int64_t passed = std::min<int64_t>(offset - textStart_, static_cast<int64_t>(text_.size()));
  if (passed > kDropBytes) {
    text_.erase(0, static_cast<size_t>(passed));
    textStart_ += passed;
  }
  while (textStart_ + static_cast<int64_t>(text_.size()) < offset + count && DecodeMore()) {
  }
  const int64_t end = textStart_ + static_cast<int64_t>(text_.size());
  if (count <= 0 || offset >= end) return 0;
  const int64_t n = std::min(count, end - offset);
  std::memcpy(dest, text_.data() + (offset - textStart_), static_cast<size_t>(n));
  return n;
}

int64_t Utf8Document::FileOffset(int64_t offset) {
  if (offset >= cp437Size_) return fileSize_;
  while (shiftsPassed_ < shifts_.size() && shifts_[shiftsPassed_].first <= offset) {
    delta_ = shifts_[shiftsPassed_].second;
    ++shiftsPassed_;
  }
  return offset + delta_;
}

}  // namespace tvx
