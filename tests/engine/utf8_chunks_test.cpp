// A UTF-8 document read in chunks of any size must read exactly as a careful
// pass reads it character by character: the same verdict, the same CP437
// text, the same file offset for every text offset.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/duplex_run.h"
#include "engine/utf8_document.h"
#include "printer/carrier.h"
#include "printer/escape.h"
#include "tests/engine/engine_test_util.h"
#include "tests/support/run_hosts.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

struct Reading {
  EncodingCheck autoCheck, utf8Check;
  std::string text;
  std::vector<int64_t> fileAt;  // FileOffset of every text offset, asked in order
};

Reading Read(const std::string& doc, int64_t chunkBytes) {
  StringSource file(doc);
  const auto size = static_cast<int64_t>(doc.size());
  Reading r;
  r.autoCheck = CheckEncoding(file, size, DocumentEncoding::Auto, chunkBytes);
  r.utf8Check = CheckEncoding(file, size, DocumentEncoding::Utf8, chunkBytes);
  Utf8Document utf8(file, size, r.utf8Check.Cp437Size, chunkBytes);
  r.text.resize(static_cast<size_t>(r.utf8Check.Cp437Size));
  for (int64_t at = 0; at < r.utf8Check.Cp437Size; at += 777) {
    const int64_t n = utf8.Read(at, r.text.data() + at, std::min<int64_t>(777, r.utf8Check.Cp437Size - at));
    EXPECT_EQ(n, std::min<int64_t>(777, r.utf8Check.Cp437Size - at));
    for (int64_t t = at; t < at + n; ++t) r.fileAt.push_back(utf8.FileOffset(t));
  }
  r.fileAt.push_back(utf8.FileOffset(r.utf8Check.Cp437Size));
  return r;
}

// The careful pass: the whole document at once, one part after another with
// no run of ASCII taken together. A text byte stands for the file byte at
// its place in its part, up to the part's last. A character right after an
// escape byte passed alone has no carrier.
Reading Careful(const std::string& doc) {
  Reading r;
  bool nonAscii = false, invalid = false, lone = false;
  for (size_t i = 0; i < doc.size();) {
    const std::string_view rest = std::string_view(doc).substr(i);
    std::string form;
    size_t taken = 1;
    if (rest[0] == '\x1b') {
      taken = std::min<size_t>(1 + ParseEscape(rest.substr(1, 66)).Length, rest.size());
      form = rest.substr(0, taken);
      lone = taken == 1;
    } else if (i == 0 && rest.starts_with("\xEF\xBB\xBF")) {
      taken = 3;
      nonAscii = true;
    } else {
      const Utf8Char c = DecodeUtf8(rest);
      taken = c.length;
      invalid = invalid || c.status != Utf8Char::Status::Ok;
      nonAscii = nonAscii || (c.status == Utf8Char::Status::Ok && c.codePoint >= 0x80);
      form = c.status == Utf8Char::Status::Ok ? Utf8TextToCp437(rest.substr(0, taken), !lone) : "?";
      lone = false;
    }
    for (size_t k = 0; k < form.size(); ++k) r.fileAt.push_back(static_cast<int64_t>(i + std::min(k, taken - 1)));
    r.text += form;
    i += taken;
  }
  r.fileAt.push_back(static_cast<int64_t>(doc.size()));
  const auto text = static_cast<int64_t>(r.text.size());
  r.utf8Check = {true, text};
  r.autoCheck =
      nonAscii && !invalid ? EncodingCheck{true, text} : EncodingCheck{false, static_cast<int64_t>(doc.size())};
  return r;
}

void ExpectSame(const std::string& doc, int64_t chunkBytes, const std::string& what) {
  const Reading want = Careful(doc);
  const Reading got = Read(doc, chunkBytes);
  EXPECT_EQ(got.autoCheck.Utf8, want.autoCheck.Utf8) << what;
  EXPECT_EQ(got.autoCheck.Cp437Size, want.autoCheck.Cp437Size) << what;
  EXPECT_EQ(got.utf8Check.Cp437Size, want.utf8Check.Cp437Size) << what;
  EXPECT_EQ(got.text, want.text) << what;
  EXPECT_EQ(got.fileAt, want.fileAt) << what;
}

std::string RandomDocument(std::mt19937& rng, size_t length, bool withFaults, bool withCodes = true) {
  static const std::vector<std::string> kParts = {"word ",
                                                  "printer ",
                                                  "\r\n",
                                                  "\n",
                                                  "\f",
                                                  "\t",
                                                  "x",
                                                  "\xC3\xA9",
                                                  "\xC2\xBD",
                                                  "\xE2\x94\x80",
                                                  "\xE2\x94\x8C",
                                                  "\xE2\x82\xAC",
                                                  "\xE2\x80\xA6",
                                                  "\xE2\x80\x9C",
                                                  "\xCC\x81",
                                                  "\xCD\x80",
                                                  "\xCD\xAF",
                                                  "\xCD\xB0",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xEF\xBB\xBF",
                                                  "\xE0\xA0\x80",
                                                  "\xED\x9F\xBF",
                                                  "\xEF\xBF\xBD",
                                                  "\xF4\x8F\xBF\xBF",
                                                  "\xE2\x82",
                                                  "\xE2\x80",
                                                  "\x1b-\x01",
                                                  "\x1bW1",
                                                  "\x1b"
                                                  "E",
                                                  "\x1b"
                                                  "B\x05\xE9\x82\x00",
                                                  "\x1b[\xC3\xE2\x94\x80\xFF\x01\x02",
                                                  "\x1b\x1b",
                                                  "\x1b-\xE2",
                                                  "\xE2\x1b\x82\xAC"};
  static const std::vector<std::string> kFaults = {"\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\x80", "\xC3",
                                                   "\xE2\x94", "\xFF",         "\xF0\x9F\x98"};
  std::string doc;
  if (rng() % 4 == 0) doc = "\xEF\xBB\xBF";
  while (doc.size() < length) {
    if (withFaults && rng() % 50 == 0) {
      doc += kFaults[rng() % kFaults.size()];
    } else if (const std::string& part = kParts[rng() % kParts.size()];
               withCodes || part.find('\x1b') == std::string::npos) {
      doc += part;
    }
  }
  return doc;
}

// Past the text kept behind the reader: text let go, and file offsets
// still found from the pairs kept.
TEST(Utf8Chunks, ALongDocumentReadsAsOneCarefulPass) {
  std::mt19937 rng(3);
  const std::string doc = RandomDocument(rng, 700000, false);
  ExpectSame(doc, 4096, "700 KB");
  ExpectSame(doc, kUtf8ChunkBytes, "700 KB in chunks as read");
}

// Chunks of every size from one byte on, so that each boundary falls inside
// every kind of character and printer code; among them a stretch of escape
// bytes longer than a chunk, and faults.
TEST(Utf8Chunks, EveryChunkSizeReadsAsOneCarefulPass) {
  std::mt19937 rng(14);
  for (int round = 0; round < 12; ++round) {
    std::string doc = RandomDocument(rng, 200 + rng() % 1500, round % 3 == 2);
    if (round % 4 == 3) doc.insert(rng() % doc.size(), std::string(300, '\x1b'));
    for (int64_t chunk : {1, 2, 3, 5, 7, 16, 65, 66, 67, 68, 70, 140, 333, 1000})
      ExpectSame(doc, chunk, "round " + std::to_string(round) + ", chunks of " + std::to_string(chunk));
  }
}

// A tab list of high stops that look like UTF-8 (é, €), long enough that
// the end of a chunk seldom holds it whole, is a printer code, not text,
// wherever a chunk boundary cuts it: its bytes pass unchanged and the text
// after it is counted from its end.
TEST(Utf8Chunks, ATabListWithHighStopsAcrossAChunkBoundary) {
  std::string tabs =
      "\x1b"
      "D";
  for (int k = 0; k < 12; ++k) tabs += k % 2 == 0 ? "\xC3\xA9" : "\xE2\x82\xAC";
  tabs += std::string(1, '\0');
  const std::string doc = "caf\xC3\xA9 " + std::string(60, 'x') + tabs + "\xE2\x82\xAC 12\r\n";
  const std::string want = "caf\x82 " + std::string(60, 'x') + tabs + "E\x1b\x7f\xE2\x82\xAC 12\r\n";
  EXPECT_EQ(Careful(doc).text, want);
  for (int64_t chunk = 1; chunk <= static_cast<int64_t>(doc.size()); ++chunk) {
    const Reading got = Read(doc, chunk);
    ASSERT_EQ(got.text, want) << "chunks of " << chunk;
    ASSERT_EQ(got.fileAt, Careful(doc).fileAt) << "chunks of " << chunk;
  }
}

// File offsets of a short document, by hand: a two-byte letter stands for
// its first byte, the euro sign's stand-in "E" and its carrier for the
// sign's three (the carrier's last bytes for its last), and a combining
// accent for nothing.
TEST(Utf8Chunks, FileOffsetsOfEachKindOfCharacter) {
  const std::string doc =
      "a\xC3\xA9\xE2\x82\xAC\xCC\x81"
      "b\x1b-\x01"
      "c";
  for (int64_t chunk : {int64_t{1} << 40, int64_t{1}}) {
    const Reading r = Read(doc, chunk);
    EXPECT_EQ(r.text,
              "a\x82"
              "E\x1b\x7f\xE2\x82\xAC"
              "b\x1b-\x01"
              "c");
    EXPECT_EQ(r.fileAt, (std::vector<int64_t>{0, 1, 3, 4, 5, 5, 5, 5, 8, 9, 10, 11, 12, 13}));
  }
}

using QuietHost = test::QuietRunHost;

// The engine reads a converted document where it is held, and the chunks
// end anywhere in a line: past the raw printer's door, the sides must be
// those of the same text given in its one-cell stand-ins.
TEST(Utf8Chunks, TheEngineReadsChunksAsOneText) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    std::string doc;
    do {
      doc = RandomDocument(rng, 3000 + rng() % 20000, false, round % 2 == 0);
    } while (doc.starts_with("\xEF\xBB\xBF"));
    const std::string text = Utf8TextToCp437(doc);
    const auto carried = static_cast<int64_t>(Utf8TextToCp437(doc, true).size());
    for (int mode = 0; mode < 3; ++mode) {
      SettingsRecord s = test::DefaultSettings();
      s.ReformatDocument = s.AutoPageNumbers = mode == 1 ? -1 : 0;
      s.RemoveCodes = s.TranslateCodes = mode == 2 ? -1 : 0;
      const RunSetup setup = PrepareRun(s);
      StringSource plain(text);
      StringSink want1, want2, got1, got2;
      QuietHost host;
      RunDocument(setup, plain, static_cast<int64_t>(text.size()), want1, want2, host, false);
      StringSource file(doc);
      Utf8Document utf8(file, static_cast<int64_t>(doc.size()), carried, 140);
      RawPrinterDoor door1(got1), door2(got2);
      const RunResult run = RunDocument(setup, utf8, carried, door1, door2, host, false);
      EXPECT_EQ(run.Outcome, RunOutcome::Finished);
      EXPECT_EQ(got1.bytes, want1.bytes) << "round " << round << ", mode " << mode;
      EXPECT_EQ(got2.bytes, want2.bytes) << "round " << round << ", mode " << mode;
    }
  }
}

}  // namespace
}  // namespace tvx
