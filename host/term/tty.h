#pragma once
// The controlling terminal in raw mode, and the process-wide guard that puts
// it back (modes, cursor, screen) on exit, on SIGTERM, SIGHUP, SIGINT and
// SIGQUIT, and on a fatal signal or an uncaught exception. A terminal that
// went away (end of file, POLLHUP, EIO) is noted as hung up, whether or not
// the hang-up signal reached the program; nothing is written to it then.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/console.h"

namespace tvx::term {

struct TermSize {
  int rows = 0;
  int cols = 0;
};

class Tty {
 public:
  // Opens /dev/tty (or the standard input when that is the terminal) and
  // installs the signal guard; nullptr with a message when there is none.
  static std::unique_ptr<Tty> Open(std::string& error);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Raw mode: no echo, no line editing, no signals from keys (Ctrl+C and
  // Ctrl+Z are keys of the program), 8-bit input.
  void EnterRaw();
  // The terminal modes as they were when the program started.
  void LeaveRaw();

  // Bytes that undo the screen modes the program set; written by LeaveRaw
  // and by the signal guard before the process ends.
  void SetRestoreSequence(std::string_view bytes);

  void Write(std::string_view bytes);
  // Waits up to timeoutMs (0: only looks) for input bytes or a signal;
  // returns the bytes read (possibly none). Once the terminal hung up it
  // is no longer read: the call only waits.
  std::string Read(int timeoutMs);

  // The terminal went away (its window closed, the connection dropped).
  bool HungUp() const { return hungUp_; }
  // Ends the process as the hang-up signal does, without a byte to the
  // dead terminal.
  [[noreturn]] static void EndAfterHangUp();

  // Signals noted since the last call.
  bool TakeResize();
  bool TakeContinue();

  TermSize Size() const;
  // Alt and Ctrl from the Linux console's shift state; nullopt elsewhere.
  std::optional<ModifierState> ConsoleShiftState() const;

 private:
  Tty(int fd, bool ownsFd);
  int fd_;
  bool ownsFd_;
  bool resize_ = false;
  bool cont_ = false;
  bool hungUp_ = false;
};

// Whether the standard error stream goes to a terminal (progress display).
bool StandardErrorIsTerminal();

}  // namespace tvx::term
