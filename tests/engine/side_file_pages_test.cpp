// The pages of a side file found again for a reprint: where each begins and
// the modes it starts in, however the file's pieces fall.
#include <gtest/gtest.h>

#include <string>

#include "engine/duplex_run.h"
#include "engine/sheet_range.h"
#include "settings/settings_record.h"

namespace tvx {
namespace {

// The bytes, with each page start written as [its modes].
struct MarkedSink : ByteSink {
  SendStatus Send(std::string_view text) override {
    bytes.append(text);
    return SendStatus::Sent;
  }
  void PageStart(std::string_view restore) override { bytes += "[" + std::string(restore) + "]"; }
  bool WantsPageStarts() const override { return true; }
  std::string bytes;
};

std::string Found(const RunSetup& setup, const std::string& stream, size_t piece) {
  MarkedSink marked;
  SideFilePages pages(marked, setup);
  for (size_t at = 0; at < stream.size(); at += piece) pages.Send(std::string_view(stream).substr(at, piece));
  pages.Flush();
  return marked.bytes;
}

TEST(SideFilePages, EachPageAfterAFormFeedStartsInTheModesTheStreamLeft) {
  SettingsRecord record = DefaultSettingsRecord();
  const RunSetup kept = PrepareRun(record);
  record.RemoveCodes = -1;
  const RunSetup removed = PrepareRun(record);
  const std::string modes = kept.Pitch + kept.Spacing, on = kept.Codes.BoldOn, off = kept.Codes.BoldOff;
  ASSERT_FALSE(on.empty());
  struct Case {
    const char* what;
    const RunSetup& setup;
    std::string stream, found;
  } cases[] = {
      {"bold on across a page", kept, "a" + on + "b\fc" + off + "d\fe",
       "a" + on + "b\f[" + modes + on + "]c" + off + "d\f[" + modes + "]e"},
      // ESC 3 12: a line spacing whose parameter is the form feed byte.
      {"a form feed inside a code", kept,
       "a\x1b"
       "3\fb\fc",
       "a\x1b"
       "3\fb\f[" +
           modes + "]c"},
      {"bold the escape table knows", kept,
       "a\x1b"
       "Gb\f",
       "a\x1b"
       "Gb\f[" +
           modes + on + "]"},
      {"codes removed: no bold to restore", removed, "a" + on + "b\fc",
       "a" + on + "b\f[" + removed.Pitch + removed.Spacing + "]c"},
      {"a code cut off by the end goes as it is", kept, "a\fb\x1b", "a\f[" + modes + "]b\x1b"},
  };
  for (const Case& c : cases) {
    // Whole, and a byte at a time: codes cut between pieces read the same.
    EXPECT_EQ(Found(c.setup, c.stream, c.stream.size()), c.found) << c.what;
    EXPECT_EQ(Found(c.setup, c.stream, 1), c.found) << c.what << ", byte by byte";
  }
}

}  // namespace
}  // namespace tvx
