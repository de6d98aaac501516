#pragma once
// A small JSON writer for the figures scripts read: one object at a time,
// keys in the order they are added, strings escaped.
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

// The text as a JSON string, quotes included: quote, backslash and the
// control characters escaped; bytes that are not UTF-8 become U+FFFD, so
// the result is always valid JSON whatever a file name holds.
std::string JsonString(std::string_view text);

class JsonObject {
 public:
  JsonObject& Text(std::string_view key, std::string_view value);
  JsonObject& Number(std::string_view key, int64_t value);
  // With the given number of decimals.
  JsonObject& Decimal(std::string_view key, double value, int decimals);
  JsonObject& Flag(std::string_view key, bool value);
  JsonObject& Object(std::string_view key, const JsonObject& value);
  // "{...}"
  std::string Str() const { return "{" + members_ + "}"; }

 private:
  JsonObject& Member(std::string_view key, const std::string& value);
  std::string members_;
};

}  // namespace tvx
