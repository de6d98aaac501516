/*
 * Turns a printer kind into the byte strings that set its pitch, spacing and print attributes. A
 * custom kind takes them from the user's settings, the IBM and Epson kinds from fixed lists, and
 * any other kind gets empty strings. PitchCode and SpacingCode pick from a set already built and
 * need not know the kind, while MaxPrintWidth reads the kind straight from the settings.
 */
#include "printer/code_set.h"

namespace tvx {
namespace {

// Takes numbers instead of a string literal so that a zero byte survives: {27, 87, 0} gives three
// bytes, the last of them NUL.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A custom code: its non-zero bytes in order.
std::string Slot(const CodeSlot& slot) {
  // Zeros are skipped wherever they stand, so an unset slot gives an empty string and a custom
  // code cannot hold a NUL byte.
  std::string s;
  for (uint8_t b : slot)
    if (b != 0) s.push_back(static_cast<char>(b));
  return s;
}

// Pads on the left and keeps the last three digits: 27 goes through "0027" to "027".
std::string ThreeDigits(unsigned char value) {
  std::string digits = "00" + std::to_string(value);
  return digits.substr(digits.size() - 3);
}

}  // namespace

bool IsCustomPrinter(int kind) { return kind == kCustomNarrow || kind == kCustomWide; }
bool IsNarrowPrinter(int kind) { return kind == kCustomNarrow || kind == kIbmNarrow || kind == kEpsonNarrow; }
bool IsWidePrinter(int kind) { return kind == kCustomWide || kind == kIbmWide || kind == kEpsonWide; }

PrinterCodeSet BuildCodeSet(int kind, const SettingsRecord& s) {
  PrinterCodeSet c;
  if (IsCustomPrinter(kind)) {
    c.FormFeed = Slot(s.CodeFormFeed);
    c.Pitch10 = Slot(s.Code10Pitch);
    c.Pitch12 = Slot(s.Code12Pitch);
    c.CompressedOn = Slot(s.CodeCompressedOn);
    c.CompressedOff = Slot(s.CodeCompressedOff);
    // One double-width pair serves the one-line and the lasting kind.
    c.WideLineOn = c.DoubleWideOn = Slot(s.CodeDoubleWideOn);
    c.WideLineOff = c.DoubleWideOff = Slot(s.CodeDoubleWideOff);
    c.Spacing6Lpi = Slot(s.Code6Lpi);
    c.Spacing8Lpi = Slot(s.Code8Lpi);
    c.BoldOn = Slot(s.CodeBoldOn);
    c.BoldOff = Slot(s.CodeBoldOff);
    c.UnderlineOn = Slot(s.CodeUnderlineOn);
    c.UnderlineOff = Slot(s.CodeUnderlineOff);
    return c;
  }
  const bool ibm = kind == kIbmNarrow || kind == kIbmWide;
  const bool epson = kind == kEpsonNarrow || kind == kEpsonWide;
  if (!ibm && !epson) return c;  // kind 0 (and anything unknown): no codes
  c.FormFeed = Bytes({12});
  c.Pitch10 = ibm ? Bytes({18}) : Bytes({27, 80});
  c.Pitch12 = ibm ? Bytes({27, 58}) : Bytes({27, 77});
  c.CompressedOn = Bytes({15});
  c.CompressedOff = Bytes({18});
  c.WideLineOn = Bytes({14});
  c.WideLineOff = Bytes({20});
  c.DoubleWideOn = Bytes({27, 87, 1});
  c.DoubleWideOff = Bytes({27, 87, 0});
  c.Spacing6Lpi = ibm ? Bytes({27, 51, 36}) : Bytes({27, 50});
  c.Spacing8Lpi = Bytes({27, 48});
  c.BoldOn = Bytes({27, 69});
  c.BoldOff = Bytes({27, 70});
  c.UnderlineOn = Bytes({27, 45, 1});
  c.UnderlineOff = Bytes({27, 45, 0});
  return c;
}

std::string PitchCode(int pitchCpi, const PrinterCodeSet& codes) {
  switch (pitchCpi) {
    case 10:
      return codes.Pitch10;
    case 12:
      return codes.Pitch12;
    case 17:
      // The order matters: on the IBM kinds Pitch10 is byte 18, the same as CompressedOff, so sent
      // second it would undo the compression.
      return codes.Pitch10 + codes.CompressedOn;
    default:
      return {};
  }
}

std::string SpacingCode(int linesPerInch, const PrinterCodeSet& codes) {
  switch (linesPerInch) {
    case 6:
      return codes.Spacing6Lpi;
    case 8:
      return codes.Spacing8Lpi;
    default:
      return {};
  }
}

float MaxPrintWidth(float paperWidthInches, const SettingsRecord& settings) {
  if (IsNarrowPrinter(settings.PrinterKind)) return paperWidthInches > 8.0f ? 8.0f : paperWidthInches;
  // Ten characters to the inch: a carriage of 132 gives 13.2 inches, which caps 14-inch paper but
  // leaves 8.5-inch paper at 8.5.
  const float carriage = static_cast<float>(settings.CarriageWidthChars) / 10.0f;
  return carriage < paperWidthInches ? carriage : paperWidthInches;
}

std::string CodeTripleText(unsigned char a, unsigned char b, unsigned char c) {
  return "Chr$(" + ThreeDigits(a) + ") + Chr$(" + ThreeDigits(b) + ") + Chr$(" + ThreeDigits(c) + ")";
}

}  // namespace tvx
