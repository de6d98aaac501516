#pragma once
// Printer kinds and their control-code sets: the strings the engine sends to
// set pitch and spacing and to eject a page, and the strings printer codes
// found in a document are translated into.
#include <string>

#include "settings/settings_record.h"

namespace tvx {

// The kinds stored in PrinterKind (their rows in the Printer Setup list).
enum PrinterKindValue : int {
  kPrinterNone = 0,  // no codes at all: used for the manual's fixed layout
  kCustomNarrow = 1,
  kCustomWide = 2,
  kIbmNarrow = 4,
  kIbmWide = 5,
  kEpsonNarrow = 7,
  kEpsonWide = 8,
};

bool IsCustomPrinter(int kind);  // 1, 2
bool IsNarrowPrinter(int kind);  // 1, 4, 7; every other value follows the wide rules
bool IsWidePrinter(int kind);    // 2, 5, 8: the wide-carriage note of the page layout

struct PrinterCodeSet {
  std::string FormFeed;
  std::string Pitch10;
  std::string Pitch12;
  std::string CompressedOn;
  std::string CompressedOff;
  std::string WideLineOn;  // double width for one line
  std::string WideLineOff;
  std::string DoubleWideOn;  // lasting double width
  std::string DoubleWideOff;
  std::string Spacing6Lpi;
  std::string Spacing8Lpi;
  std::string BoldOn;
  std::string BoldOff;
  std::string UnderlineOn;
  std::string UnderlineOff;

  bool operator==(const PrinterCodeSet&) const = default;
};

PrinterCodeSet BuildCodeSet(int kind, const SettingsRecord& settings);

// 10: Pitch10; 12: Pitch12; 17: Pitch10 + CompressedOn; otherwise empty.
std::string PitchCode(int pitchCpi, const PrinterCodeSet& codes);
// 6: Spacing6Lpi; 8: Spacing8Lpi; otherwise empty.
std::string SpacingCode(int linesPerInch, const PrinterCodeSet& codes);

// The widest printable line in inches for paper of the given width, capped by
// the carriage: 8.00 inches on a narrow kind, CarriageWidthChars / 10 on a
// wide one. Single precision, as the page geometry computes with it.
float MaxPrintWidth(float paperWidthInches, const SettingsRecord& settings);

// "Chr$(027) + Chr$(069) + Chr$(000)": how one custom code is shown.
std::string CodeTripleText(unsigned char a, unsigned char b, unsigned char c);

}  // namespace tvx
