#pragma once
// Sheets K to L of a run: a side's stream with only the pages of those
// sheets (page i of a side is on sheet i), for a reprint after a jam; and
// the pages of a side file, found again for one.
#include <cstdint>
#include <string>

#include "engine/duplex_run.h"
#include "engine/run_io.h"

namespace tvx {

struct SheetRange {
  int64_t First = 0, Last = 0;  // 0, 0: every sheet
  bool All() const { return First <= 0; }
};

// "3-5", "4" (one sheet), "3-" (to the end): false for anything else, or
// a range that runs backwards.
bool ParseSheetRange(const std::string& text, SheetRange& range);

// A stream that carries characters CP437 lacks keeps its announcement in
// front of the first page kept, so that the pages after it still read
// their carriers (a raw printer's door drops it further on).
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
  SendStatus Pass(std::string_view text);
  // Once the stream's start shows whether it carries characters.
  SendStatus Judge();

  ByteSink& target_;
  SheetRange range_;
  std::string closing_;
  int64_t page_ = 1;
  bool droppedAfter_ = false;
  bool judged_ = false;
  std::string start_;  // the stream's first bytes while they may be the announcement
};

// A side file's stream on its way to a printer, its pages marked: each
// begins after a form feed, in the modes the run had there (its set-up's
// pitch and spacing, and bold as the codes in the stream left it).
class SideFilePages : public ByteSink {
 public:
  SideFilePages(ByteSink& target, const RunSetup& setup) : target_(target), setup_(setup) {}
  SendStatus Send(std::string_view text) override;
  SendStatus Flush() override;

 private:
  // The bytes up to the end of text that are not the start of a code cut
  // off by it; those are kept for the next piece.
  SendStatus Scan(std::string_view text);
  // The length of the code whose escape byte is at text[0], 0 when the
  // text ends inside it.
  size_t Code(std::string_view text);

  ByteSink& target_;
  const RunSetup& setup_;
  bool bold_ = false;
  std::string held_;
};

}  // namespace tvx
