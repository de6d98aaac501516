// What a message box offers the user, and whether it keeps calling for
// attention while it waits.
#pragma once

namespace tvx {

// What a window answers: OK, YES or Enter; CANCEL, NO or Esc (the key
// codes of Enter and Esc).
inline constexpr int kAnswerOk = 13, kAnswerCancel = 27;

enum class MessageButtons {
  Ok,                 // one OK button
  OkCancel,           // CANCEL chimes
  OkCancelPlainTone,  // CANCEL sounds the plain tone, as OK does (the printer error box)
  YesNo,              // NO sounds the plain tone
};

struct MessageKind {
  // Implicit: a set of buttons alone is a kind that does not beep.
  constexpr MessageKind(MessageButtons b, bool repeat = false) : buttons(b), repeatBeep(repeat) {}
  MessageButtons buttons;
  bool repeatBeep;  // a warning beep at once and every 15 s until answered
};

// A box that beeps until it is answered.
constexpr MessageKind Repeating(MessageButtons buttons) { return {buttons, true}; }

}  // namespace tvx
