#include "settings/settings_record.h"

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

}  // namespace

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

}  // namespace tvx
