/*
 * Runs a program in a pseudo-terminal and plays the terminal for it with libvterm, so that a test
 * can press keys, move the mouse and read the screen cell by cell. Output read from the child goes
 * through Feed into the emulator; keys, clicks and the emulator's own answers gather in one reply
 * buffer, which FlushTerminalOutput writes to the child. There is no reader thread: the screen
 * changes only while Pump, Settle or one of the Wait calls is reading, so a test calls one of
 * these before it looks. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "tests/e2e/vterm_harness.h"

#include <vterm.h>

#include <array>
#include <chrono>
#include <climits>

#include "host/term/pty_child.h"
#include "ui/cp437.h"

namespace tvx::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// ANSI colour index to VGA colour number.
constexpr std::array<int, 8> kVgaOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
// The index is the VGA colour number, which lets NearestVga return its loop counter as the colour.
constexpr std::array<std::array<int, 3>, 16> kVgaRgb = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Picks the smallest squared distance in RGB; on a tie the lower number stays, because only a
// strictly smaller distance replaces it. For example 0xAA, 0x50, 0x00 is 25 away from colour 6 and
// 6400 from colour 4, so it gives 6.
int NearestVga(int r, int g, int b) {
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 16; ++i) {
    long dr = r - kVgaRgb[i][0], dg = g - kVgaRgb[i][1], db = b - kVgaRgb[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

VTermModifier Mods(int mods) {
  int m = VTERM_MOD_NONE;
  if (mods & kVtShift) m |= VTERM_MOD_SHIFT;
  if (mods & kVtAlt) m |= VTERM_MOD_ALT;
  if (mods & kVtCtrl) m |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(m);
}

VTermKey KeyOf(VtKey key) {
  switch (key) {
    case VtKey::Enter:
      return VTERM_KEY_ENTER;
    case VtKey::Esc:
      return VTERM_KEY_ESCAPE;
    case VtKey::Tab:
      return VTERM_KEY_TAB;
    case VtKey::Backspace:
      return VTERM_KEY_BACKSPACE;
    case VtKey::Up:
      return VTERM_KEY_UP;
    case VtKey::Down:
      return VTERM_KEY_DOWN;
    case VtKey::Left:
      return VTERM_KEY_LEFT;
    case VtKey::Right:
      return VTERM_KEY_RIGHT;
    case VtKey::Home:
      return VTERM_KEY_HOME;
    case VtKey::End:
      return VTERM_KEY_END;
    case VtKey::PageUp:
      return VTERM_KEY_PAGEUP;
    case VtKey::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case VtKey::Insert:
      return VTERM_KEY_INS;
    case VtKey::Delete:
      return VTERM_KEY_DEL;
    default:
      // What is left is taken for a function key: F1 gives 1, and F3 gives 3 as long as the F keys
      // follow each other in VtKey. A new key of another sort needs its own case above.
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(static_cast<int>(key) - static_cast<int>(VtKey::F1) + 1));
  }
}

}  // namespace

// The callbacks get this object's address as their user pointer, so it lives on the heap and must
// not move while the emulator exists. Only vt is freed, since vterm_free also releases the screen.
struct VtSession::Vt {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string reply;  // bytes the emulator sends back to the program
  bool cursorVisible = true;
  bool altScreen = false;
  int mouseMode = 0;
  int bells = 0;
  ~Vt() {
    if (vt) vterm_free(vt);
  }
};

namespace {

// Remembers the modes the program switches, for the getters and tests to ask later. Returning 1
// tells libvterm that the property was accepted; a 0 would make it turn the change down.
int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* vt = static_cast<VtSession::Vt*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      vt->cursorVisible = val->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      vt->altScreen = val->boolean;
      break;
    case VTERM_PROP_MOUSE:
      vt->mouseMode = val->number;
      break;
    default:
      break;
  }
  return 1;
}

int OnBell(void* user) {
  ++static_cast<VtSession::Vt*>(user)->bells;
  return 1;
}

}  // namespace

VtSession::VtSession(const VtOptions& options) : vt_(std::make_unique<Vt>()) {
  vt_->vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(vt_->vt, 1);
  // The bytes are only stored here, because libvterm calls this in the middle of parsing or
  // encoding; the caller flushes them once that is done.
  vterm_output_set_callback(
      vt_->vt, [](const char* s, size_t len, void* user) { static_cast<Vt*>(user)->reply.append(s, len); }, vt_.get());
  vt_->screen = vterm_obtain_screen(vt_->vt);
  // libvterm keeps the pointer and does not copy the table, so it must outlive the session; hence
  // static.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, OnTermProp, OnBell, nullptr, nullptr, nullptr,
  };
  vterm_screen_set_callbacks(vt_->screen, &callbacks, vt_.get());
  // Without this the screen layer has no second buffer and refuses the switch to the alternate
  // screen, so AltScreen would stay false.
  vterm_screen_enable_altscreen(vt_->screen, 1);
  // The hard reset prepares the cells and modes; it must come before the first output is fed in.
  vterm_screen_reset(vt_->screen, 1);

  term::PtyChild::Options po;
  po.argv = options.argv;
  po.rows = options.rows;
  po.cols = options.cols;
  po.workdir = options.workdir;
  po.blockHangupSignal = options.blockHangupSignal;
  // These would otherwise be inherited from the terminal the tests are started in, and could make
  // a run depend on it.
  po.unsetEnv = {"COLORTERM", "NO_COLOR", "TMUX", "STY"};
  po.env.emplace_back("TERM", options.term);
  for (const auto& e : options.env) po.env.push_back(e);
  // Started last, when the emulator is ready for its output. The methods that use child_ test it
  // first, so a session without a child can still be asked for its screen.
  child_ = term::PtyChild::Start(po, error_);
}

// Defaulted here because Vt is complete only in this file, and the unique_ptr needs the whole type
// to delete it.
VtSession::~VtSession() = default;

bool VtSession::CursorVisible() const { return vt_->cursorVisible; }
bool VtSession::AltScreen() const { return vt_->altScreen; }
bool VtSession::MouseEnabled() const { return vt_->mouseMode != 0; }
int VtSession::Bells() const { return vt_->bells; }

// Keeps the raw bytes in output_ as well as drawing them. Answers to terminal queries go back at
// once, as the program may be waiting for them.
void VtSession::Feed(const std::string& bytes) {
  if (bytes.empty()) return;
  output_ += bytes;
  vterm_input_write(vt_->vt, bytes.data(), bytes.size());
  FlushTerminalOutput();
}

void VtSession::FlushTerminalOutput() {
  if (!vt_->reply.empty() && child_) {
    child_->Write(vt_->reply);
    vt_->reply.clear();
  }
}

// Reads for the whole time, even if output stops earlier. The loop runs at least once, so Pump(0)
// still takes what is already there; the wait is clamped to 0 because the clock may pass the end
// before the read.
void VtSession::Pump(int ms) {
  if (!child_) return;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  do {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    Feed(child_->Read(static_cast<int>(std::max<long long>(0, left))));
  } while (Clock::now() < end);
}

void VtSession::Send(std::string_view bytes) {
  if (child_) child_->Write(bytes);
}

// libvterm chooses the bytes by the modes the program has set, such as application cursor keys, so
// a key pressed before the program has set them may be encoded differently.
void VtSession::Key(VtKey key, int mods) {
  vterm_keyboard_key(vt_->vt, KeyOf(key), Mods(mods));
  FlushTerminalOutput();
}

// Sends one key press per code point, each with the same modifiers, and writes them together at
// the end, without pauses between them.
void VtSession::Type(std::string_view utf8, int mods) {
  while (!utf8.empty()) {
    Utf8Char c = DecodeUtf8(utf8);
    utf8.remove_prefix(c.length);
    vterm_keyboard_unichar(vt_->vt, c.codePoint, Mods(mods));
  }
  FlushTerminalOutput();
}

void VtSession::MouseMove(int row, int col, int mods) {
  vterm_mouse_move(vt_->vt, row - 1, col - 1, Mods(mods));
  FlushTerminalOutput();
}

void VtSession::MouseButton(VtButton button, bool pressed, int mods) {
  vterm_mouse_button(vt_->vt, static_cast<int>(button), pressed, Mods(mods));
  FlushTerminalOutput();
}

// The move comes first because libvterm reports a button at the last position it was told. Nothing
// is read between press and release, so a test that needs a pause between two clicks must pump
// itself.
void VtSession::Click(int row, int col, VtButton button) {
  MouseMove(row, col);
  MouseButton(button, true);
  MouseButton(button, false);
}

void VtSession::Wheel(int row, int col, bool up) {
  MouseMove(row, col);
  // Buttons 4 and 5 are the wheel in the xterm mouse protocol, which has no release for them, so
  // only a press is sent.
  vterm_mouse_button(vt_->vt, up ? 4 : 5, true, VTERM_MOD_NONE);
  FlushTerminalOutput();
}

// The condition is tested before the clock, so even a timeout of 0 tests it once. Reads last at
// most 10 ms, to notice a change soon.
bool VtSession::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int code;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= end || !child_) return false;
    if (child_->Exited(code)) {  // nothing more will come: no use waiting
      Feed(child_->Read(0));
      return condition();
    }
    Feed(child_->Read(10));
  }
}

// Screen puts a newline between rows, so a text that runs over the end of a row is not found.
bool VtSession::WaitForText(std::string_view utf8, int timeoutMs) {
  return WaitUntil([&] { return Screen().find(utf8) != std::string::npos; }, timeoutMs);
}

bool VtSession::WaitForTextAt(int row, int col, std::string_view utf8, int timeoutMs) {
  return WaitUntil(
      [&] {
        // Compare glyph by glyph: the text's length in cells is its code points.
        int cells = 0;
        // Bytes of the form 10xxxxxx continue a character and are not counted: "√" has three bytes
        // but takes one cell.
        for (char c : utf8)
          if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++cells;
        return Text(row, col, cells) == utf8;
      },
      timeoutMs);
}

// Returns once no output has come for quietMs, counted anew after each piece. Running into the
// timeout is not reported, so a test that depends on some text waits for it separately.
void VtSession::Settle(int quietMs, int timeoutMs) {
  if (!child_) return;
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto quietSince = Clock::now();
  while (Clock::now() < end) {
    std::string bytes = child_->Read(5);
    if (!bytes.empty()) {
      Feed(bytes);
      quietSince = Clock::now();
    } else if (Clock::now() - quietSince >= std::chrono::milliseconds(quietMs)) {
      return;
    }
  }
}

bool VtSession::WaitExit(int& exitCode, int timeoutMs) {
  if (!child_) return false;
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Reading goes on while waiting, since a program whose output nobody takes can block on a full
    // terminal and never exit.
    Feed(child_->Read(10));
    if (child_->Exited(exitCode)) {
      Feed(child_->Read(0));
      return true;
    }
    if (Clock::now() >= end) return false;
  }
}

VtCell VtSession::CellAt(int row, int col) const {
  VtCell out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  // A position off the screen gives a default VtCell instead of an error.
  if (!vterm_screen_get_cell(vt_->screen, pos, &cell)) return out;
  std::string glyph;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    AppendUtf8(glyph, static_cast<char32_t>(cell.chars[i]));
  // An empty cell reads as a space, so Text keeps its columns and can be compared with padded
  // strings.
  out.text = glyph.empty() ? std::string(1, ' ') : glyph;
  auto colour = [&](VTermColor c, bool isFg) {
    // Default colours give -1, which keeps them apart from a black or grey the program chose
    // itself.
    if (isFg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    // The low three bits are translated and the bright bit is kept: index 12 gives kVgaOfAnsi[4] +
    // 8, that is 9. Higher indexes and direct colours go through RGB below.
    if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) return kVgaOfAnsi[c.indexed.idx & 7] + (c.indexed.idx & 8);
    vterm_screen_convert_color_to_rgb(vt_->screen, &c);
    return NearestVga(c.rgb.red, c.rgb.green, c.rgb.blue);
  };
  out.fg = colour(cell.fg, true);
  out.bg = colour(cell.bg, false);
  out.blink = cell.attrs.blink;
  out.bold = cell.attrs.bold;
  out.reverse = cell.attrs.reverse;
  return out;
}

// The length is in cells, so the string may hold more bytes than that.
std::string VtSession::Text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length; ++c) out += CellAt(row, c).text;
  return out;
}

std::string VtSession::Row(int row) const {
  int rows, cols;
  vterm_get_size(vt_->vt, &rows, &cols);
  return Text(row, 1, cols);
}

std::string VtSession::Screen() const {
  int rows, cols;
  vterm_get_size(vt_->vt, &rows, &cols);
  std::string out;
  for (int r = 1; r <= rows; ++r) {
    if (r > 1) out += '\n';
    out += Text(r, 1, cols);
  }
  return out;
}

int VtSession::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->vt), &pos);
  return pos.row + 1;
}

int VtSession::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->vt), &pos);
  return pos.col + 1;
}

void VtSession::Resize(int rows, int cols) {
  vterm_set_size(vt_->vt, rows, cols);
  // The child must learn the same size as the emulator, or it would draw for a grid that is not
  // there.
  if (child_) child_->Resize(rows, cols);
}

void VtSession::Hangup() {
  if (child_) child_->Send(term::PtyChild::Signal::Hangup);
}
void VtSession::Terminate() {
  if (child_) child_->Send(term::PtyChild::Signal::Terminate);
}
void VtSession::Kill() {
  if (child_) child_->Send(term::PtyChild::Signal::Kill);
}
void VtSession::Interrupt() {
  if (child_) child_->Send(term::PtyChild::Signal::Interrupt);
}

void VtSession::CloseTerminal() {
  if (child_) child_->CloseTerminal();
}

// Without a child this gives 0, which looks the same as an idle program.
double VtSession::CpuSeconds() const { return child_ ? child_->CpuSeconds() : 0; }

bool VtSession::LineMode() const { return child_ && child_->LineMode(); }

}  // namespace tvx::e2e
