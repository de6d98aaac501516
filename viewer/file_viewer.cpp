#include "viewer/file_viewer.h"

#include <algorithm>
#include <optional>

#include "ui/colours.h"
#include "ui/edit_field.h"
#include "ui/help_contexts.h"
#include "ui/text_helpers.h"
#include "viewer/help_index.h"
#include "viewer/line_index.h"
#include "viewer/viewer_text.h"

namespace tvx {

std::string ViewFileKeyHelp() {
  return std::string(" \x18\x19\x1d <Ctrl><\x1b\x1a> <PgUp> <PgDn> <Home> <End>  <F2> Wrap  <F3> Search  <Esc> Quit");
}

std::string ViewerKeyHelp() {
  return std::string(" \x18\x19\x1d, <Ctrl><\x1b\x1a>, <PgUp>, <PgDn>, <Home>, <End>. <F3> to Search. <Esc> to Quit.");
}

namespace {

constexpr int kEnter = 13, kEsc = 27, kHelpKey = '?';
constexpr uint8_t kThumb = 4, kShade = 177;
constexpr int kSearchField = 37;
constexpr ScreenAttr kBoxAttr = 112, kShadowAttr = 8, kBusyAttr = 240;

// A blank box with a double frame and the drop shadow right and below.
void DrawShadowedBox(Console& con, int top, int left, int bottom, int right, ScreenAttr attr) {
  con.FillRect(top, left, bottom, right, attr, ' ');
  con.DrawBox(top, left, bottom, right, 2, attr);
  con.PaintRect(top + 1, right + 1, bottom, right + 2, kShadowAttr);
  con.PaintRect(bottom + 1, left + 2, bottom + 1, right + 2, kShadowAttr);
}

// "Searching ..." in its box at rows 12 to 15 while the viewer reads ahead.
class BusyBox {
 public:
  explicit BusyBox(Console& con) : con_(con) {
    con_.SaveRect(12, 1, 15, Display::Cols, saved_);
    DrawShadowedBox(con_, 12, 30, 14, 50, kBoxAttr);
    con_.PrintAt("Searching ...", 13, 34, kBusyAttr);
    con_.Flush();
  }
  ~BusyBox() { con_.RestoreRect(12, 1, 15, Display::Cols, saved_); }
  BusyBox(const BusyBox&) = delete;
  BusyBox& operator=(const BusyBox&) = delete;

 private:
  Console& con_;
  SaveBuffer saved_;
};

class Viewer {
 public:
  Viewer(ViewerServices& s, const std::string& path, int width, int rows, ScreenAttr attr, bool clean, int helpLine)
      : con_(s.con),
        files_(s.files),
        helpIndexDirectory_(s.helpIndexDirectory),
        readsUtf8_(s.readsUtf8),
        utf8Text_(s.utf8Text),
        showHelp_(s.showHelp),
        path_(path),
        titlePath_(s.titlePath.empty() ? path : s.titlePath),
        width_(std::max(width, 1)),
        rows_(std::max(rows, 1)),
        attr_(attr),
        clean_(clean),
        helpLine_(helpLine) {
    int fg = 0, bg = 0;
    Console::SplitAttr(attr_, fg, bg);
    barAttr_ = Console::MakeAttr(bg, fg);
  }

  // Returns the mode: 0, or kViewerRefused.
  int Run();

 private:
  bool Help() const { return helpLine_ != 0; }
  int Bottom() const { return top_ + rows_ + 1; }
  int Right() const { return left_ + width_ + 1; }

  void DrawFrame();
  bool OpenHelp();
  std::string Title() const;
  std::string Shown(const std::string& raw);
  bool Fill(int64_t first);
  void Show();
  void ShowThumbs();
  // One key; false when a line could not be read.
  bool Key(int code, bool& quit);
  // The line moves of Down, Up and PgDn: whether the window moved (then it
  // is shown again), or stays, or the file could not be read.
  enum class Move { Moved, Stays, Failed };
  Move LineDown();
  Move LineUp();
  Move PageDown();
  bool ShowMove(Move move);
  // The first column that shows the end of the longest line on show at the
  // right edge (1 when every line fits).
  int EndColumn() const;
  // Wrapped view: the rows of a line, the rows on show from the top piece
  // on, and the keys that move it by rows (nullopt: not such a key).
  int Pieces(const std::string& line) const;
  std::vector<std::string> WrappedRows() const;
  std::optional<Move> WrapKey(int code);
  Move WrapDown();
  Move WrapUp();
  bool Search();
  bool ShowMatch();
  bool ShowWrappedMatch(int64_t line, int k);
  void NotFound();
  int Refuse();
  void Close();

  Console& con_;
  FileServices& files_;
  std::string helpIndexDirectory_;
  std::function<bool(int)> readsUtf8_;
  std::function<std::string(std::string_view)> utf8Text_;
  std::function<void(int)> showHelp_;
  bool utf8_ = false;  // the lines are UTF-8, shown in CP437
  std::string path_;
  std::string titlePath_;
  int width_, rows_;
  ScreenAttr attr_, barAttr_ = 0;
  bool clean_;
  int helpLine_;

  int top_ = 1, left_ = 1;
  SaveBuffer saved_;
  int handle_ = -1;
  LineIndex index_;
  std::optional<LineReader> reader_;

  // Window: the displayed form of lines first_ .. first_ + shown_ - 1.
  std::vector<std::string> window_;
  int64_t first_ = 1;
  int shown_ = 0;
  int firstCol_ = 1;
  // Wrap (F2): each line on as many rows as it takes, from piece piece_ (a
  // width's worth of characters) of line first_ on.
  bool wrap_ = false;
  int piece_ = 0;
  int longest_ = 0;
  int thumbCol_ = 0;       // column of the horizontal thumb
  int thumbShownCol_ = 1;  // first column the thumb was last placed for
  int thumbRow_ = 0;       // row of the vertical thumb, 0 when there is none

  // Search.
  std::string field_;  // the text as typed, kept for the next prompt
  EditFieldState fieldState_;
  std::string searchText_;  // upper case
  int64_t searchLine_ = 1;
  int matchCol_ = 0;  // 1-based column of the last match, 0 none
  int64_t startLine_ = 1;
  bool wrapped_ = false;
  bool found_ = false;
  int64_t matchFirst_ = 0;  // window position at the last match
  int matchFirstCol_ = 0;
};

int Viewer::Run() {
  con_.ShowCursor(false);
  top_ = con_.Cursor().row;
  left_ = con_.Cursor().col;
  con_.SaveRect(top_, left_, Bottom(), Right(), saved_);
  con_.ClearRect(top_, left_, Bottom(), Right(), attr_);
  DrawFrame();

  files_.OpenFile(path_, handle_);
  if (files_.IoFailed() || handle_ < 0) return 0;
  utf8_ = !Help() && readsUtf8_ && utf8Text_ && readsUtf8_(handle_);
  reader_.emplace(files_, handle_, index_);
  window_.assign(static_cast<size_t>(rows_), std::string());

  if (!(Help() ? OpenHelp() : Fill(1))) return Refuse();
  Show();

  for (;;) {
    std::string key = con_.InKey();
    int x = 0, y = 0, buttons = 0;
    con_.MouseState(x, y, buttons);
    if (key.empty() && (buttons & 2)) {
      WaitMouseRelease(con_);  // so the caller does not take the press for its own
      break;
    }
    if (key.empty() || (key.size() == 1 && key[0] != kEsc && key[0] != kHelpKey)) {
      // Idle: learn one more line start.
      if (!index_.Complete() && reader_->IndexNext() == LineRead::GiveUp) return Refuse();
      continue;
    }
    bool quit = false;
    if (!Key(KeyCode(key), quit)) return Refuse();
    if (quit) break;
  }
  Close();
  con_.RestoreRect(top_, left_, Bottom(), Right(), saved_);
  return 0;
}

// The path upper-cased and trimmed; a path too long to stand beside
// "[F3-Search]" keeps its end (the file's name) after "...".
std::string Viewer::Title() const {
  if (Help()) return "HELP";
  std::string title = UpperAscii(titlePath_);
  title.erase(0, std::min(title.find_first_not_of(' '), title.size()));
  title.erase(title.find_last_not_of(' ') + 1);
  // "[F3-Search]" takes characters 3 to 13; the centred "[ " title " ]"
  // starts at character 14 or later when the title is this long at most.
  const int room = width_ + 2 - 32;
  if (room >= 8 && static_cast<int>(title.size()) > room) title = CutLeft(title, room);
  return title;
}

void Viewer::DrawFrame() {
  const std::string trimmed = Title();
  const int len = static_cast<int>(trimmed.size());
  const int lineLen = width_ + 2;

  std::string line = "\xC9" + std::string(static_cast<size_t>(width_), '\xCD') + "\xBB";
  auto put = [&](const std::string& text, int from) {  // from: 1-based character
    for (size_t i = 0; i < text.size() && from - 1 + static_cast<int>(i) < lineLen; ++i)
      line[static_cast<size_t>(from - 1) + i] = text[i];
  };
  if (lineLen - len > 6) {
    std::string text = "[ " + trimmed + " ]";
    if (Help() && lineLen - len > 25) text += "\xCD\xCD\xCD\xCD\xCD\xCD\xCD[Top Line# =       ]";
    put(text, (lineLen - len - 4) / 2);
  }
  if (lineLen - len > 17) put("[F3-Search]", 3);
  con_.PrintAt(line, top_, left_, attr_);

  for (int r = top_ + 1; r <= top_ + rows_; ++r) con_.PrintAt("\xBA", r, left_, attr_);
  if (rows_ < 3) {
    for (int r = top_ + 1; r <= top_ + rows_; ++r) con_.PrintAt("\xBA", r, Right(), attr_);
  } else {
    for (int r = top_ + 1; r <= top_ + rows_; ++r) {
      char ch = r == top_ + 1 ? '\x18' : r == top_ + rows_ ? '\x19' : r == top_ + 2 ? kThumb : kShade;
      con_.PrintAt(std::string(1, ch), r, Right(), barAttr_);
    }
    thumbRow_ = top_ + 2;
  }
  std::string bottom = "\xC8\x1b" + std::string(1, static_cast<char>(kThumb)) +
                       std::string(static_cast<size_t>(std::max(width_ - 3, 0)), static_cast<char>(kShade)) +
                       "\x1a\xBC";
  con_.PrintAt(bottom, Bottom(), left_, attr_);
  con_.PaintRect(Bottom(), left_ + 1, Bottom(), left_ + width_, barAttr_);
  thumbCol_ = left_ + 2;
}

bool Viewer::OpenHelp() {
  {
    BusyBox busy(con_);
    const std::string name = HelpIndexPath(helpIndexDirectory_);
    std::vector<int64_t> stored;
    const bool exists = LoadHelpIndex(files_, name, stored);
    if (!exists) {
      con_.PrintAt("Creating Index", 13, 33, kBusyAttr);
      con_.Flush();
    }
    // Reading the manual's line starts costs little; an index whose
    // offsets are not the manual's line starts was left from another
    // manual and is built again.
    bool complete = false;
    std::vector<int64_t> entries = reader_->AllEntries(complete);
    if (!complete) return false;
    if (!exists || stored != entries) {
      if (exists) {
        con_.PrintAt("Creating Index", 13, 33, kBusyAttr);
        con_.Flush();
      }
      SaveHelpIndex(files_, name, entries);
    }
    index_.Assign(entries, true);
  }
  return Fill(std::max(helpLine_, 1));
}

std::string Viewer::Shown(const std::string& raw) {
  std::string line = PrepareLine(utf8_ ? utf8Text_(raw) : raw, clean_);
  longest_ = std::max(longest_, static_cast<int>(line.size()));
  return line;
}

bool Viewer::Fill(int64_t first) {
  std::fill(window_.begin(), window_.end(), std::string());
  first_ = first;
  piece_ = 0;
  shown_ = 0;
  std::string raw;
  for (int i = 0; i < rows_; ++i) {
    LineRead r = reader_->Read(first + i, raw);
    if (r == LineRead::GiveUp) return false;
    if (r == LineRead::End) break;
    window_[static_cast<size_t>(i)] = Shown(raw);
    ++shown_;
  }
  return true;
}

void Viewer::Show() {
  con_.Locate(top_ + 1, left_ + 1);
  if (wrap_)
    con_.PrintBlock(WrappedRows(), rows_, 1, width_, attr_);
  else
    con_.PrintBlock(window_, rows_, firstCol_, width_, attr_);
  if (Help()) {
    std::string number = std::to_string(first_);
    number.resize(6, ' ');
    con_.PrintAt(number, top_, left_ + 56, attr_);
  }
  ShowThumbs();
}

void Viewer::ShowThumbs() {
  const std::string shade(1, static_cast<char>(kShade)), thumb(1, static_cast<char>(kThumb));
  if (width_ >= 3 && firstCol_ != thumbShownCol_ && firstCol_ < longest_) {
    con_.PrintAt(shade, Bottom(), thumbCol_, barAttr_);
    thumbCol_ = left_ + 2 + ((width_ - 2) * firstCol_) / longest_;
    con_.PrintAt(thumb, Bottom(), thumbCol_, barAttr_);
    thumbShownCol_ = firstCol_;
  }
  if (rows_ < 3) return;
  if (index_.Complete() && index_.KnownLines() <= rows_) {
    // The whole file fits: nothing to scroll, no thumb.
    if (thumbRow_ != 0) con_.PrintAt(shade, thumbRow_, Right(), barAttr_);
    thumbRow_ = 0;
  } else if (index_.Complete() && shown_ == rows_) {
    if (thumbRow_ != 0) con_.PrintAt(shade, thumbRow_, Right(), barAttr_);
    thumbRow_ = top_ + 2 + static_cast<int>((first_ * (rows_ - 2)) / index_.Count());
    con_.PrintAt(thumb, thumbRow_, Right(), barAttr_);
  }
}

Viewer::Move Viewer::LineDown() {
  if (shown_ != rows_) return Move::Moved;
  std::string raw;
  const LineRead r = reader_->Read(first_ + rows_, raw);
  if (r == LineRead::GiveUp) return Move::Failed;
  if (r == LineRead::End) return Move::Stays;
  window_.erase(window_.begin());
  window_.push_back(Shown(raw));
  ++first_;
  return Move::Moved;
}

Viewer::Move Viewer::LineUp() {
  if (first_ < 2) return Move::Moved;
  std::string raw;
  const LineRead r = reader_->Read(first_ - 1, raw);
  if (r == LineRead::GiveUp) return Move::Failed;
  if (r == LineRead::End) return Move::Stays;
  window_.insert(window_.begin(), Shown(raw));
  window_.pop_back();
  --first_;
  shown_ = std::min(shown_ + 1, rows_);
  return Move::Moved;
}

Viewer::Move Viewer::PageDown() {
  if (shown_ < rows_) return Move::Stays;
  std::string raw;
  const LineRead r = reader_->Read(first_ + rows_, raw);
  if (r == LineRead::GiveUp) return Move::Failed;
  if (r == LineRead::End) return Move::Stays;
  if (!Fill(first_ + rows_)) return Move::Failed;
  if (shown_ < rows_ && !Fill(std::max<int64_t>(index_.KnownLines() - rows_ + 1, 1))) return Move::Failed;
  return Move::Moved;
}

bool Viewer::ShowMove(Move move) {
  if (move == Move::Failed) return false;
  if (move == Move::Moved) Show();
  return true;
}

bool Viewer::Key(int code, bool& quit) {
  if (code == -kScanF2 && !Help()) {
    // Wrap on or off: the top line starts at its first character either way.
    wrap_ = !wrap_;
    piece_ = 0;
    firstCol_ = 1;
    Show();
    return true;
  }
  if (wrap_) {
    if (std::optional<Move> moved = WrapKey(code)) return ShowMove(*moved);
  }
  switch (code) {
    case -kScanDown:
      return ShowMove(LineDown());
    case -kScanUp:
      return ShowMove(LineUp());
    case -kScanPgDn:
      return ShowMove(PageDown());
    case -kScanPgUp:
      if (!Fill(std::max<int64_t>(first_ - rows_, 1))) return false;
      break;
    case -kScanHome:
      firstCol_ = 1;
      if (!Fill(1)) return false;
      break;
    case -kScanEnd:
      if (reader_->IndexAll() == LineRead::GiveUp) return false;
      if (!Fill(std::max<int64_t>(index_.Count() - rows_, 1))) return false;
      break;
    case -kScanLeft:
      firstCol_ = std::max(firstCol_ - 1, 1);
      break;
    case -kScanRight:
      if (firstCol_ < longest_) ++firstCol_;
      break;
    case -kScanCtrlLeft:
      firstCol_ = 1;
      break;
    case -kScanCtrlRight:
      firstCol_ = EndColumn();
      break;
    case -kScanF3:
      return Search();
    case -kScanF1:
    case -kScanShiftF1:
    case kHelpKey:
      // Help covers part of the window and puts it back when it closes.
      if (!Help() && showHelp_)
        showHelp_(code == kHelpKey ? kHelpUsingHelp : code == -kScanF1 ? kHelpViewFile : -kHelpViewFile);
      return true;
    case kEsc:
      quit = true;
      return true;
    default:
      return true;
  }
  Show();
  return true;
}

int Viewer::Pieces(const std::string& line) const {
  return std::max(1, static_cast<int>((line.size() + static_cast<size_t>(width_) - 1) / static_cast<size_t>(width_)));
}

std::vector<std::string> Viewer::WrappedRows() const {
  std::vector<std::string> rows;
  const size_t w = static_cast<size_t>(width_);
  for (int i = 0; i < shown_ && static_cast<int>(rows.size()) < rows_; ++i) {
    const std::string& line = window_[static_cast<size_t>(i)];
    for (int p = i == 0 ? piece_ : 0; p < Pieces(line) && static_cast<int>(rows.size()) < rows_; ++p)
      rows.push_back(line.substr(std::min(line.size(), static_cast<size_t>(p) * w), w));
  }
  return rows;
}

std::optional<Viewer::Move> Viewer::WrapKey(int code) {
  switch (code) {
    case -kScanDown:
      return WrapDown();
    case -kScanUp:
      return WrapUp();
    case -kScanPgDn:
    case -kScanPgUp: {
      Move moved = Move::Stays;
      for (int i = 0; i < rows_; ++i) {
        const Move step = code == -kScanPgDn ? WrapDown() : WrapUp();
        if (step == Move::Failed) return step;
        if (step == Move::Stays) break;
        moved = Move::Moved;
      }
      return moved;
    }
    case -kScanEnd: {
      if (reader_->IndexAll() == LineRead::GiveUp || !Fill(std::max<int64_t>(index_.Count() - rows_, 1)))
        return Move::Failed;
      Move step = Move::Moved;
      while (step == Move::Moved) step = WrapDown();  // on to the last row of the last line
      return step == Move::Failed ? Move::Failed : Move::Moved;
    }
    case -kScanLeft:
    case -kScanRight:
    case -kScanCtrlLeft:
    case -kScanCtrlRight:
      return Move::Stays;  // a wrapped line has nothing beside it
    default:
      return std::nullopt;
  }
}

// One row on: the next piece of the top line, or the next line.
Viewer::Move Viewer::WrapDown() {
  int below = -piece_;  // rows from the top row to the end of the lines held
  for (int i = 0; i < shown_; ++i) below += Pieces(window_[static_cast<size_t>(i)]);
  if (below <= rows_ && shown_ < rows_) return Move::Stays;  // the end is on show
  if (piece_ + 1 < Pieces(window_[0])) {
    ++piece_;
    return Move::Moved;
  }
  std::string raw;
  const LineRead r = shown_ == rows_ ? reader_->Read(first_ + rows_, raw) : LineRead::End;
  if (r == LineRead::GiveUp) return Move::Failed;
  if (r == LineRead::End && below <= rows_) return Move::Stays;
  window_.erase(window_.begin());
  window_.push_back(r == LineRead::Ok ? Shown(raw) : std::string());
  if (r != LineRead::Ok) --shown_;
  ++first_;
  piece_ = 0;
  return Move::Moved;
}

// One row back: the piece before on the top line, or the last of the line before.
Viewer::Move Viewer::WrapUp() {
  if (piece_ > 0) {
    --piece_;
    return Move::Moved;
  }
  if (first_ < 2) return Move::Stays;
  const Move moved = LineUp();
  if (moved == Move::Moved) piece_ = Pieces(window_[0]) - 1;
  return moved;
}

int Viewer::EndColumn() const {
  size_t longest = 0;
  for (const std::string& line : window_) longest = std::max(longest, line.size());
  return std::max(static_cast<int>(longest) - width_ + 1, 1);
}

bool Viewer::Search() {
  SaveBuffer prompt;
  con_.SaveRect(4, 1, 9, Display::Cols, prompt);
  DrawShadowedBox(con_, 4, 10, 8, 70, kBoxAttr);
  con_.DrawBox(5, 31, 7, 69, 1, kBoxAttr);
  con_.PrintAt(" Enter Search Text: ", 6, 11, kBoxAttr);
  std::string field = field_;
  field.resize(kSearchField, ' ');
  con_.PrintAt(field, 6, 32, kBoxAttr);
  int length = 0, exitKey = 0;
  for (;;) {
    EditField(con_, fieldState_, field, length, exitKey, false, false, kBoxAttr, kBoxAttr, 6, 32);
    if (exitKey == kEnter || exitKey == kEsc) break;
    exitKey = 1;  // any other key: go on editing where the cursor was
  }
  con_.ShowCursor(false);
  con_.RestoreRect(4, 1, 9, Display::Cols, prompt);
  if (exitKey == kEsc || length <= 0) return true;

  field_ = field.substr(0, static_cast<size_t>(length));
  const std::string text = UpperAscii(field_);
  if (text != searchText_ || first_ != matchFirst_ || firstCol_ != matchFirstCol_) {
    searchText_ = text;
    searchLine_ = std::max<int64_t>(first_, 1);
    matchCol_ = 0;
    startLine_ = searchLine_;
    wrapped_ = false;
    found_ = false;
  }

  bool match = false;
  {
    BusyBox busy(con_);
    std::string raw;
    int wrapsNow = 0;  // a file changed behind our back must not keep us here
    for (;;) {
      LineRead r = reader_->Read(searchLine_, raw);
      if (r == LineRead::GiveUp) return false;
      if (r == LineRead::Ok) {
        std::string line = PrepareLine(UpperAscii(utf8_ ? utf8Text_(raw) : raw), clean_);
        size_t pos = line.find(searchText_, static_cast<size_t>(matchCol_));
        if (pos != std::string::npos) {
          matchCol_ = static_cast<int>(pos) + 1;
          match = true;
          break;
        }
        ++searchLine_;
      } else {
        searchLine_ = 1;
        wrapped_ = true;
        if (++wrapsNow > 1) break;
      }
      matchCol_ = 0;
      if (wrapped_ && searchLine_ > startLine_ && !found_) break;
    }
  }
  if (!match) {
    NotFound();
    matchFirst_ = 0;  // the next F3 starts afresh
    return true;
  }
  found_ = true;
  return ShowMatch();
}

bool Viewer::ShowMatch() {
  const int64_t line = searchLine_;
  if (line < first_ || line >= first_ + shown_) {
    std::string raw;
    LineRead after = reader_->Read(line + 1, raw);
    if (after == LineRead::GiveUp) return false;
    int64_t first = after == LineRead::End ? std::max<int64_t>(line - rows_ + 1, 1) : std::max<int64_t>(line - 1, 1);
    if (!Fill(first)) return false;
  }
  const int k = static_cast<int>(searchText_.size());
  if (wrap_) return ShowWrappedMatch(line, k);
  if (firstCol_ >= matchCol_) firstCol_ = 1;
  if (matchCol_ + k - 1 > firstCol_ + width_ - 1) firstCol_ = std::max(matchCol_ - width_ / 2, 1);
  Show();
  const int row = top_ + 1 + static_cast<int>(line - first_);
  const int from = std::max(left_ + 1 + (matchCol_ - firstCol_), left_ + 1);
  const int to = std::min(left_ + (matchCol_ - firstCol_) + k, left_ + width_);
  if (from <= to) con_.PaintRect(row, from, row, to, kBoxAttr);
  matchFirst_ = first_;
  matchFirstCol_ = firstCol_;
  return true;
}

// A match in the wrapped view: its line from the row that holds the match.
bool Viewer::ShowWrappedMatch(int64_t line, int k) {
  if (!Fill(line)) return false;
  piece_ = std::min((matchCol_ - 1) / width_, Pieces(window_[0]) - 1);
  Show();
  const int from = left_ + 1 + (matchCol_ - 1) % width_;
  const int to = std::min(from + k - 1, left_ + width_);
  con_.PaintRect(top_ + 1, from, top_ + 1, to, kBoxAttr);
  matchFirst_ = first_;
  matchFirstCol_ = firstCol_;
  return true;
}

void Viewer::NotFound() {
  SaveBuffer box;
  con_.SaveRect(4, 1, 7, Display::Cols, box);
  DrawShadowedBox(con_, 4, 30, 6, 49, kBoxAttr);
  con_.PrintAt("Match not found!", 5, 32, kBoxAttr);
  for (;;) {
    if (!con_.InKey().empty()) break;
    int x = 0, y = 0, buttons = 0;
    con_.MouseState(x, y, buttons);
    if (buttons != 0) {
      WaitMouseRelease(con_);
      break;
    }
  }
  con_.RestoreRect(4, 1, 7, Display::Cols, box);
}

int Viewer::Refuse() {
  Close();
  files_.SetIoError(kIoOutOfStringSpace);
  // Help is shown over other windows that would not repaint themselves.
  if (Help()) con_.RestoreRect(top_, left_, Bottom(), Right(), saved_);
  return kViewerRefused;
}

void Viewer::Close() {
  if (handle_ >= 0) files_.CloseFile(handle_);
  handle_ = -1;
}

}  // namespace

void FileViewer(ViewerServices& services, const std::string& path, int width, int rows, ScreenAttr attr, int clean,
                int& mode, int helpLine) {
  Viewer viewer(services, path, width, rows, attr, clean != 0, helpLine);
  int result = viewer.Run();
  if (result == kViewerRefused) mode = kViewerRefused;
}

void ShowOpenError(Console& con, Colours& colours, ListWindow& windows, const std::string& fileName, int error) {
  colours.Palette[2] = colours.Palette[3] = colours.ChooseAttr(12, 15);
  con.Chime(6);
  std::string name = CutLeft(fileName, 56);
  name.resize(56, ' ');
  std::string reason = "This file could not be opened: " + IoErrorText(error) + ".";
  reason.resize(56, ' ');
  windows.ShowMessage(10, " File Error ", {reason, name}, MessageButtons::Ok, 0);
}

void ShowPagesError(Console& con, Colours& colours, ListWindow& windows, const std::string& fileName,
                    const std::string& reason) {
  colours.Palette[2] = colours.Palette[3] = colours.ChooseAttr(12, 15);
  con.Chime(6);
  constexpr size_t kWidth = 56;
  std::vector<std::string> lines;
  std::string text = "This PDF document cannot be shown: it " + reason + ".";
  // Broken at blanks into the box's width.
  while (!text.empty()) {
    size_t end = text.size() <= kWidth ? text.size() : text.rfind(' ', kWidth);
    if (end == std::string::npos || end == 0) end = std::min(kWidth, text.size());
    lines.push_back(text.substr(0, end));
    text.erase(0, std::min(text.size(), end + 1));
  }
  lines.push_back(CutLeft(fileName, kWidth));
  for (std::string& line : lines) line.resize(kWidth, ' ');
  windows.ShowMessage(10, " File Error ", lines, MessageButtons::Ok, 0);
}

}  // namespace tvx
