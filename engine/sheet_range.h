#pragma once
// Sheets K to L of a run: a side's stream with only the pages of those
// sheets (page i of a side is on sheet i), for a reprint after a jam.
#include <cstdint>
#include <string>

#include "engine/run_io.h"

namespace tvx {

struct SheetRange {
  int64_t First = 0, Last = 0;  // 0, 0: every sheet
  bool All() const { return First <= 0; }
};

// "3-5", "4" (one sheet), "3-" (to the end): false for anything else, or
// a range that runs backwards.
bool ParseSheetRange(const std::string& text, SheetRange& range);

class SheetRangeSink : public ByteSink {
 public:
  // closing: the run's closing string, sent at the end when pages after
  // the range were left out (it would have come with the last page).
  SheetRangeSink(ByteSink& target, SheetRange range, std::string closing)
      : target_(target), range_(range), closing_(std::move(closing)) {}
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;
  void PageStart(std::string_view restore) override;
  bool WantsPageStarts() const override { return true; }

 private:
  bool Kept() const { return page_ >= range_.First && (range_.Last <= 0 || page_ <= range_.Last); }

  ByteSink& target_;
  SheetRange range_;
  std::string closing_;
  int64_t page_ = 1;
  bool droppedAfter_ = false;
};

}  // namespace tvx
