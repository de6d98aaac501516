#include "engine/utf8_document.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/control_bytes.h"
#include "engine/escape.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

constexpr int64_t kChunkBytes = 64 * 1024;
constexpr size_t kEscapeLookahead = 66;  // as the engine reads a sequence

// The CP437 form of a character outside ASCII; `one` holds a single byte.
std::string_view Cp437Form(char32_t c, char& one) {
  switch (c) {
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u201B': case U'\u2032':
      return "'";
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u201F': case U'\u2033':
      return "\"";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2014': case U'\u2015': case U'\u2212':
      return "-";
    case U'\u20AC':
      return "EUR";
    case U'\u2026':
      return "...";
    default:
      break;
  }
  if (c >= 0x300 && c <= 0x36F) return {};  // a combining accent: the letter it sits on stays
  // A glyph of CP437's control bytes (☺ ♪ •) would reach the printer as a code.
  const int code = UnicodeToCp437(c);
  one = code >= 0x80 ? static_cast<char>(code) : '?';
  return std::string_view(&one, 1);
}

struct DecodeState {
  int64_t file = 0;  // the file offset of the next byte
  int64_t text = 0;  // the CP437 offset of the next byte out
  bool nonAscii = false;
  bool invalid = false;
};

// Whether the eight bytes hold one of 128 and above or an escape byte.
bool NeedsALook(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t escapes = x ^ (kEscape * kOnes);
  return ((x | ((escapes - kOnes) & ~escapes)) & kHigh) != 0;
}

// Decodes raw as far as it can be decided (all of it when final) onto out
// (only counted when out is null); returns the bytes taken. An invalid part
// becomes "?", or ends the decoding when stopAtInvalid. shifts, when given,
// gets every change of the file offset minus the CP437 offset.
size_t Decode(std::string_view raw, bool final, bool stopAtInvalid, DecodeState& st, std::string* out,
              std::deque<std::pair<int64_t, int64_t>>* shifts) {
  auto emit = [out](std::string_view text) {
    if (out != nullptr) out->append(text);
    return text.size();
  };
  const size_t n = raw.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    if constexpr (std::endian::native == std::endian::little) {
      for (uint64_t x; j + 8 <= n; j += 8) {
        std::memcpy(&x, raw.data() + j, 8);
        if (NeedsALook(x)) break;
      }
    }
    while (j < n && static_cast<unsigned char>(raw[j]) < 0x80 && raw[j] != kEscape) ++j;
    if (j > i) {
      emit(raw.substr(i, j - i));
      st.file += static_cast<int64_t>(j - i);
      st.text += static_cast<int64_t>(j - i);
      i = j;
      if (i == n) break;
    }
    size_t taken, produced = 0;
    if (raw[i] == kEscape) {
      // A printer code passes whole, whatever its parameter bytes are.
      const size_t available = n - i - 1;
      if (available < kEscapeLookahead && !final) break;
      const EscapeEffect fx = ParseEscape(raw.substr(i + 1, std::min(available, kEscapeLookahead)));
      taken = std::min<size_t>(1 + static_cast<size_t>(fx.Length), n - i);
      produced = emit(raw.substr(i, taken));
    } else if (st.file == 0 && raw.substr(i).starts_with("\xEF\xBB\xBF")) {
      taken = 3;  // the byte-order mark
      st.nonAscii = true;
    } else {
      const Utf8Char c = DecodeUtf8(raw.substr(i));
      if (c.status == Utf8Char::Status::Incomplete && !final) break;
      if (c.status != Utf8Char::Status::Ok) {
        st.invalid = true;
        if (stopAtInvalid) break;
        produced = emit("?");
      } else {
        st.nonAscii = true;
        char one;
        produced = emit(Cp437Form(c.codePoint, one));
      }
      taken = c.length;
    }
    st.file += static_cast<int64_t>(taken);
    st.text += static_cast<int64_t>(produced);
    i += taken;
    if (shifts != nullptr && produced != taken) shifts->emplace_back(st.text, st.file - st.text);
  }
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
  std::string out;
  out.reserve(utf8.size());
  Decode(utf8, true, false, st, &out, nullptr);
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
  std::vector<char> chunk(static_cast<size_t>(kChunkBytes));
  std::string raw;
  for (int64_t pos = 0;;) {
    const int64_t want = std::min(kChunkBytes, size - pos);
    const int64_t got = want > 0 ? std::max<int64_t>(0, file.Read(pos, chunk.data(), want)) : 0;
    pos += got;
    const bool final = got < want || (sizeIsEnd && pos >= size);
    if (!final && pos >= size) {
      Decode(raw + std::string(chunk.data(), static_cast<size_t>(got)), false, true, st, nullptr, nullptr);
      break;  // judged by its first bytes
    }
    raw.append(chunk.data(), static_cast<size_t>(got));
    const size_t taken = Decode(raw, final, encoding == DocumentEncoding::Auto, st, nullptr, nullptr);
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
  const size_t taken = Decode(raw_, final, false, st, &text_, &shifts_);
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
  }
  // What lies before the offset is not read again.
  const int64_t passed = std::min<int64_t>(offset - textStart_, static_cast<int64_t>(text_.size()));
  if (passed > kChunkBytes) {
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
  while (!shifts_.empty() && shifts_.front().first <= offset) {
    delta_ = shifts_.front().second;
    shifts_.pop_front();
  }
  return offset + delta_;
}

}  // namespace tvx
