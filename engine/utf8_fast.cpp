#include "engine/utf8_fast.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TVX_FAST_UTF8 1
#define TVX_FAST_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#endif

namespace tvx {

#if defined(TVX_FAST_UTF8)
namespace {

// What may be wrong at a byte, judged by the byte before it (high and low
// half) and its own high half; a fault is where all three tables agree. Two
// continuation bytes in a row are right only two or three bytes after a lead
// of a three- or four-byte character, which is checked apart.
constexpr char kTooShort = 1, kTooLong = 2, kOverlong3 = 4, kTooLarge = 8, kSurrogate = 16, kOverlong2 = 32,
               kTooLarge1000 = 64, kOverlong4 = 64;
constexpr char kTwoConts = static_cast<char>(0x80);
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

// For each mask of eight bytes, the shuffle that packs the bytes it keeps to
// the front.
struct PackTable {
  uint64_t Shuffle[256] = {};
  constexpr PackTable() {
    for (int m = 0; m < 256; ++m) {
      uint64_t s = 0x8080808080808080ull;
      int at = 0;
      for (int b = 0; b < 8; ++b) {
        if ((m >> b) & 1) {
          s &= ~(uint64_t{0xFF} << (8 * at));
          s |= uint64_t(b) << (8 * at);
          ++at;
        }
      }
      Shuffle[m] = s;
    }
  }
};
constexpr PackTable kPack;

void SetBits(uint64_t* bits, size_t at, uint32_t mask) {
  const size_t word = at >> 6, shift = at & 63;
  bits[word] |= uint64_t{mask} << shift;
  if (shift > 32) bits[word + 1] |= uint64_t{mask} >> (64 - shift);
}

TVX_FAST_TARGET __m256i Table(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8, char b9,
                              char b10, char b11, char b12, char b13, char b14, char b15) {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
}

TVX_FAST_TARGET __m256i Bytes(int c) { return _mm256_set1_epi8(static_cast<char>(c)); }

TVX_FAST_TARGET __m256i load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

// The form of the character whose lead is base[i], written where its byte
// lands among the kept bytes.
TVX_FAST_TARGET void PutLead(const char* base, unsigned i, uint32_t keep, char* written, const LeadForms& forms) {
  const auto b0 = static_cast<unsigned char>(base[i]), b1 = static_cast<unsigned char>(base[i + 1]),
             b2 = static_cast<unsigned char>(base[i + 2]);
  const char32_t two = (char32_t{b0 & 0x1Fu} << 6) | (b1 & 0x3Fu);
  const char32_t three = (char32_t{b0 & 0x0Fu} << 12) | (char32_t{b1 & 0x3Fu} << 6) | (b2 & 0x3Fu);
  char32_t c = b0 < 0xE0 ? two : three;
  c = b0 < 0xF0 ? c : LeadForms::FormLimit;
  written[std::popcount(_bzhi_u32(keep, i))] = static_cast<char>(forms.Byte[std::min(c, LeadForms::FormLimit)]);
}

TVX_FAST_TARGET FastRun Convert(const char* p, size_t n, char* out, uint64_t* kept, size_t keptAt,
                                const LeadForms& forms) {
  const __m256i byte1High =
      Table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
            kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
  constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
  const __m256i byte1Low =
      Table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
            kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge);
  constexpr char kCont = kTooLong | kOverlong2 | kTwoConts;
  const __m256i byte2High =
      Table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
            kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge,
            kCont | kSurrogate | kTooLarge, kCont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort);
  const __m256i nibble = Bytes(0x0F), zero = _mm256_setzero_si256();
  __m256i error = zero;
  uint32_t high = 0;
  size_t produced = 0;
  alignas(32) char pad[96];
  for (size_t j = 0; j < n; j += 32) {
    const size_t left = n - j;
    const char* base = p + j;
    uint32_t lanes = ~0u;
    if (j < 3 || left < 35) {
      // The first and last blocks, from a copy with nothing (ASCII zeros) around the text.
      std::memset(pad, 0, sizeof pad);
      const size_t from = j >= 3 ? j - 3 : 0, to = std::min(n, j + 35);
      std::memcpy(pad + 3 - (j - from), p + from, to - from);
      base = pad + 3;
      if (left < 32) lanes = (1u << left) - 1;
    }
    const __m256i cur = load(base), prev1 = load(base - 1), prev2 = load(base - 2), prev3 = load(base - 3),
                  next1 = load(base + 1);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble))),
        _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(cur, 4), nibble)));
    const __m256i third = _mm256_or_si256(_mm256_subs_epu8(prev2, Bytes(0xDF)), _mm256_subs_epu8(prev3, Bytes(0xEF)));
    const __m256i mustFollow = _mm256_and_si256(_mm256_cmpgt_epi8(third, zero), Bytes(0x80));
    error = _mm256_or_si256(error, _mm256_xor_si256(special, mustFollow));

    const auto highMask = static_cast<uint32_t>(_mm256_movemask_epi8(cur)) & lanes;
    high |= highMask;
    const auto contMask = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(Bytes(0xC0), cur)));
    const __m256i afterE2 = _mm256_cmpeq_epi8(prev1, Bytes(0xE2)), twoAfterE2 = _mm256_cmpeq_epi8(prev2, Bytes(0xE2));
    // "EUR" for E2 82 AC and "..." for E2 80 A6: three bytes kept, three written.
    const __m256i euroMid = _mm256_and_si256(
        afterE2, _mm256_and_si256(_mm256_cmpeq_epi8(cur, Bytes(0x82)), _mm256_cmpeq_epi8(next1, Bytes(0xAC))));
    const __m256i euroLast = _mm256_and_si256(
        twoAfterE2, _mm256_and_si256(_mm256_cmpeq_epi8(prev1, Bytes(0x82)), _mm256_cmpeq_epi8(cur, Bytes(0xAC))));
    const __m256i dots = _mm256_or_si256(
        _mm256_and_si256(afterE2,
                         _mm256_and_si256(_mm256_cmpeq_epi8(cur, Bytes(0x80)), _mm256_cmpeq_epi8(next1, Bytes(0xA6)))),
        _mm256_and_si256(twoAfterE2,
                         _mm256_and_si256(_mm256_cmpeq_epi8(prev1, Bytes(0x80)), _mm256_cmpeq_epi8(cur, Bytes(0xA6)))));
    // A combining accent (U+0300 to U+036F: CC xx, CD 80 to CD AF) has no form.
    const __m256i combining =
        _mm256_or_si256(_mm256_cmpeq_epi8(cur, Bytes(0xCC)),
                        _mm256_and_si256(_mm256_cmpeq_epi8(cur, Bytes(0xCD)), _mm256_cmpgt_epi8(Bytes(0xB0), next1)));
    const auto combiningMask = static_cast<uint32_t>(_mm256_movemask_epi8(combining));
    const auto wideMask =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(euroMid, euroLast), dots)));
    const uint32_t keep = (~contMask | wideMask) & ~combiningMask & lanes;
    if (kept != nullptr) SetBits(kept, keptAt + j, keep);
    if (out != nullptr) {
      __m256i text = _mm256_blendv_epi8(cur, Bytes('U'), euroMid);
      text = _mm256_blendv_epi8(text, Bytes('R'), euroLast);
      text = _mm256_blendv_epi8(text, Bytes('.'), dots);
      // Packed first, then each lead byte written over with its form: stores
      // only, as a load of bytes just stored one by one stalls.
      const __m128i halves[2] = {_mm256_castsi256_si128(text), _mm256_extracti128_si256(text, 1)};
      char* const written = out;
      for (int part = 0; part < 4; ++part) {
        const uint32_t m = (keep >> (8 * part)) & 0xFF;
        const uint64_t from = kPack.Shuffle[m] | ((part & 1) != 0 ? 0x0808080808080808ull : 0);
        const __m128i packed = _mm_shuffle_epi8(halves[part >> 1], _mm_cvtsi64_si128(static_cast<long long>(from)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        out += std::popcount(m);
      }
      // Four leads (most blocks have fewer) without a branch: past the last
      // lead the form lands just after the block's text, where the next block
      // or nothing is written.
      uint32_t leads = highMask & ~contMask & ~combiningMask;
      for (int k = 0; k < 4; ++k) {
        PutLead(base, _tzcnt_u32(leads), keep, written, forms);
        leads = _blsr_u32(leads);
      }
      for (; leads != 0; leads = _blsr_u32(leads)) PutLead(base, _tzcnt_u32(leads), keep, written, forms);
    }
    produced += static_cast<size_t>(std::popcount(keep));
  }
  FastRun run;
  const auto at = [p](size_t k) { return static_cast<unsigned char>(p[k]); };
  const bool cutShort = (n >= 1 && at(n - 1) >= 0xC0) || (n >= 2 && at(n - 2) >= 0xE0) || (n >= 3 && at(n - 3) >= 0xF0);
  if (!_mm256_testz_si256(error, error) || cutShort) return run;
  run.Valid = true;
  run.Produced = produced;
  run.NonAscii = high != 0;
  return run;
}

TVX_FAST_TARGET void CountBitsFast(const uint64_t* words, size_t n, uint32_t* before) {
  uint32_t sum = 0;
  for (size_t w = 0; w < n; ++w) {
    before[w] = sum;
    sum += static_cast<uint32_t>(std::popcount(words[w]));
  }
}

TVX_FAST_TARGET int SelectBitFast(uint64_t bits, unsigned k) {
  return std::countr_zero(_pdep_u64(uint64_t{1} << k, bits));
}

}  // namespace

bool FastUtf8Available() {
  static const bool available =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return available;
}

FastRun FastUtf8ToCp437(const char* p, size_t n, char* out, uint64_t* kept, size_t keptAt, const LeadForms& forms) {
  if (!FastUtf8Available()) return {};
  return Convert(p, n, out, kept, keptAt, forms);
}

#else

bool FastUtf8Available() { return false; }

FastRun FastUtf8ToCp437(const char*, size_t, char*, uint64_t*, size_t, const LeadForms&) { return {}; }

#endif

namespace {

void CountBitsPortable(const uint64_t* words, size_t n, uint32_t* before) {
  uint32_t sum = 0;
  for (size_t w = 0; w < n; ++w) {
    before[w] = sum;
    sum += static_cast<uint32_t>(std::popcount(words[w]));
  }
}

int SelectBitPortable(uint64_t bits, unsigned k) {
  for (; k > 0; --k) bits &= bits - 1;
  return std::countr_zero(bits);
}

}  // namespace

void CountBitsBefore(const uint64_t* words, size_t n, uint32_t* before) {
#if defined(TVX_FAST_UTF8)
  if (FastUtf8Available()) return CountBitsFast(words, n, before);
#endif
  CountBitsPortable(words, n, before);
}

int SelectBit(uint64_t bits, unsigned k) {
#if defined(TVX_FAST_UTF8)
  if (FastUtf8Available()) return SelectBitFast(bits, k);
#endif
  return SelectBitPortable(bits, k);
}

}  // namespace tvx
