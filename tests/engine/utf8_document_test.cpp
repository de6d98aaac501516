#include "engine/utf8_document.h"

#include <gtest/gtest.h>

#include "engine/duplex_run.h"
#include "printer/carrier.h"
#include "tests/engine/engine_test_util.h"
#include "tests/support/run_hosts.h"

namespace tvx {
namespace {

using test::B;
using test::DefaultSettings;
using test::Rep;

using CountingHost = test::RecordingRunHost;

struct Printed {
  std::string side1, side2;
  bool utf8 = false;
  RunResult result;
  std::vector<RunFigures> refreshes;
};

// What a print job does with a document: checks it, reads a UTF-8 one
// through the conversion, runs it; the sides as a raw printer gets them.
Printed Print(const SettingsRecord& s, const std::string& doc, DocumentEncoding encoding = DocumentEncoding::Auto) {
  StringSource file(doc);
  const int64_t size = static_cast<int64_t>(doc.size());
  const EncodingCheck check = CheckEncoding(file, size, encoding);
  Utf8Document utf8(file, size, check.Cp437Size);
  StringSink one, two;
  RawPrinterDoor door1(one), door2(two);
  CountingHost host;
  Printed p;
  p.utf8 = check.Utf8;
  p.result = RunDocument(PrepareRun(s), check.Utf8 ? static_cast<DocumentSource&>(utf8) : file, check.Cp437Size, door1,
                         door2, host, false);
  p.side1 = one.bytes;
  p.side2 = two.bytes;
  p.refreshes = host.refreshes;
  return p;
}

const std::string kClosing = B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});

TEST(Utf8Document, AUtf8DocumentPrintsInCodePage437WithItsEpsonCodes) {
  SettingsRecord s = DefaultSettings();  // as-is, no reformatting
  s.PrinterKind = 7;                     // Epson
  const std::string doc =
      "\xEF\xBB\xBF"                                                           // byte-order mark
      "Caf\xC3\xA9 cr\xC3\xA8me, 12,50 \xE2\x82\xAC\r\n"                       // Café crème, 12,50 €
      "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90 \xF0\x9F\x98\x80\r\n"  // ┌──┐ and an emoji
      "\x1b"
      "E\xE2\x80\x9C"
      "Bold\xE2\x80\x9D\x1b"
      "F \xE2\x80\x94 \xCE\xB1\xC2\xB2\x0c";  // ESC E “Bold” ESC F — α² and a form feed
  const Printed p = Print(s, doc);
  ASSERT_TRUE(p.utf8);
  const std::string pitch = B({27, 80}), m1(10, ' ');
  EXPECT_EQ(p.side1, pitch + B({27, 50}) + pitch + m1 + "Caf\x82 cr\x8Ame, 12,50 E\n\r" + pitch + m1 +
                         "\xDA\xC4\xC4\xBF ?\n\r" + pitch + m1 + "\x1b" + "E\"Bold\"\x1b" + "F - \xE0\xFD\n\r" +
                         B({12}) + "\r" + pitch + B({27, 50, 27, 45, 0, 27, 70, 13}));
  EXPECT_EQ(p.side2, pitch + B({27, 50}) + B({27, 69, 27, 70}) + pitch + B({27, 50, 27, 45, 0, 27, 70, 13}));
  // The figures are in bytes of the file.
  EXPECT_EQ(p.result.Figures.DocumentSize, static_cast<int64_t>(doc.size()));
  EXPECT_EQ(p.result.Figures.BytesProcessed, static_cast<int64_t>(doc.size()));
  EXPECT_EQ(p.result.Figures.PercentDone(), 100.0);
  for (const RunFigures& f : p.refreshes) EXPECT_EQ(f.DocumentSize, static_cast<int64_t>(doc.size()));
}

TEST(Utf8Document, OtherDocumentsAreReadByteForByte) {
  struct Case {
    const char* what;
    std::string doc;
  } cases[] = {
      {"CP437 accents and box drawing", "Caf\x82 \xDA\xC4\xBF \x84\x94\x81\n"},
      {"a CP437 byte after a valid UTF-8 pair", "\xC3\xA9 and \x82\n"},
      {"plain ASCII", "plain text\n"},
      {"a cut character at the end", "text \xC3"},
  };
  for (const Case& c : cases) {
    StringSource file(c.doc);
    EXPECT_FALSE(CheckEncoding(file, static_cast<int64_t>(c.doc.size()), DocumentEncoding::Auto).Utf8) << c.what;
    SettingsRecord s = DefaultSettings();
    StringSource raw(c.doc);
    StringSink one, two;
    CountingHost host;
    RunDocument(PrepareRun(s), raw, static_cast<int64_t>(c.doc.size()), one, two, host, false);
    EXPECT_EQ(Print(s, c.doc).side1, one.bytes) << c.what;
  }
  // Forced as CP437, a UTF-8 file keeps its bytes.
  const std::string utf8 = "Caf\xC3\xA9\n";
  EXPECT_NE(Print(DefaultSettings(), utf8, DocumentEncoding::Cp437).side1.find("Caf\xC3\xA9"), std::string::npos);
  // Forced as UTF-8, a stray byte becomes "?".
  EXPECT_NE(Print(DefaultSettings(), "Caf\x82\n", DocumentEncoding::Utf8).side1.find("Caf?"), std::string::npos);
}

TEST(Utf8Document, ReformattingCountsCharacters) {
  SettingsRecord s = DefaultSettings();
  s.ReformatDocument = -1;
  s.RemoveCodes = -1;
  // 80 characters less margins of 10 and 5: a line of 65
  ASSERT_EQ(PrepareRun(s).Geometry.CharsPerLine, 65);
  std::string line, cp437;
  for (int i = 0; i < 10; ++i) {
    line += "caf\xC3\xA9 ";
    cp437 += "caf\x82 ";
  }
  line += "and some more";  // 63 characters in 73 bytes
  cp437 += "and some more";
  ASSERT_EQ(line.size(), 73u);
  const Printed p = Print(s, line + "\n");
  EXPECT_NE(p.side1.find(Rep(10, ' ') + cp437 + "\n\r"), std::string::npos);
}

// Reformatting counts a carried character as one: a line of 65 with a euro
// sign in its last column is not wrapped, and one more word goes on the next.
TEST(Utf8Document, ReformattingCountsACarriedCharacterAsOne) {
  SettingsRecord s = DefaultSettings();
  s.ReformatDocument = -1;
  ASSERT_EQ(PrepareRun(s).Geometry.CharsPerLine, 65);
  const std::string words = Rep(59, 'x') + " 12,5";
  const Printed p = Print(s, words + "\xE2\x82\xAC more\n");
  EXPECT_NE(p.side1.find(Rep(10, ' ') + words + "E\n\r"), std::string::npos) << p.side1;
  EXPECT_NE(p.side1.find(Rep(10, ' ') + "more\n\r"), std::string::npos) << p.side1;
}

// In every filter mode the carrier stays with its stand-in on its own side
// and is never sent to the other side as a mode.
TEST(Utf8Document, ACarrierIsKeptInEveryFilterModeAndNeverMirrored) {
  // Underline on, "a€", underline off; a form feed; "b—".
  const std::string doc =
      "\x1b-\x01"
      "a\xE2\x82\xAC" +
      B({27, '-', 0}) +
      "\r\n\f"
      "b\xE2\x80\x94\r\n";
  const std::string carrier = "\x1b\x7f\xE2\x82\xAC";
  for (const auto& [remove, translate] : {std::pair{0, 0}, std::pair{-1, 0}, std::pair{-1, -1}}) {
    SettingsRecord s = DefaultSettings();
    s.RemoveCodes = static_cast<int16_t>(remove);
    s.TranslateCodes = static_cast<int16_t>(translate);
    StringSource file(doc);
    const EncodingCheck check = CheckEncoding(file, static_cast<int64_t>(doc.size()), DocumentEncoding::Auto);
    Utf8Document utf8(file, static_cast<int64_t>(doc.size()), check.Cp437Size);
    StringSink one, two;
    CountingHost host;
    RunDocument(PrepareRun(s), utf8, check.Cp437Size, one, two, host, false);
    EXPECT_TRUE(one.bytes.starts_with(kCarryingStream)) << remove << translate;
    EXPECT_TRUE(two.bytes.starts_with(kCarryingStream)) << remove << translate;
    EXPECT_NE(one.bytes.find("aE" + carrier), std::string::npos) << remove << translate;
    EXPECT_EQ(two.bytes.find(carrier), std::string::npos) << remove << translate;
    EXPECT_NE(two.bytes.find("b-\x1b\x7f\xE2\x80\x94"), std::string::npos) << remove << translate;
    EXPECT_EQ(one.bytes.find("\xE2\x80\x94"), std::string::npos) << remove << translate;
  }
}

TEST(Utf8Document, StandInsAndPassedCodes) {
  struct Case {
    std::string utf8, cp437;
  } cases[] = {
      {"\xC3\xA4\xC3\xB1\xC3\x9F\xC2\xBD\xC2\xB1\xE2\x96\x91\xE2\x95\x90", "\x84\xA4\xE1\xAB\xF1\xB0\xCD"},  // äñß½±░═
      {"\xE2\x80\x98x\xE2\x80\x99 \xE2\x80\x9Cy\xE2\x80\x9D", "'x' \"y\""},  // curly quotes
      {"a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c\xE2\x88\x92",
       "a-b-c-"},                                                        // dashes and minus
      {"5 \xE2\x82\xAC, \xE2\x80\xA6", "5 E, ."},                        // one cell each
      {"\xF0\x9F\x98\x80\xE2\x80\xA2\xE2\x98\xBA\xE4\xB8\xAD", "????"},  // emoji, bullet, ☺ and a CJK character
      {"e\xCC\x81", "e"},                                                // a combining accent
      {B({27, 'W', 1, 7, 13, 10}), B({27, 'W', 1, 7, 13, 10})},          // codes and control bytes pass
      {B({27, 'B', 0xC3, 0x28, 0}) + "\xC3\xA9", B({27, 'B', 0xC3, 0x28, 0}) + "\x82"},  // whole, whatever its bytes
      {"\xFF\xC3", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8TextToCp437(c.utf8), c.cp437) << c.utf8;
  // An escape sequence with bytes that are not UTF-8 does not spoil the check.
  const std::string doc = B({27, 'B', 0xC3, 0x28, 0}) + "\xC3\xA9\n";
  StringSource file(doc);
  EXPECT_TRUE(CheckEncoding(file, static_cast<int64_t>(doc.size()), DocumentEncoding::Auto).Utf8);
}

TEST(Utf8Document, ByteOrderMarkIsDropped) {
  const std::string doc = "\xEF\xBB\xBFplain\n";
  const Printed p = Print(DefaultSettings(), doc);
  EXPECT_TRUE(p.utf8);
  EXPECT_EQ(p.side1.find('\xEF'), std::string::npos);
  EXPECT_NE(p.side1.find(Rep(10, ' ') + "plain\n\r"), std::string::npos);
  EXPECT_EQ(p.result.Figures.BytesProcessed, static_cast<int64_t>(doc.size()));
}

// Characters and codes cut by the 64 KB pieces the file is read in.
TEST(Utf8Document, LargeDocumentReadsLikeItsText) {
  std::string doc;
  for (int i = 0; doc.size() < 300000; ++i)
    doc += i % 7 ? "\xE2\x94\x80\xC3\xA9\xF0\x9F\x98\x80x" : "\x1b-\x01\x1b[1234567\xE2\x82\xAC\n";
  const std::string text = Utf8TextToCp437(doc, true);
  StringSource file(doc);
  const EncodingCheck check = CheckEncoding(file, static_cast<int64_t>(doc.size()), DocumentEncoding::Auto);
  ASSERT_TRUE(check.Utf8);
  EXPECT_EQ(check.Cp437Size, static_cast<int64_t>(text.size()));
  Utf8Document utf8(file, static_cast<int64_t>(doc.size()), check.Cp437Size);
  std::string read(text.size() + 10, '\0');
  int64_t last = 0;
  for (int64_t at = 0; at < check.Cp437Size; at += 1000) {
    const int64_t n = utf8.Read(at, read.data() + at, 1000);
    ASSERT_EQ(n, std::min<int64_t>(1000, check.Cp437Size - at));
    const int64_t fileAt = utf8.FileOffset(at);
    EXPECT_GE(fileAt, last);
    last = fileAt;
  }
  read.resize(text.size());
  EXPECT_EQ(read, text);
  EXPECT_EQ(utf8.FileOffset(check.Cp437Size), static_cast<int64_t>(doc.size()));
  // A CP437 size counts the same through the engine.
  const Printed p = Print(DefaultSettings(), doc);
  EXPECT_EQ(p.result.Figures.BytesProcessed, static_cast<int64_t>(doc.size()));
  EXPECT_EQ(p.result.Outcome, RunOutcome::Finished);
}

// The viewer judges a file by its first bytes: a character cut there is no fault.
TEST(Utf8Document, JudgedByTheFirstBytes) {
  const std::string doc = "ab\xC3\xA9" + Rep(100, 'x') + "\x82";  // UTF-8, then a CP437 byte far on
  StringSource file(doc);
  EXPECT_FALSE(ReadsAsUtf8(file, 3));  // "ab" and a cut "é": nothing but ASCII yet, and no fault
  EXPECT_TRUE(ReadsAsUtf8(file, 4));
  EXPECT_TRUE(ReadsAsUtf8(file, 50));
  EXPECT_FALSE(ReadsAsUtf8(file, 1000));
}

TEST(Utf8Document, EncodingNames) {
  DocumentEncoding e = DocumentEncoding::Auto;
  EXPECT_TRUE(ParseDocumentEncoding("utf-8", e));
  EXPECT_EQ(e, DocumentEncoding::Utf8);
  EXPECT_TRUE(ParseDocumentEncoding("cp437", e));
  EXPECT_EQ(e, DocumentEncoding::Cp437);
  EXPECT_TRUE(ParseDocumentEncoding("auto", e));
  EXPECT_EQ(e, DocumentEncoding::Auto);
  EXPECT_FALSE(ParseDocumentEncoding("latin1", e));
}

}  // namespace
}  // namespace tvx
