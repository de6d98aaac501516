#pragma once
// The common case of a UTF-8 document taken 32 bytes at a time: a stretch of
// well-formed text between printer codes is proved valid and turned into its
// CP437 text without deciding character by character. Whatever it cannot
// prove valid it leaves to the careful decoder.
#include <cstddef>
#include <cstdint>

namespace tvx {

// What the first byte of a character's CP437 form is, for every code point
// below `FormLimit` and the limit itself standing for every one above; a
// combining accent's entry is never used, as it has no form.
struct LeadForms {
  static constexpr char32_t FormLimit = 0x2670;
  unsigned char Byte[FormLimit + 1];
};

struct FastRun {
  bool Valid = false;   // false: not proved valid, and nothing is to be used
  size_t Produced = 0;  // CP437 bytes
  bool NonAscii = false;
};

// This processor has what the fast path takes (AVX2, BMI2).
bool FastUtf8Available();

// p[0, n): document text that starts where a character starts and holds no
// escape byte, judged as if the document ended after it. With out, writes its
// CP437 text there (room for n + 8 bytes). With kept, sets bit keptAt + i for
// every byte p[i] that a CP437 byte stands for: the first byte of each
// character, and all three of a character written as three ("EUR", "...").
FastRun FastUtf8ToCp437(const char* p, size_t n, char* out, uint64_t* kept, size_t keptAt, const LeadForms& forms);

// before[w]: the bits set in words[0, w).
void CountBitsBefore(const uint64_t* words, size_t n, uint32_t* before);

// The place of the bit that has k bits set below it (k < the bits set).
int SelectBit(uint64_t bits, unsigned k);

}  // namespace tvx
