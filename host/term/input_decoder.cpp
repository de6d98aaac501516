#include "host/term/input_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "ui/cp437.h"

namespace tvx::term {
namespace {

constexpr char kEsc = '\x1b';
// Modifier bits of the xterm and kitty "1 + bits" parameter.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
// A sequence longer than this is junk, not a key.
constexpr size_t kMaxSequence = 96;

enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };
// The number of F11 in its "ESC [ n ~" sequence (F12 is the next).
constexpr int kF11Tilde = 23;

// Scan codes: plain (also with Shift), Ctrl, Alt.
struct NamedCodes {
  int plain, ctrl, alt;
};
constexpr std::array<NamedCodes, 10> kNavCodes = {{
    {kScanUp, kScanCtrlUp, kScanAltUp},
    {kScanDown, kScanCtrlDown, kScanAltDown},
    {kScanLeft, kScanCtrlLeft, kScanAltLeft},
    {kScanRight, kScanCtrlRight, kScanAltRight},
    {kScanHome, kScanCtrlHome, kScanAltHome},
    {kScanEnd, kScanCtrlEnd, kScanAltEnd},
    {kScanPgUp, kScanCtrlPgUp, kScanAltPgUp},
    {kScanPgDn, kScanCtrlPgDn, kScanAltPgDn},
    {kScanIns, kScanCtrlIns, kScanAltIns},
    {kScanDel, kScanCtrlDel, kScanAltDel},
}};

InputEvent KeyEvent(std::string key, int mods) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = std::move(key);
  e.alt = (mods & kAlt) != 0;
  e.ctrl = (mods & kCtrl) != 0;
  return e;
}

// F1..F12 are Named::F1 + 0..11.
InputEvent NamedKey(int named, int mods) {
  int code;
  if (named < static_cast<int>(Named::F1)) {
    const NamedCodes& c = kNavCodes[static_cast<size_t>(named)];
    code = (mods & kAlt) ? c.alt : (mods & kCtrl) ? c.ctrl : c.plain;
  } else {
    int f = named - static_cast<int>(Named::F1);  // 0-based
    if (f < 10)
      code = ((mods & kAlt) ? kScanAltF1 : (mods & kCtrl) ? kScanCtrlF1 : (mods & kShift) ? kScanShiftF1 : kScanF1) + f;
    else
      code = ((mods & kAlt)     ? kScanAltF11
              : (mods & kCtrl)  ? kScanCtrlF11
              : (mods & kShift) ? kScanShiftF11
                                : kScanF11) +
             (f - 10);
  }
  return KeyEvent(ExtendedKey(code), mods);
}

// The Alt form of a decoded key: a named key's scan code is derived again
// from its plain one, any other key just gets the flag.
InputEvent WithAlt(InputEvent e) {
  if (e.key.size() == 2 && e.key[0] == '\0') {
    for (int n = 0; n < static_cast<int>(Named::F1) + 12; ++n) {
      if (NamedKey(n, 0).key == e.key) {
        e = NamedKey(n, kAlt);
        break;
      }
    }
  }
  e.alt = true;
  return e;
}

// Alt scan codes of the keys on the main block, by ASCII character.
int AltScanCode(char32_t c) {
  static constexpr std::string_view kMap = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
  if (c >= 'a' && c <= 'z') c -= 32;
  if (c < 128) {
    size_t p = kMap.find(static_cast<char>(c));
    // A letter's place in the map plus one is its key's scan code; with Alt
    // the digit row moves to 120 and up.
    if (c != ' ' && p != std::string_view::npos) return static_cast<int>(p) + (p < 10 ? kScanAlt1 : 1);
  }
  switch (c) {
    case '-':
    case '_':
      return kScanAltMinus;
    case '=':
    case '+':
      return kScanAltEquals;
    case '[':
    case '{':
      return kScanAltOpenBracket;
    case ']':
    case '}':
      return kScanAltCloseBracket;
    case ';':
    case ':':
      return kScanAltSemicolon;
    case '\'':
    case '"':
      return kScanAltQuote;
    case '`':
    case '~':
      return kScanAltBackquote;
    case '\\':
    case '|':
      return kScanAltBackslash;
    case ',':
    case '<':
      return kScanAltComma;
    case '.':
    case '>':
      return kScanAltPeriod;
    case '/':
    case '?':
      return kScanAltSlash;
    default:
      return 0;
  }
}

// An ordinary key (a character, or Enter/Tab/Backspace/Esc by their ASCII
// codes) with modifiers, as a DOS key string.
std::optional<InputEvent> CharKey(char32_t c, int mods) {
  if (mods & kAlt) {
    switch (c) {
      case '\r':
        return KeyEvent(ExtendedKey(kScanAltEnter), mods);
      case '\b':
      case 127:
        return KeyEvent(ExtendedKey(kScanAltBackspace), mods);
      case '\t':
        return KeyEvent(ExtendedKey(kScanAltTab), mods);
      case kKeyEsc:
        return KeyEvent(ExtendedKey(kScanAltEsc), mods);
      default:
        break;
    }
    if (c >= 1 && c <= 26 && c != '\t' && c != '\r' && c != '\b') c += 'a' - 1;  // Ctrl+Alt+letter
    if (int scan = AltScanCode(c)) return KeyEvent(ExtendedKey(scan), mods);
  } else if (mods & kCtrl) {
    if (c >= 'a' && c <= 'z') return KeyEvent(std::string(1, static_cast<char>(c - 'a' + 1)), mods);
    if (c >= 'A' && c <= 'Z') return KeyEvent(std::string(1, static_cast<char>(c - 'A' + 1)), mods);
    switch (c) {
      case '@':
      case ' ':
      case '2':
        return KeyEvent(ExtendedKey(kScanCtrl2), mods);
      case '[':
        return KeyEvent("\x1b", mods);
      case '\\':
        return KeyEvent("\x1c", mods);
      case ']':
        return KeyEvent("\x1d", mods);
      case '^':
      case '6':
        return KeyEvent("\x1e", mods);
      case '_':
      case '-':
        return KeyEvent("\x1f", mods);
      case '\r':
        return KeyEvent("\n", mods);
      case '\b':
      case 127:
        return KeyEvent("\x7f", mods);
      case '\t':
        return KeyEvent(ExtendedKey(kScanCtrlTab), mods);
      default:
        break;
    }
  } else if ((mods & kShift) && c == '\t') {
    return KeyEvent(ExtendedKey(kScanShiftTab), mods);
  }
  if (c == 127) c = '\b';
  int byte = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
  if (byte <= 0) return std::nullopt;
  return KeyEvent(std::string(1, static_cast<char>(byte)), mods);
}

// Numeric parameters of a CSI sequence: fields split by ';', sub-fields by ':'.
struct Params {
  std::vector<std::vector<int>> fields;
  explicit Params(std::string_view text) {
    fields.emplace_back();
    fields.back().push_back(-1);
    for (char ch : text) {
      if (ch == ';') {
        fields.emplace_back();
        fields.back().push_back(-1);
      } else if (ch == ':') {
        fields.back().push_back(-1);
      } else if (ch >= '0' && ch <= '9') {
        int& v = fields.back().back();
        if (v < 0) v = 0;
        if (v < 10000000) v = v * 10 + (ch - '0');
      }
    }
  }
  int Get(size_t field, size_t sub, int fallback) const {
    if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) return fallback;
    return fields[field][sub];
  }
  // The modifier bits of field 1 ("1 + bits"), without lock keys.
  int Mods() const { return std::max(0, Get(1, 0, 1) - 1) & 0x3F; }
  // 1 press, 2 repeat, 3 release.
  int EventType() const { return Get(1, 1, 1); }
};

std::optional<int> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return static_cast<int>(Named::Home);
    case 2:
      return static_cast<int>(Named::Ins);
    case 3:
      return static_cast<int>(Named::Del);
    case 4:
    case 8:
      return static_cast<int>(Named::End);
    case 5:
      return static_cast<int>(Named::PgUp);
    case 6:
      return static_cast<int>(Named::PgDn);
    default:
      break;
  }
  int f1 = static_cast<int>(Named::F1);
  if (n >= 11 && n <= 15) return f1 + (n - 11);
  if (n >= 17 && n <= 21) return f1 + 5 + (n - 17);
  if (n == kF11Tilde || n == kF11Tilde + 1) return f1 + 10 + (n - kF11Tilde);
  return std::nullopt;
}

// F13 to F20 of the Linux console and rxvt, which send them for Shift+F3 to
// Shift+F10 (Shift+F1 and Shift+F2 arrive as F11 and F12 there).
std::optional<int> ShiftedFunctionKey(int n) {
  static constexpr int kCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (kCodes[i] == n) return static_cast<int>(Named::F1) + 2 + static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> LetterKey(char final) {
  switch (final) {
    case 'A':
      return static_cast<int>(Named::Up);
    case 'B':
      return static_cast<int>(Named::Down);
    case 'C':
      return static_cast<int>(Named::Right);
    case 'D':
      return static_cast<int>(Named::Left);
    case 'H':
      return static_cast<int>(Named::Home);
    case 'F':
      return static_cast<int>(Named::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<int>(Named::F1) + (final - 'P');
    default:
      return std::nullopt;
  }
}

// Kitty's private-use codes for keypad and modifier keys.
constexpr int kKittyKp0 = 57399, kKittyKpBegin = 57427;
constexpr int kKittyLeftCtrl = 57442, kKittyLeftAlt = 57443, kKittyRightCtrl = 57448, kKittyRightAlt = 57449;

}  // namespace

void InputDecoder::Feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  buf_.append(bytes);
  lastByte_ = now;
}

std::optional<InputEvent> InputDecoder::Next(double now) {
  bool settle = now - lastByte_ >= kEscapeTimeout - 1e-9;  // no rounding may keep an Esc waiting
  while (!buf_.empty()) {
    InputEvent e;
    Step s = ParseOne(settle, e);
    if (s == Step::Event) {
      NoteKey(e);
      return e;
    }
    if (s == Step::Partial) break;
  }
  return std::nullopt;
}

double InputDecoder::SettleIn(double now) const {
  if (buf_.empty()) return -1;
  return std::max(0.0, lastByte_ + kEscapeTimeout - now);
}

ModifierState InputDecoder::Modifiers() const {
  ModifierState m;
  m.known = kittyAnswered_;
  m.alt = altHeld_;
  m.ctrl = ctrlHeld_;
  return m;
}

bool InputDecoder::TakeAltTap() {
  bool tap = altTap_;
  altTap_ = false;
  return tap;
}

void InputDecoder::NoteKey(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Key && altHeld_) altCombined_ = true;
}

InputDecoder::Step InputDecoder::ParseOne(bool settle, InputEvent& out) {
  auto b = static_cast<uint8_t>(buf_[0]);
  size_t used = 1;
  Step step = Step::Dropped;
  if (b == 0x1B) {
    step = ParseEscape(settle, out, used);
  } else if (b < 0x80) {
    switch (b) {
      case 0x00:
        out = KeyEvent(ExtendedKey(kScanCtrl2), kCtrl);
        break;
      case 0x7F:
        out = KeyEvent("\b", 0);
        break;
      case 0x08:
        out = KeyEvent("\b", kCtrl);
        break;
      case 0x09:
      case 0x0D:
        out = KeyEvent(std::string(1, static_cast<char>(b)), 0);
        break;
      default:
        out = KeyEvent(std::string(1, static_cast<char>(b)), b < 32 ? kCtrl : 0);
        break;
    }
    step = Step::Event;
  } else {
    // UTF-8: the typed character in CP437, or nothing if the code page lacks it.
    Utf8Char c = DecodeUtf8(buf_);
    if (c.status == Utf8Char::Status::Incomplete && !settle) return Step::Partial;
    used = c.length;
    if (c.status == Utf8Char::Status::Ok) {
      if (auto e = CharKey(c.codePoint, 0)) {
        out = *e;
        step = Step::Event;
      }
    }
  }
  if (step != Step::Partial) buf_.erase(0, used);
  return step;
}

// ESC at the start of the buffer: a lone Esc, a CSI or SS3 sequence, ESC ESC
// (Alt with a sequence, or Esc), or a key with Alt. `used` counts from the
// start of the buffer in every step.
InputDecoder::Step InputDecoder::ParseEscape(bool settle, InputEvent& out, size_t& used) {
  if (buf_.size() == 1) {
    if (!settle) return Step::Partial;
    out = KeyEvent("\x1b", 0);
    return Step::Event;
  }
  switch (buf_[1]) {
    case '[':
      return ParseCsi(2, settle, out, used);
    case 'O':
      return ParseSs3(2, settle, out, used);
    case kEsc:
      return ParseDoubleEscape(settle, out, used);
    default:
      return ParseAltKey(settle, out, used);
  }
}

// SS3 from `start` on: F1-F4, arrows and keypad keys of the application keypad mode.
InputDecoder::Step InputDecoder::ParseSs3(size_t start, bool settle, InputEvent& out, size_t& used) {
  if (buf_.size() == start) {
    if (!settle) return Step::Partial;
    used = start;
    out = KeyEvent(ExtendedKey(kScanAltO), kAlt);
    return Step::Event;
  }
  size_t i = start;
  while (i < buf_.size() && buf_[i] >= '0' && buf_[i] <= '9' && i - start < 4) ++i;
  if (i == buf_.size()) {
    if (!settle) return Step::Partial;
    used = i;
    return Step::Dropped;
  }
  used = i + 1;
  int mods = i > start ? std::max(0, std::stoi(buf_.substr(start, i - start)) - 1) : 0;
  char final = buf_[i];
  if (auto k = LetterKey(final)) {
    out = NamedKey(*k, mods);
    return Step::Event;
  }
  if (final == 'M') {
    out = KeyEvent("\r", mods);
    return Step::Event;
  }
  return Step::Dropped;
}

// ESC ESC [ ... and ESC ESC O ...: Alt with a sequence (rxvt); otherwise a plain Esc first.
InputDecoder::Step InputDecoder::ParseDoubleEscape(bool settle, InputEvent& out, size_t& used) {
  if (buf_.size() >= 3 && (buf_[2] == '[' || buf_[2] == 'O')) {
    Step s = buf_[2] == '[' ? ParseCsi(3, settle, out, used) : ParseSs3(3, settle, out, used);
    if (s == Step::Event) out = WithAlt(out);
    return s;
  }
  if (buf_.size() == 2 && !settle) return Step::Partial;
  out = KeyEvent("\x1b", 0);
  return Step::Event;
}

// ESC and a key: that key with Alt. ESC Tab is the Linux console's
// Shift+Tab (window managers keep Alt+Tab for themselves).
InputDecoder::Step InputDecoder::ParseAltKey(bool settle, InputEvent& out, size_t& used) {
  if (buf_[1] == '\t') {
    used = 2;
    out = KeyEvent(ExtendedKey(kScanShiftTab), kShift);
    return Step::Event;
  }
  Utf8Char c = DecodeUtf8(std::string_view(buf_).substr(1));
  if (c.status == Utf8Char::Status::Incomplete && !settle) return Step::Partial;
  used = 1 + c.length;
  if (c.status != Utf8Char::Status::Ok) return Step::Dropped;
  char32_t cp = c.codePoint;
  int mods = kAlt | ((cp >= 1 && cp <= 26 && cp != '\t' && cp != '\r' && cp != '\b') ? kCtrl : 0);
  if (auto e = CharKey(cp, mods)) {
    out = *e;
    return Step::Event;
  }
  return Step::Dropped;
}

InputDecoder::Step InputDecoder::ParseCsi(size_t start, bool settle, InputEvent& out, size_t& used) {
  if (buf_.size() > start && buf_[start] == 'M') {
    // X10 mouse report (terminals without SGR reports): three bytes, each + 32.
    if (buf_.size() < start + 4) {
      if (!settle) return Step::Partial;
      used = buf_.size();
      return Step::Dropped;
    }
    used = start + 4;
    int code = static_cast<uint8_t>(buf_[start + 1]) - 32;
    int col = static_cast<uint8_t>(buf_[start + 2]) - 32;
    int row = static_cast<uint8_t>(buf_[start + 3]) - 32;
    std::string sgr = std::to_string(std::max(0, code)) + ";" + std::to_string(col) + ";" + std::to_string(row);
    return MouseReport(sgr, (code & 3) == 3 && !(code & 64), out) ? Step::Event : Step::Dropped;
  }
  if (buf_.size() > start && buf_[start] == '[') {
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    if (buf_.size() == start + 1) {
      if (!settle) return Step::Partial;
      used = buf_.size();
      return Step::Dropped;
    }
    used = start + 2;
    const char final = buf_[start + 1];
    if (final < 'A' || final > 'E') return Step::Dropped;
    out = NamedKey(static_cast<int>(Named::F1) + (final - 'A'), 0);
    return Step::Event;
  }
  size_t i = start;
  while (i < buf_.size()) {
    auto c = static_cast<uint8_t>(buf_[i]);
    if (c >= 0x40 && c <= 0x7E) break;  // final byte
    // rxvt ends a shifted key with "$" (ESC [ 23 $): a final there.
    if (c == '$' && i > start && std::isdigit(static_cast<uint8_t>(buf_[start])) &&
        std::isdigit(static_cast<uint8_t>(buf_[i - 1])))
      break;
    if (c < 0x20 || c > 0x3F || i - start > kMaxSequence) {  // not a CSI after all
      used = i;
      return Step::Dropped;
    }
    ++i;
  }
  if (i == buf_.size()) {
    if (!settle) return Step::Partial;
    used = buf_.size();
    if (buf_.size() == start) {  // a lone "ESC [" is Alt+[
      out = KeyEvent(ExtendedKey(kScanAltOpenBracket), kAlt);
      return Step::Event;
    }
    return Step::Dropped;
  }
  used = i + 1;
  std::string_view params(buf_.data() + start, i - start);
  char prefix = 0;
  if (!params.empty() && (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
    prefix = params[0];
    params.remove_prefix(1);
  }
  return CsiEvent(prefix, params, buf_[i], out) ? Step::Event : Step::Dropped;
}

bool InputDecoder::CsiEvent(char prefix, std::string_view text, char final, InputEvent& out) {
  if (prefix == '<') {
    if (final == 'M' || final == 'm') return MouseReport(text, final == 'm', out);
    return false;
  }
  if (prefix == '?') {
    if (final == 'u') kittyAnswered_ = true;  // answer to the keyboard protocol query
    return false;                             // device attributes and the like
  }
  if (prefix != 0) return false;
  if (final == 'u') return KittyKey(text, out);
  Params p(text);
  if (p.EventType() == 3) return false;  // kitty key release
  int mods = p.Mods();
  // rxvt marks modified keys by the final: "$" Shift, "^" Ctrl, "@" both.
  if (final == '$' || final == '^' || final == '@') {
    mods |= final == '$' ? kShift : final == '^' ? kCtrl : kCtrl | kShift;
    final = '~';
  }
  if (final == '~') {
    int n = p.Get(0, 0, 0);
    // The Linux console and rxvt send ESC [ 23 ~ for Shift+F1 (F11's code);
    // F11 itself has no use here, so without Ctrl or Alt it is Shift+F1.
    if (n == kF11Tilde && (mods & (kCtrl | kAlt)) == 0) {
      out = NamedKey(static_cast<int>(Named::F1), kShift);
      return true;
    }
    if (auto k = ShiftedFunctionKey(n)) {
      out = NamedKey(*k, mods | kShift);
      return true;
    }
    if (n == 27) {  // xterm modifyOtherKeys: CSI 27 ; mods ; code ~
      auto e = CharKey(static_cast<char32_t>(p.Get(2, 0, 0)), mods);
      if (e) out = *e;
      return e.has_value();
    }
    if (auto k = TildeKey(n)) {
      out = NamedKey(*k, mods);
      return true;
    }
    return false;
  }
  if (final == 'Z') {
    out = KeyEvent(ExtendedKey(kScanShiftTab), kShift);
    return true;
  }
  if (auto k = LetterKey(final)) {
    out = NamedKey(*k, mods);
    return true;
  }
  return false;
}

bool InputDecoder::KittyKey(std::string_view text, InputEvent& out) {
  Params p(text);
  int code = p.Get(0, 0, 0);
  int mods = p.Mods();
  int type = p.EventType();
  if (code == kKittyLeftAlt || code == kKittyRightAlt) {
    if (type == 3) {
      if (altHeld_ && !altCombined_) altTap_ = true;
      altHeld_ = false;
    } else if (type == 1) {
      altHeld_ = true;
      altCombined_ = false;
      ++altPresses_;
    }
    return false;
  }
  if (code == kKittyLeftCtrl || code == kKittyRightCtrl) {
    ctrlHeld_ = type != 3;
    return false;
  }
  if (type == 3) return false;
  // Keypad keys report private codes; map them to what they type or move.
  if (code >= kKittyKp0 && code <= kKittyKpBegin) {
    static constexpr std::string_view kKpChars = "0123456789./*-+\r=,";
    size_t k = static_cast<size_t>(code - kKittyKp0);
    if (k < kKpChars.size()) {
      code = static_cast<uint8_t>(kKpChars[k]);
    } else {
      static constexpr std::array<int, 10> kKpNav = {static_cast<int>(Named::Left), static_cast<int>(Named::Right),
                                                     static_cast<int>(Named::Up),   static_cast<int>(Named::Down),
                                                     static_cast<int>(Named::PgUp), static_cast<int>(Named::PgDn),
                                                     static_cast<int>(Named::Home), static_cast<int>(Named::End),
                                                     static_cast<int>(Named::Ins),  static_cast<int>(Named::Del)};
      k -= kKpChars.size();
      if (k >= kKpNav.size()) return false;
      out = NamedKey(kKpNav[k], mods);
      return true;
    }
  }
  if (code >= 57344 && code <= 63743) return false;  // other private-use keys (media, locks, F13+)
  char32_t ch = static_cast<char32_t>(code);
  if (!(mods & (kAlt | kCtrl))) {
    // Prefer the text the key produced (keyboard layout, Shift), then the
    // shifted key, then the base key.
    int typed = p.Get(2, 0, -1);
    int shifted = p.Get(0, 1, -1);
    if (typed > 0)
      ch = static_cast<char32_t>(typed);
    else if ((mods & kShift) && shifted > 0)
      ch = static_cast<char32_t>(shifted);
    else if ((mods & kShift) && ch >= 'a' && ch <= 'z')
      ch -= 32;
  }
  if (ch == kKeyEnter || ch == kKeyTab || ch == kKeyEsc || ch == 127) {
    if (ch == 127) ch = '\b';
  } else if (ch < 32) {
    return false;
  }
  auto e = CharKey(ch, mods);
  if (e) out = *e;
  return e.has_value();
}

bool InputDecoder::MouseReport(std::string_view text, bool release, InputEvent& out) {
  Params p(text);
  int code = p.Get(0, 0, 0);
  int col = std::max(1, p.Get(1, 0, 1));
  int row = std::max(1, p.Get(2, 0, 1));
  if (code & 64) {  // wheel: scrolls like the arrow keys
    if (release || (code & 3) > 1) return false;
    out = NamedKey(static_cast<int>((code & 3) == 0 ? Named::Up : Named::Down), 0);
    return true;
  }
  if (!(code & 32)) {
    static constexpr std::array<int, 4> kBit = {1, 4, 2, 0};  // left, middle, right
    int bit = kBit[static_cast<size_t>(code & 3)];
    if (release)
      mouseButtons_ &= ~bit;
    else
      mouseButtons_ |= bit;
    if ((code & 3) == 3) mouseButtons_ = 0;  // a release without a button number
  }
  out = InputEvent{};
  out.kind = InputEvent::Kind::Mouse;
  out.x = (col - 1) * 8;
  out.y = (row - 1) * 8;
  out.buttons = mouseButtons_;
  out.alt = (code & 8) != 0;
  out.ctrl = (code & 16) != 0;
  return true;
}

}  // namespace tvx::term
