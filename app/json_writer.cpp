/*
 * Builds JSON text by appending to strings, with no tree kept. The object's typed adders turn
 * their value into finished JSON text and hand it to one private method, which puts in the comma,
 * the escaped key and the colon. Strings are walked from the front: ASCII goes through the
 * escaper, a well-formed longer UTF-8 sequence is copied whole, and a byte that fits neither is
 * replaced.
 */
#include "app/json_writer.h"

#include <cmath>
#include <cstdio>

namespace tvx {

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first, so a sequence cut off by the end of the text is refused before its
  // missing bytes are read.
  if (at + n > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < n; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return n;
}

void Escape(unsigned char c, std::string& out) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      break;
  }
  if (c < 0x20) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      Escape(c, out);
      ++at;
    } else if (const size_t n = Utf8Length(text, at); n > 0) {
      out.append(text.substr(at, n));
      at += n;
    } else {
      // One byte is given up at a time, so good text right after a broken sequence survives: E2 82
      // 41 gives two replacements and then A.
      out += "\\ufffd";
      ++at;
    }
  }
  return out + "\"";
}

// The value goes in as it stands, so it must already be JSON; a repeated key is not noticed.
JsonObject& JsonObject::Member(std::string_view key, const std::string& value) {
  if (!members_.empty()) members_ += ",";
  members_ += JsonString(key) + ":" + value;
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) { return Member(key, JsonString(value)); }

JsonObject& JsonObject::Number(std::string_view key, int64_t value) { return Member(key, std::to_string(value)); }

JsonObject& JsonObject::Decimal(std::string_view key, double value, int decimals) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(value)) return Member(key, "null");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return Member(key, buf);
}

JsonObject& JsonObject::Flag(std::string_view key, bool value) { return Member(key, value ? "true" : "false"); }

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& value) { return Member(key, value.Str()); }

}  // namespace tvx
