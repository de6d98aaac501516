// Characters code page 437 lacks: carried after their one-cell stand-ins
// from a UTF-8 document to the destinations, where a rendered page draws
// them and a raw printer gets the stand-in alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/preview.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "printer/carrier.h"
#include "render/pdf_pages.h"
#include "render/virtual_printer.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_readback.h"

namespace tvx {
namespace {

using test::ReadAll;
using test::TempDir;

const std::string kEuro = "\xE2\x82\xAC";

std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15], out += ' ';
  return out;
}

TEST(Carrier, ReadsOnlyAWholeCharacterThatCodePage437Lacks) {
  struct Case {
    std::string after;  // the bytes after the escape byte
    size_t length;
    bool cut;
  } cases[] = {
      {"\x7f" + kEuro + "x", 4, false},
      {"\x7f\xE4\xB8\xAD", 4, false},      // a CJK character
      {"\x7f\xE2\x80\xA2", 4, false},      // the bullet, which CP437 has only on a control byte
      {"\x7f\xF0\x9F\x98\x80", 5, false},  // four bytes
      {"\x7f\xC3\xA9", 0, false},          // é: CP437 has it, no door carries it
      {"\x7f"
       "E",
       0, false},
      {"\x7f\x7f", 0, false},  // the announcement of a carrying stream
      {"\x7f\xE2\x82", 0, true},
      {"\x7f", 0, true},
      {"", 0, true},
      {"\x7f\xC0\x80", 0, false},  // an overlong form
      {"W1", 0, false},
  };
  for (const Case& c : cases) {
    const CarrierRead r = ReadCarrier(c.after);
    EXPECT_EQ(r.Length, c.length) << Hex(c.after);
    EXPECT_EQ(r.Cut, c.cut) << Hex(c.after);
  }
  EXPECT_EQ(ReadCarrier(CarrierFor(U'\u20AC').substr(1)).CodePoint, U'\u20AC');
}

// The raw printer's door, given a stream in pieces cut at every place.
TEST(RawPrinterDoor, DropsCarriersOnlyFromAStreamThatAnnouncesThem) {
  const std::string carried = "\x1b\x7f" + kEuro;
  struct Case {
    const char* what;
    std::string stream, printed;
  } cases[] = {
      {"a carrying stream", std::string(kCarryingStream) + "12 E" + carried + "\x1b-\x01|\r\n", "12 E\x1b-\x01|\r\n"},
      {"carriers one after another", std::string(kCarryingStream) + "E" + carried + "?" + "\x1b\x7f\xE4\xB8\xAD", "E?"},
      {"an escape that is no carrier", std::string(kCarryingStream) + "\x1b\x7f\xC3\xA9\x1b\x1b",
       "\x1b\x7f\xC3\xA9\x1b\x1b"},
      {"a stream that does not announce them", "12 E" + carried + "\r\n", "12 E" + carried + "\r\n"},
      {"an announcement not at the start", "x" + std::string(kCarryingStream) + carried,
       "x" + std::string(kCarryingStream) + carried},
      {"a stream shorter than the announcement", "\x1b\x7f", "\x1b\x7f"},
      {"a carrier cut by the end", std::string(kCarryingStream) + "E\x1b\x7f\xE2\x82", "E\x1b\x7f\xE2\x82"},
  };
  for (const Case& c : cases) {
    for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
      StringSink printer;
      RawPrinterDoor door(printer);
      door.Send(std::string_view(c.stream).substr(0, cut));
      door.Send(std::string_view(c.stream).substr(cut));
      door.Flush();
      EXPECT_EQ(printer.bytes, c.printed) << c.what << ", cut at " << cut;
    }
  }
}

// The virtual printer draws a carried character in its stand-in's cell,
// and only in a stream that announces carriers.
TEST(VirtualPrinterCarriers, TheCarriedCharacterTakesItsStandInsCell) {
  const PaperSetup paper = PaperSetupFor(test::DefaultSettings());
  const std::string line = "a E\x1b\x7f" + kEuro + " b  ?\x1b\x7f\xE4\xB8\xAD\r\n";
  PageCollector carrying, plain;
  VirtualPrinter one(paper, carrying), two(paper, plain);
  one.Send(std::string(kCarryingStream) + line);
  one.Finish();
  two.Send(line);
  two.Finish();
  ASSERT_EQ(carrying.pages.size(), 1u);
  ASSERT_EQ(carrying.pages[0].Runs.size(), 1u);
  EXPECT_EQ(carrying.pages[0].Runs[0].Text, "a E b  ?");
  EXPECT_EQ(carrying.pages[0].Carried, (std::vector<CarriedGlyph>{{0, 2, U'\u20AC'}, {0, 7, U'\u4E2D'}}));
  // Without the announcement ESC DEL is an escape of no family, as it was.
  ASSERT_EQ(plain.pages.size(), 1u);
  EXPECT_TRUE(plain.pages[0].Carried.empty());
  EXPECT_EQ(plain.pages[0].Runs[0].Text, "a E\xE2\x82\xAC b  ?\xE4\xB8\xAD");
}

// Drive C: over a temporary directory; LPT1 a raw printer (a file) or
// rendered pages (pdf:DIR).
class CarriedCharactersTest : public ::testing::Test {
 protected:
  struct QuietHost : EngineJobHost {
    bool RefreshStatus(const RunFigures&) override { return true; }
    bool CheckPause() override { return true; }
    bool PrinterError() override { return false; }
    bool BeforeRun(PrintMode) override { return true; }
    bool ConfirmSide(Side, const SheetCount&) override { return true; }
  };
  TempDir dir;
  QuietHost host;
  SettingsRecord settings = test::DefaultSettings();
  std::string printerFile = dir.Str() + "/lpt1.out";

  void SetUp() override {
    dir.MakeDir("OUT");
    dir.MakeDir("PDF");
  }
  JobResult Run(PrintMode mode, const std::string& destination, const std::string& document = "") {
    FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                       std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 0.2));
    JobRequest r;
    r.Mode = mode;
    r.DocumentPath = "C:\\DOC.TXT";
    r.DocumentSize = static_cast<int64_t>(document.size());
    r.SideDirectory = "C:\\OUT";
    if (mode != PrintFromFiles) dir.Write("DOC.TXT", document);
    return RunEngineJob(files, host, settings, r);
  }
  std::string Raw() { return "file:" + printerFile; }
  std::string Rendered() { return "pdf:" + dir.Str() + "/PDF"; }
  std::string Pdf() { return (dir.Path() / "PDF" / "SIDE1.PDF").string(); }
};

// A table whose second column holds euro signs; the right border in the
// 20th column on every row.
const std::string kTable =
    "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xAC"
    "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
    "\xE2\x94\x80\xE2\x94\x90\r\n"
    "\xE2\x94\x82 Poste \xE2\x94\x82 2025 (" +
    kEuro +
    ") \xE2\x94\x82\r\n"
    "\xE2\x94\x82 Loyer \xE2\x94\x82 1 200 " +
    kEuro +
    "  \xE2\x94\x82\r\n"
    "\xE2\x94\x82 Total \xE2\x94\x82 \xE2\x80\x9C"
    "n/a\xE2\x80\x9D    \xE2\x94\x82\r\n";

// The lines of a raw printer's side, margins taken off.
std::vector<std::string> PrintedLines(const std::string& side) {
  std::vector<std::string> lines;
  for (size_t at = side.find("          "); at != std::string::npos; at = side.find("          ", at)) {
    const size_t end = side.find("\n\r", at);
    lines.push_back(side.substr(at + 10, end - at - 10));
    at = end;
  }
  return lines;
}

TEST_F(CarriedCharactersTest, ATableWithEuroSignsKeepsItsBorderColumnOnARawPrinter) {
  const JobResult r = Run(PrintToPrinter, Raw(), kTable);
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const std::string printed = ReadAll(printerFile);
  EXPECT_EQ(printed.find('\x7f'), std::string::npos) << "a carrier reached the printer";
  const std::vector<std::string> lines = PrintedLines(printed);
  ASSERT_EQ(lines.size(), 4u) << Hex(printed);
  EXPECT_EQ(lines[1], "\xB3 Poste \xB3 2025 (E) \xB3");
  EXPECT_EQ(lines[2], "\xB3 Loyer \xB3 1 200 E  \xB3");
  EXPECT_EQ(lines[3], "\xB3 Total \xB3 \"n/a\"    \xB3");
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 20u) << Hex(line);
}

// The words of the table on the first page: the border's column on every
// row, the euro signs and curly quotes themselves.
void ExpectTheTableDrawn(const std::string& pdf, const SettingsRecord& settings) {
  const PaperSetup paper = PaperSetupFor(settings);
  const std::vector<test::Word> words =
      test::Words(pdf, 1, paper.LineLeftPoints, paper.Scale, paper.ShiftX, paper.ShiftY);
  std::vector<int> borders;
  std::string seen;
  for (const test::Word& w : words) {
    seen += w.Text + "@" + std::to_string(w.Line) + "," + std::to_string(w.Column) + " ";
    if (w.Text == "│" && w.Column > 20) borders.push_back(w.Column);
  }
  EXPECT_EQ(borders, (std::vector<int>{29, 29, 29})) << seen;  // the margin, and 19 cells before
  EXPECT_NE(seen.find("(€)@"), std::string::npos) << seen;
  EXPECT_NE(seen.find("€@2,26 "), std::string::npos) << seen;
  EXPECT_NE(seen.find("“n/a”@3,20 "), std::string::npos) << seen;
}

TEST_F(CarriedCharactersTest, ATableWithEuroSignsKeepsItsBorderColumnOnRenderedPages) {
  const JobResult r = Run(PrintToPrinter, Rendered(), kTable);
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  ExpectTheTableDrawn(Pdf(), settings);
}

TEST_F(CarriedCharactersTest, ATableWithEuroSignsKeepsItsBorderColumnInThePreview) {
  dir.Write("DOC.TXT", kTable);
  FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                     std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{Raw(), "", ""}, 0.2));
  const std::string pdf = (dir.Path() / "preview.pdf").string();
  const PreviewResult r = RunPreview(files, host, settings, "C:\\DOC.TXT", static_cast<int64_t>(kTable.size()), pdf);
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  ExpectTheTableDrawn(pdf, settings);
}

// A character the font does not have prints as its stand-in; one it has
// (the bullet, on a control byte of CP437) as itself.
TEST_F(CarriedCharactersTest, ACharacterTheFontLacksPrintsAsItsStandIn) {
  const JobResult r = Run(PrintToPrinter, Rendered(), "\xE2\x80\xA2 item \xE4\xB8\xAD x\r\n");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const std::string text = test::Layout(Pdf(), 1);
  EXPECT_NE(text.find("• item ? x"), std::string::npos) << text;
}

// Side files made for later carry the characters: printed from the files
// a raw printer gets what it gets from the document, rendered pages draw them.
TEST_F(CarriedCharactersTest, SideFilesPrintOnEitherKindOfDestination) {
  ASSERT_EQ(Run(PrintToPrinter, Raw(), kTable).Outcome, RunOutcome::Finished);
  const std::string direct = ReadAll(printerFile);
  std::filesystem::remove(printerFile);
  ASSERT_EQ(Run(PrintToFiles, Raw(), kTable).Outcome, RunOutcome::Finished);
  const std::string side1 = ReadAll(dir.Path() / "OUT/SIDE1.PRN");
  EXPECT_EQ(side1.substr(5, 3), kCarryingStream);
  EXPECT_NE(side1.find("E\x1b\x7f" + kEuro), std::string::npos);

  const JobResult raw = Run(PrintFromFiles, Raw());
  ASSERT_EQ(raw.Outcome, RunOutcome::Finished) << raw.Message;
  EXPECT_EQ(ReadAll(printerFile), direct);

  const JobResult rendered = Run(PrintFromFiles, Rendered());
  ASSERT_EQ(rendered.Outcome, RunOutcome::Finished) << rendered.Message;
  ExpectTheTableDrawn(Pdf(), settings);
}

// A pair of an older version holds no announcement: every byte of it goes
// to a raw printer as it stands, and pages draw ESC DEL as nothing and the
// bytes after it as CP437, as they always did.
TEST_F(CarriedCharactersTest, AnOlderSideFilePairPrintsAsBefore) {
  const std::string stream1 = "\x12\x1b\x32          12,50 E\x1b\x7f" + kEuro + " end\n\r\f";
  const std::string stream2 = "\x12\x1b\x32\f";
  dir.Write("OUT/SIDE1.PRN", "    1" + stream1);
  dir.Write("OUT/SIDE2.PRN", stream2);
  const JobResult raw = Run(PrintFromFiles, Raw());
  ASSERT_EQ(raw.Outcome, RunOutcome::Finished) << raw.Message;
  EXPECT_EQ(ReadAll(printerFile), stream1 + stream2);

  const JobResult rendered = Run(PrintFromFiles, Rendered());
  ASSERT_EQ(rendered.Outcome, RunOutcome::Finished) << rendered.Message;
  const std::string text = test::Layout(Pdf(), 1);
  EXPECT_NE(text.find("12,50 EΓé¼ end"), std::string::npos) << text;
}

}  // namespace
}  // namespace tvx
