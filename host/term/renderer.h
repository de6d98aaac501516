#pragma once
// Turns the in-memory display into the bytes that bring a terminal's screen
// from the last frame to this one: only changed cells, each as its CP437
// glyph in UTF-8 (never a control byte), colours as SGR codes.
#include <optional>
#include <string>

#include "ui/console.h"

namespace tvx::term {

enum class ColourMode {
  Ansi16,      // SGR 30-37/90-97 on 40-47: the terminal's own palette
  TrueColour,  // 24-bit SGR with the exact VGA palette
  Mono,        // no colours: reverse video, bold and blink only
};

class Renderer {
 public:
  explicit Renderer(ColourMode mode) : mode_(mode) {}

  // Bytes for this frame; empty when nothing changed.
  std::string Frame(const Display& display, const CursorState& cursor);
  // The next frame repaints every cell (after a resize, a notice or a shell).
  void Invalidate();
  // The terminal's rows the display is shown on: 25, or 24 with the status
  // line folded onto row 24 (FoldStatusLine). A change repaints everything.
  void SetRows(int rows);
  int Rows() const { return rows_; }
  ColourMode Mode() const { return mode_; }

  // The SGR parameters that select an attribute byte, e.g. "0;97;41".
  static std::string SgrFor(uint8_t attr, ColourMode mode);

 private:
  void MoveTo(std::string& out, int row, int col);
  // The cells of row r that changed since the last frame (every cell when
  // full); true when any was written.
  bool Row(std::string& out, const Display& display, int r, bool full);
  // The cursor's place, style and visibility, where they changed or cells
  // were written.
  void Cursor(std::string& out, const CursorState& cursor, bool wrote);
  void SetAttr(std::string& out, uint8_t attr);

  ColourMode mode_;
  int rows_ = Display::Rows;
  std::optional<Display> shown_;
  std::optional<CursorState> shownCursor_;
  // The cursor style last sent (true: block), kept apart from the shape, as
  // a hidden cursor's shape is never sent.
  std::optional<bool> sentTallStyle_;
  int penAttr_ = -1;  // attribute the terminal draws with now; -1 unknown
  int atRow_ = 0;     // where the terminal cursor stands; 0 unknown
  int atCol_ = 0;
};

// The display as a terminal of 24 rows shows it: row 24 gets the text of the
// status line (row 25, from its first to its last non-blank character, in
// its attributes) laid over it, so the key hints and status texts stay in
// sight over the main frame's bottom line. A row 24 that carries text of its
// own (a letter or a digit, such as the title screen's prompt), or anything
// but blanks and that line where the hint would go (a window's bottom frame,
// the viewer's scroll bar), is left as it is.
Display FoldStatusLine(const Display& display);

}  // namespace tvx::term
