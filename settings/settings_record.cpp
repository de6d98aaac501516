#include "settings/settings_record.h"

#include <cmath>
#include <cstring>

namespace tvx {
namespace {

// Walks the record's fields in file order, copying to or from the bytes.
template <typename Record, typename Visit>
void ForEachField(Record& r, Visit&& v) {
  v(r.MonitorSetting);
  v(r.TandyMonitor);
  v(r.MonoAtSave);
  v(r.IgnoredDrives);
  v(r.PrinterKind);
  v(r.PrinterPort);
  v(r.CodeFormFeed);
  v(r.Code10Pitch);
  v(r.Code12Pitch);
  v(r.CodeCompressedOff);
  v(r.CodeCompressedOn);
  v(r.CodeDoubleWideOff);
  v(r.CodeDoubleWideOn);
  v(r.Code6Lpi);
  v(r.Code8Lpi);
  v(r.CodeBoldOff);
  v(r.CodeBoldOn);
  v(r.CodeUnderlineOff);
  v(r.CodeUnderlineOn);
  v(r.RemoveCodes);
  v(r.TranslateCodes);
  v(r.ListArg1);
  v(r.ListArg2);
  v(r.ListArg3);
  v(r.ListArg4);
  v(r.ListArg1On);
  v(r.ListArg2On);
  v(r.ListArg3On);
  v(r.ListArg4On);
  v(r.ExcludePrograms);
  v(r.PitchCpi);
  v(r.InsideMarginChars);
  v(r.OutsideMarginChars);
  v(r.TopMarginLines);
  v(r.BottomMarginLines);
  v(r.LinesPerInch);
  v(r.PaperWidthHundredths);
  v(r.PaperHeightHundredths);
  v(r.PaperSizeRow);
  v(r.AutoPageNumbers);
  v(r.ReformatDocument);
  v(r.TabWidth);
  v(r.CarriageWidthChars);
}

// The paper sizes of the Set Page Layout list, from row 2 on, in stored
// hundredths (the single-precision inches times 100, rounded down).
struct Paper {
  int16_t Width, Height;
};
constexpr Paper kPapers[] = {{582, 827},  {692, 984},   {827, 1168},  {850, 1100},
                             {850, 1400}, {1168, 1654}, {1388, 1100}, {1388, 1400}};

// The widest line of any printer, 13.88 inches at 17 characters an inch,
// and the tallest page, 16.54 inches at 8 lines an inch: no margin the
// window offers is larger.
constexpr int kMaxMarginChars = 235;
constexpr int kMaxMarginLines = 132;
// The carriage width field takes three digits.
constexpr int kMaxCarriageChars = 999;

}  // namespace

int MarginLinesOffered(int linesPerInch, float paperHeightInches, int otherMarginLines) {
  // Halves round to the even neighbour, as the window's figures do.
  return static_cast<int>(std::nearbyint(static_cast<double>(linesPerInch) * paperHeightInches - otherMarginLines));
}

bool RepairSettings(SettingsRecord& r) {
  bool repaired = false;
  auto keep = [&](int16_t& field, bool valid, int16_t fallback) {
    if (valid) return;
    field = fallback;
    repaired = true;
  };
  auto within = [](int v, int low, int high) { return v >= low && v <= high; };
  const int16_t k = r.PrinterKind;
  keep(r.PrinterKind, k == 1 || k == 2 || k == 4 || k == 5 || k == 7 || k == 8, 4);
  keep(r.PrinterPort, within(r.PrinterPort, 1, 3), 1);
  keep(r.PitchCpi, r.PitchCpi == 10 || r.PitchCpi == 12 || r.PitchCpi == 17, 10);
  keep(r.InsideMarginChars, within(r.InsideMarginChars, 0, kMaxMarginChars), 10);
  keep(r.OutsideMarginChars, within(r.OutsideMarginChars, 0, kMaxMarginChars), 5);
  keep(r.TopMarginLines, within(r.TopMarginLines, 0, kMaxMarginLines), 3);
  keep(r.BottomMarginLines, within(r.BottomMarginLines, 0, kMaxMarginLines), 3);
  keep(r.LinesPerInch, r.LinesPerInch == 6 || r.LinesPerInch == 8, 6);
  const bool paper = within(r.PaperSizeRow, 2, 9) && kPapers[r.PaperSizeRow - 2].Width == r.PaperWidthHundredths &&
                     kPapers[r.PaperSizeRow - 2].Height == r.PaperHeightHundredths;
  keep(r.PaperSizeRow, paper, 5);
  keep(r.PaperWidthHundredths, paper, 850);
  keep(r.PaperHeightHundredths, paper, 1100);
  // Margins each valid alone may still leave no line between them. The
  // height is kept rounded down from the size the window's list offered
  // (A4's 11.69 as 11.68): the check allows the hundredth it lost.
  const float height = static_cast<float>(r.PaperHeightHundredths + 1) / 100.0f;
  const bool pair = r.TopMarginLines < MarginLinesOffered(r.LinesPerInch, height, r.BottomMarginLines) &&
                    r.BottomMarginLines < MarginLinesOffered(r.LinesPerInch, height, r.TopMarginLines);
  keep(r.TopMarginLines, pair, 3);
  keep(r.BottomMarginLines, pair, 3);
  keep(r.TabWidth, r.TabWidth == 8, 8);
  keep(r.CarriageWidthChars, within(r.CarriageWidthChars, 0, kMaxCarriageChars), 0);
  return repaired;
}

std::array<uint8_t, SettingsRecord::Size> SettingsRecord::ToBytes() const {
  std::array<uint8_t, Size> out{};
  size_t at = 0;
  ForEachField(*this, [&](const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, int16_t>) {
      auto u = static_cast<uint16_t>(field);
      out[at++] = static_cast<uint8_t>(u & 0xFF);
      out[at++] = static_cast<uint8_t>(u >> 8);
    } else {
      std::memcpy(out.data() + at, field.data(), field.size());
      at += field.size();
    }
  });
  return out;
}

void SettingsRecord::FromBytes(std::span<const uint8_t> bytes) {
  size_t at = 0;
  ForEachField(*this, [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, int16_t>) {
      if (at + 2 <= bytes.size()) {
        field = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
      } else if (at < bytes.size()) {
        // A file that ends inside an integer gives its low byte only.
        field = static_cast<int16_t>((static_cast<uint16_t>(field) & 0xFF00) | bytes[at]);
      }
      at += 2;
    } else {
      for (size_t i = 0; i < field.size(); ++i, ++at)
        if (at < bytes.size()) field[i] = static_cast<typename T::value_type>(bytes[at]);
    }
  });
}

SettingsRecord DefaultSettingsRecord() {
  SettingsRecord r;
  r.MonitorSetting[0] = 'A';
  r.PrinterKind = 4;
  r.PrinterPort = 1;
  r.RemoveCodes = 0;
  r.PitchCpi = 10;
  r.InsideMarginChars = 10;
  r.OutsideMarginChars = 5;
  r.TopMarginLines = 3;
  r.BottomMarginLines = 3;
  r.LinesPerInch = 6;
  r.PaperWidthHundredths = 850;
  r.PaperHeightHundredths = 1100;
  r.PaperSizeRow = 5;
  r.AutoPageNumbers = 0;
  r.ReformatDocument = 0;
  r.TabWidth = 8;
  return r;
}

}  // namespace tvx
