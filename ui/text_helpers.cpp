/*
 * Turns numbers into fixed-width text under a mask of #, comma, point, $, * and + characters, and
 * offers small helpers for clock times, bit strings, pattern counts, path shortening and string
 * lists. Numbers of each type end up as decimal text in one formatter, which parses mask and
 * number separately, rounds on the digit characters and then assembles sign, dollar, commas and
 * padding. Rounding therefore involves no binary arithmetic. The functions share no state and need
 * no order of calls; the list and bit helpers change the caller's data in place without resizing
 * it.
 */
#include "ui/text_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tvx {
namespace {

struct Mask {
  int intPositions = 0;  // digit positions before the point, sign and $ included
  int decimals = 0;
  bool point = false;
  bool commas = false;
  bool dollar = false;
  bool stars = false;
  bool plus = false;
  int Width() const { return intPositions + (plus ? 1 : 0) + (point ? 1 : 0) + decimals; }
};

// Prefixes are recognised only in the order +, then ** (optionally with $) or $$; parsing stops at
// the first character that does not fit. A comma before the point also takes a position, so
// "#,###.##" gives 5 integer positions, 2 decimals and a width of 8.
Mask ParseMask(std::string_view m) {
  Mask mask;
  size_t i = 0;
  if (m.substr(0, 1) == "+") {
    mask.plus = true;
    i = 1;
  }
  if (m.substr(i, 2) == "**") {
    mask.stars = true;
    mask.intPositions += 2;
    i += 2;
    if (m.substr(i, 1) == "$") {
      mask.dollar = true;
      mask.intPositions += 1;
      ++i;
    }
  } else if (m.substr(i, 2) == "$$") {
    mask.dollar = true;
    mask.intPositions += 2;
    i += 2;
  }
  for (; i < m.size(); ++i) {
    char c = m[i];
    if (c == '#') {
      ++(mask.point ? mask.decimals : mask.intPositions);
    } else if (c == ',' && !mask.point) {
      mask.commas = true;
      ++mask.intPositions;
    } else if (c == '.' && !mask.point) {
      mask.point = true;
    } else {
      break;
    }
  }
  return mask;
}

// A decimal number as its digits and the position of the point.
struct Decimal {
  bool negative = false;
  std::string digits;  // without leading zeros ("" for zero)
  int pointAt = 0;     // digits before the decimal point (may be <0 or > size)
};

Decimal ParseDecimal(std::string_view text) {
  Decimal d;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool any = false, seenPoint = false;
  int point = 0;
  std::string digits;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
      if (!seenPoint) ++point;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  // Without a single digit the value is zero, whatever sign or point was read.
  if (!any) return {};
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool negExp = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negExp = text[i++] == '-';
    int exp = 0;
    // Capping at 400 keeps a long exponent from overflowing int, while the loop still consumes its
    // digits.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      exp = std::min(exp * 10 + (text[i] - '0'), 400);
    point += negExp ? -exp : exp;
  }
  size_t lead = digits.find_first_not_of('0');
  // Zero comes back as a default Decimal, so "-0" loses its sign.
  if (lead == std::string::npos) return {};
  // Dropping leading zeros moves the point with them: "0.05" is read as "005" with the point after
  // 1 digit and becomes "5" with pointAt -1.
  point -= static_cast<int>(lead);
  digits.erase(0, lead);
  d.digits = digits;
  d.pointAt = point;
  return d;
}

// Integer and fraction digits rounded half away from zero to `decimals`.
void RoundTo(const Decimal& d, int decimals, std::string& whole, std::string& fraction) {
  // All digits as a fixed-point string with `decimals` places, plus one more for rounding.
  int keep = d.pointAt + decimals;  // digits kept from d.digits
  std::string kept;
  bool roundUp = false;
  // A negative keep means the first nonzero digit lies beyond the rounding digit, so the result is
  // zero. At keep 0 nothing is kept, yet the first digit can still round up: 0.5 to no decimals
  // becomes 1.
  if (keep >= 0) {
    kept = d.digits.substr(0, static_cast<size_t>(std::min<int>(keep, static_cast<int>(d.digits.size()))));
    kept.append(static_cast<size_t>(std::max(0, keep - static_cast<int>(d.digits.size()))), '0');
    roundUp = static_cast<size_t>(keep) < d.digits.size() && d.digits[static_cast<size_t>(keep)] >= '5';
  }
  if (roundUp) {
    // The carry runs left through nines and may add a digit: 9.99 to one decimal keeps "99", which
    // becomes "100" and splits into "10" and "0".
    int k = static_cast<int>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    if (k >= 0)
      ++kept[static_cast<size_t>(k)];
    else
      kept.insert(kept.begin(), '1');
  }
  // Restores zeros right after the point, so that the split below has enough characters: 0.05 to
  // two decimals keeps "5", padded to "05".
  if (static_cast<int>(kept.size()) < decimals) kept.insert(0, static_cast<size_t>(decimals) - kept.size(), '0');
  whole = kept.substr(0, kept.size() - static_cast<size_t>(decimals));
  fraction = kept.substr(kept.size() - static_cast<size_t>(decimals));
  size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "" : whole.substr(lead);
}

std::string WithCommas(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatNumber(std::string_view numberText, std::string_view maskText) {
  Mask mask = ParseMask(maskText);
  Decimal d = ParseDecimal(numberText);
  std::string whole, fraction;
  RoundTo(d, mask.decimals, whole, fraction);
  // The sign is decided after rounding, so -0.004 under "#.##" shows no minus.
  bool negative = d.negative && (!whole.empty() || fraction.find_first_not_of('0') != std::string::npos);

  // A leading + in the mask has its own column in Width(), so only a minus without it uses up a
  // digit position. Under "#.##", -0.5 fills that position with the minus and prints "-.50",
  // without the lone zero.
  int needed = static_cast<int>(whole.size()) + (mask.dollar ? 1 : 0) + (negative && !mask.plus ? 1 : 0);
  bool overflow = needed > mask.intPositions;
  // A lone zero before the point when there is room for it.
  if (whole.empty() && (needed < mask.intPositions || !mask.point)) whole = "0";
  std::string body = mask.commas ? WithCommas(whole) : whole;
  if (mask.dollar) body.insert(0, "$");
  if (mask.plus)
    body.insert(0, negative ? "-" : "+");
  else if (negative)
    body.insert(0, "-");
  if (mask.point) body += "." + fraction;
  // A number too big for its mask is shown in full behind "%", wider than the field: 123 under
  // "##" gives "%123".
  if (overflow) return "%" + body;
  int pad = mask.Width() - static_cast<int>(body.size());
  if (pad > 0) body.insert(0, static_cast<size_t>(pad), mask.stars ? '*' : ' ');
  return body;
}

std::string FormatNumber(long long number, std::string_view mask) { return FormatNumber(std::to_string(number), mask); }

// Large and small values may come out in exponent form, which ParseDecimal reads; infinities and
// NaN contain no digits and format as zero.
std::string FormatNumber(double number, std::string_view mask) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", number);
  return FormatNumber(std::string_view(text), mask);
}

// The sign is dropped, and negating as unsigned keeps the lowest long long well defined. Hours
// wrap at 100, so 360000 seconds gives "00:00:00".
std::string SecondsToClock(long long seconds) {
  unsigned long long s =
      seconds < 0 ? 0ULL - static_cast<unsigned long long>(seconds) : static_cast<unsigned long long>(seconds);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(s / 3600 % 100),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

// Bits count from the high end of each byte: n = 10 is mask 0x20 of the second byte. A set bit
// reads as -1; one outside the string reads as 0.
int GetBit(const std::string& bits, int n) {
  if (n < 0 || static_cast<size_t>(n / 8) >= bits.size()) return 0;
  return (static_cast<uint8_t>(bits[static_cast<size_t>(n / 8)]) >> (7 - n % 8)) & 1 ? -1 : 0;
}

void SetBit(std::string& bits, int n, int value) {
  if (n < 0 || static_cast<size_t>(n / 8) >= bits.size()) return;
  auto& byte = reinterpret_cast<unsigned char&>(bits[static_cast<size_t>(n / 8)]);
  unsigned char mask = static_cast<unsigned char>(0x80 >> (n % 8));
  byte = value != 0 ? (byte | mask) : (byte & ~mask);
}

int MaxInt(int a, int b) { return a > b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }

// Matches do not overlap, since a hit skips the whole pattern: "aa" is found twice in "aaaa". A
// '?' in the pattern stands for any one character.
int CountMatches(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  int count = 0;
  size_t i = 0;
  while (i + pattern.size() <= text.size()) {
    bool match = true;
    for (size_t k = 0; k < pattern.size() && match; ++k) match = pattern[k] == '?' || pattern[k] == text[i + k];
    if (match) {
      ++count;
      i += pattern.size();
    } else {
      ++i;
    }
  }
  return count;
}

int AsciiOrMinus1(std::string_view text) { return text.empty() ? -1 : static_cast<uint8_t>(text[0]); }

int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

// Positions are 1-based, so 0 is free to mean that all the entries looked at are empty.
int LastNonEmpty(std::span<const std::string> items, int n) {
  for (int i = std::min(n, static_cast<int>(items.size())); i >= 1; --i)
    if (!items[static_cast<size_t>(i - 1)].empty()) return i;
  return 0;
}

void StripHighBits(std::string& text) {
  for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) & 0x7F);
}

void ReplaceControls(std::string& text, std::string_view fill) {
  char with = fill.empty() ? ' ' : fill[0];
  // The unsigned cast keeps bytes from 128 up from counting as controls where char is signed.
  for (char& c : text)
    if (static_cast<uint8_t>(c) < 32) c = with;
}

// Keeps the end of the text, where a path has its file name: "C:\data\file" at width 8 becomes
// "...\file". Widths up to 3 leave no room for the dots and get the bare tail.
std::string CutLeft(std::string_view text, int width) {
  const size_t w = static_cast<size_t>(std::max(0, width));
  if (text.size() <= w) return std::string(text);
  if (w <= 3) return std::string(text.substr(text.size() - w));
  return "..." + std::string(text.substr(text.size() - (w - 3)));
}

// The width limits each path word, not the whole text; other words and the spaces between them
// stay as they are.
std::string ShortenPaths(std::string_view text, int width) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const bool path = word.find_first_of("/\\") != std::string_view::npos;
    out += path && static_cast<int>(word.size()) > width ? CutLeft(word, width) : std::string(word);
    if (end < text.size()) out += ' ';
    at = end + 1;
  }
  return out;
}

// Removes the first of the leading count entries. The swaps carry it to the last of those slots,
// where it is cleared; entries beyond count stay put.
void DeleteArrayItem(std::span<std::string> items, int count) {
  size_t n = std::min(static_cast<size_t>(std::max(0, count)), items.size());
  if (n == 0) return;
  for (size_t i = 0; i + 1 < n; ++i) items[i].swap(items[i + 1]);
  items[n - 1].clear();
}

// The swaps bring the last of the count entries to the front, where the new string overwrites it,
// so that entry is lost.
void InsertArrayItem(std::span<std::string> items, std::string newString, int count) {
  size_t n = std::min(static_cast<size_t>(std::max(0, count)), items.size());
  if (n == 0) return;
  for (size_t i = n - 1; i > 0; --i) items[i].swap(items[i - 1]);
  items[0] = std::move(newString);
}

}  // namespace tvx
