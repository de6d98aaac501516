// A UTF-8 document decoded in pieces, on helper threads and by the fast path
// must read exactly as the careful decoder reads it in one go: the same
// verdict, the same CP437 text, the same file offset for every text offset.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/duplex_run.h"
#include "engine/utf8_document.h"
#include "engine/utf8_fast.h"
#include "tests/engine/engine_test_util.h"
#include "tests/support/run_hosts.h"

namespace tvx {
namespace {

struct Reading {
  EncodingCheck autoCheck, utf8Check;
  std::string text;
  std::vector<int64_t> fileAt;  // FileOffset of every text offset, asked in order
};

Reading Read(const std::string& doc, DecodeWork work) {
  StringSource file(doc);
  const auto size = static_cast<int64_t>(doc.size());
  Reading r;
  r.autoCheck = CheckEncoding(file, size, DocumentEncoding::Auto, work);
  r.utf8Check = CheckEncoding(file, size, DocumentEncoding::Utf8, work);
  Utf8Document utf8(file, size, r.utf8Check.Cp437Size, work);
  r.text.resize(static_cast<size_t>(r.utf8Check.Cp437Size));
  for (int64_t at = 0; at < r.utf8Check.Cp437Size; at += 777) {
    const int64_t n = utf8.Read(at, r.text.data() + at, std::min<int64_t>(777, r.utf8Check.Cp437Size - at));
    EXPECT_EQ(n, std::min<int64_t>(777, r.utf8Check.Cp437Size - at));
    for (int64_t t = at; t < at + n; ++t) r.fileAt.push_back(utf8.FileOffset(t));
  }
  r.fileAt.push_back(utf8.FileOffset(r.utf8Check.Cp437Size));
  return r;
}

// The careful decoder over the whole document at once.
DecodeWork Careful() { return DecodeWork{0, int64_t{1} << 40, false}; }

void ExpectSame(const std::string& doc, const DecodeWork& work, const std::string& what) {
  const Reading want = Read(doc, Careful());
  const Reading got = Read(doc, work);
  EXPECT_EQ(got.autoCheck.Utf8, want.autoCheck.Utf8) << what;
  EXPECT_EQ(got.autoCheck.Cp437Size, want.autoCheck.Cp437Size) << what;
  EXPECT_EQ(got.utf8Check.Cp437Size, want.utf8Check.Cp437Size) << what;
  EXPECT_EQ(got.text, want.text) << what;
  EXPECT_EQ(got.fileAt, want.fileAt) << what;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15], out += ' ';
  return out;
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

// Past the text kept behind the reader: pieces let go, and file offsets
// still found from the ones held.
TEST(Utf8Pieces, ALongDocumentReadsAsOneCarefulPass) {
  std::mt19937 rng(3);
  const std::string doc = RandomDocument(rng, 700000, false);
  ExpectSame(doc, DecodeWork{2, 4096, true}, "700 KB");
}

// A stretch of escape bytes leaves no safe cut near a piece boundary: the
// helpers' pieces stop there and the rest is read piece after piece.
TEST(Utf8Pieces, NoSafeCutNearABoundary) {
  std::mt19937 rng(5);
  for (size_t at : {0, 100, 1000, 3000}) {
    const std::string doc =
        RandomDocument(rng, at, false, false) + std::string(900, '\x1b') + RandomDocument(rng, 3000, true, false);
    for (const DecodeWork& work : {DecodeWork{2, 140, true}, DecodeWork{3, 600, true}})
      ExpectSame(doc, work, std::to_string(at));
  }
}

TEST(Utf8Pieces, PiecesThreadsAndTheFastPathReadAsOneCarefulPass) {
  std::mt19937 rng(14);
  const std::vector<DecodeWork> works = {
      {0, 140, true}, {3, 140, true}, {0, 1000, true}, {2, 333, false}, {4, 64 * 1024, true}};
  for (int round = 0; round < 60; ++round) {
    const std::string doc = RandomDocument(rng, 200 + rng() % 6000, round % 3 == 2);
    for (size_t w = 0; w < works.size(); ++w) {
      ExpectSame(doc, works[w], "round " + std::to_string(round) + ", work " + std::to_string(w));
    }
  }
}

// Every two-byte start, and the lead bytes whose second byte has limits,
// with one to three bytes after, at each place in the 32-byte blocks the
// fast path takes.
TEST(Utf8Pieces, TheFastPathJudgesEveryShortSequenceAsTheDecoderDoes) {
  if (!FastUtf8Available()) GTEST_SKIP() << "this processor takes the careful path only";
  const DecodeWork fast{0, int64_t{1} << 40, true};
  const std::string seconds = std::string("\x41\x7F\x80\x8F\x90\x9F\xA0\xAF\xB0\xBF\xC0\xC2\xE0\xF0\xFF", 15);
  std::vector<std::string> sequences;
  for (int b0 = 0x80; b0 <= 0xFF; ++b0)
    for (int b1 = 0; b1 <= 0xFF; ++b1) sequences.push_back({static_cast<char>(b0), static_cast<char>(b1)});
  for (int b0 : {0xE0, 0xE1, 0xE2, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8})
    for (int b1 = 0x70; b1 <= 0xC8; ++b1)
      for (char b2 : seconds) {
        sequences.push_back({static_cast<char>(b0), static_cast<char>(b1), b2});
        for (char b3 : {'\x41', '\x80', '\xBF', '\xC0'})
          sequences.push_back({static_cast<char>(b0), static_cast<char>(b1), b2, b3});
      }
  for (const std::string& seq : sequences) {
    for (size_t at : {0, 1, 29, 31, 40, 62}) {
      for (size_t after : {0, 2, 40}) {
        const std::string doc = std::string(at, 'a') + seq + std::string(after, 'b');
        StringSource file(doc);
        const auto size = static_cast<int64_t>(doc.size());
        const EncodingCheck want = CheckEncoding(file, size, DocumentEncoding::Auto, Careful());
        const EncodingCheck got = CheckEncoding(file, size, DocumentEncoding::Auto, fast);
        ASSERT_EQ(got.Utf8, want.Utf8) << Hex(seq) << " at " << at << ", " << after << " after";
        ASSERT_EQ(got.Cp437Size, want.Cp437Size) << Hex(seq) << " at " << at;
      }
    }
  }
}

// File offsets of a short document, by hand: a two-byte letter stands for
// its first byte, "EUR" for the euro sign's three, and a combining accent
// for nothing.
TEST(Utf8Pieces, FileOffsetsOfEachKindOfCharacter) {
  const std::string doc =
      "a\xC3\xA9\xE2\x82\xAC\xCC\x81"
      "b\x1b-\x01"
      "c";
  for (const DecodeWork& work : {Careful(), DecodeWork{0, 140, true}}) {
    const Reading r = Read(doc, work);
    EXPECT_EQ(r.text,
              "a\x82"
              "EURb\x1b-\x01"
              "c");
    EXPECT_EQ(r.fileAt, (std::vector<int64_t>{0, 1, 3, 4, 5, 8, 9, 10, 11, 12, 13}));
  }
}

using QuietHost = test::QuietRunHost;

// The engine reads a converted document where the pieces hold it (copied
// together only for a printer code across two), and the pieces end anywhere
// in a line: the side files must be those of the same text given as it
// stands.
TEST(Utf8Pieces, TheEngineReadsPiecesAsOneText) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    std::string doc;
    do {
      doc = RandomDocument(rng, 3000 + rng() % 20000, false, round % 2 == 0);
    } while (doc.starts_with("\xEF\xBB\xBF"));
    const std::string text = Utf8TextToCp437(doc);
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
      Utf8Document utf8(file, static_cast<int64_t>(doc.size()), static_cast<int64_t>(text.size()), {0, 140, true});
      const RunResult run = RunDocument(setup, utf8, static_cast<int64_t>(text.size()), got1, got2, host, false);
      EXPECT_EQ(run.Outcome, RunOutcome::Finished);
      EXPECT_EQ(got1.bytes, want1.bytes) << "round " << round << ", mode " << mode;
      EXPECT_EQ(got2.bytes, want2.bytes) << "round " << round << ", mode " << mode;
    }
  }
}

}  // namespace
}  // namespace tvx
