// tarvenix-batch's JSON: strings any JSON reader takes, whatever bytes a
// file name holds.
#include "app/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx {
namespace {

TEST(JsonWriter, StringsAreEscapedAndAlwaysUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // Not UTF-8: each byte that starts no whole sequence is U+FFFD.
      {"\xFF", "\"\\ufffd\""},
      {"\xC3", "\"\\ufffd\""},                                   // cut short
      {"\xC3(", "\"\\ufffd(\""},                                 // no continuation
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong "/"
      {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},             // overlong, three bytes
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
      {"\x82 ok", "\"\\ufffd ok\""},                             // a stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

TEST(JsonWriter, ObjectsKeepTheirOrderAndNest) {
  JsonObject inner;
  inner.Number("top", 3).Number("bottom", -4);
  JsonObject o;
  o.Text("file", "a\"b")
      .Number("pages", 167)
      .Decimal("percent", 99.95, 1)
      .Flag("reformat", false)
      .Object("margins", inner);
  o.Decimal("nothing", std::nan(""), 1);
  EXPECT_EQ(o.Str(),
            "{\"file\":\"a\\\"b\",\"pages\":167,\"percent\":100.0,\"reformat\":false,\"margins\":{\"top\":3,"
            "\"bottom\":-4},\"nothing\":null}");
  EXPECT_EQ(JsonObject().Str(), "{}");
}

}  // namespace
}  // namespace tvx
