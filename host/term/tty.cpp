/*
 * Puts the process's terminal into raw mode, moves bytes to and from it, and gives it back on
 * normal exit, std::terminate or a caught signal. What the signal handlers need sits in a global
 * guard, which Open fills before it installs them; RestoreNow is the way back they share with
 * LeaveRaw. Window-size and continue signals only put a byte in a pipe, which Read polls beside
 * the terminal and turns into flags for TakeResize and TakeContinue. Once a read or write finds
 * the terminal gone, Write sends nothing more.
 */
#include "host/term/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tvx::term {
namespace {

// Signal handlers can reach no object, so the little they need to put the
// terminal back lives here, for the one terminal a process has.
struct Guard {
  int fd = -1;
  // Set by EnterRaw and cleared by RestoreNow, so a second restore, such as the atexit one after
  // LeaveRaw, does nothing.
  bool raw = false;
  termios saved{};
  char restore[512] = {};
  size_t restoreLen = 0;
  int pipe[2] = {-1, -1};
  bool gone = false;  // the terminal hung up: restore its modes, write nothing
};
Guard guard;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Async-signal-safe: write() and tcsetattr() only.
void RestoreNow() {
  if (guard.fd < 0 || !guard.raw) return;
  size_t done = 0;
  while (!guard.gone && done < guard.restoreLen) {
    ssize_t n = write(guard.fd, guard.restore + done, guard.restoreLen - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // The flush drops input not yet read, so keys typed for this program do not reach the shell.
  tcsetattr(guard.fd, TCSAFLUSH, &guard.saved);
  guard.raw = false;
}

void OnFatal(int sig) {
  int saved = errno;
  RestoreNow();
  signal(sig, SIG_DFL);
  // The signal is blocked while its own handler runs, so this raise stays pending and takes the
  // default action once the handler returns.
  raise(sig);
  errno = saved;
}

void OnStop(int) {
  // Stopped from outside: give the terminal back first; SIGCONT takes it again.
  int saved = errno;
  RestoreNow();
  raise(SIGSTOP);
  errno = saved;
}

void OnNotice(int sig) {
  int saved = errno;
  char c = sig == SIGWINCH ? 'W' : 'C';
  if (guard.pipe[1] >= 0) (void)!write(guard.pipe[1], &c, 1);
  errno = saved;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

std::unique_ptr<Tty> Tty::Open(std::string& error) {
  if (guard.fd >= 0) {
    error = "the terminal is already open";
    return nullptr;
  }
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  bool owns = fd >= 0;
  // Standard input is only borrowed: owns stays false, so neither the error paths nor the
  // destructor close it.
  if (fd < 0 && isatty(STDIN_FILENO)) fd = STDIN_FILENO;
  if (fd < 0 || !isatty(fd)) {
    if (owns) close(fd);
    error = "Tarvenix needs a terminal to run in.";
    return nullptr;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    if (owns) close(fd);
    error = std::string("cannot read the terminal modes: ") + std::strerror(errno);
    return nullptr;
  }
  if (pipe2(guard.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (owns) close(fd);
    error = std::string("cannot set up signal handling: ") + std::strerror(errno);
    return nullptr;
  }
  guard.fd = fd;
  guard.saved = t;
  for (int sig : kFatalSignals) Install(sig, OnFatal);
  Install(SIGTSTP, OnStop);
  Install(SIGWINCH, OnNotice);
  Install(SIGCONT, OnNotice);
  static bool hooks = false;
  // atexit handlers cannot be taken back, so a later Open must not add another; with no terminal
  // open RestoreNow returns at once.
  if (!hooks) {
    hooks = true;
    std::atexit(RestoreNow);
    std::set_terminate([] {
      RestoreNow();
      std::abort();
    });
  }
  return std::unique_ptr<Tty>(new Tty(fd, owns));
}

Tty::Tty(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd) {}

Tty::~Tty() {
  LeaveRaw();
  for (int sig : kFatalSignals) signal(sig, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  // The handlers are off by now, so OnNotice cannot write to a closed or reused descriptor.
  close(guard.pipe[0]);
  close(guard.pipe[1]);
  guard.pipe[0] = guard.pipe[1] = -1;
  guard.fd = -1;
  guard.gone = false;
  if (ownsFd_) close(fd_);
}

void Tty::EnterRaw() {
  // Starts from the saved modes, not the current ones, so taking the terminal again after a stop
  // gives the same result.
  termios t = guard.saved;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSAFLUSH, &t);
  guard.raw = true;
}

void Tty::LeaveRaw() { RestoreNow(); }

void Tty::SetRestoreSequence(std::string_view bytes) {
  // Blocked signals while the buffer changes, so a handler never sees half of it.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  guard.restoreLen = std::min(bytes.size(), sizeof(guard.restore));
  std::memcpy(guard.restore, bytes.data(), guard.restoreLen);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Tty::Write(std::string_view bytes) {
  size_t done = 0;
  while (!hungUp_ && done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The terminal's queue is full: wait up to 100 ms for room, then try the rest again.
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      hungUp_ = guard.gone = true;  // nothing more to show
    }
  }
}

std::string Tty::Read(int timeoutMs) {
  // A hung-up terminal polls as ready at once: leaving it out of the poll
  // keeps a waiting caller from spinning.
  pollfd fds[2] = {{hungUp_ ? -1 : fd_, POLLIN, 0}, {guard.pipe[0], POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  std::string out;
  // A signal that interrupts poll also ends here with an empty result; the byte its handler wrote
  // waits in the pipe for the next call.
  if (n <= 0) return out;
  if (fds[1].revents & POLLIN) {
    char sig[16];
    ssize_t k;
    while ((k = read(guard.pipe[0], sig, sizeof sig)) > 0)
      for (ssize_t i = 0; i < k; ++i) (sig[i] == 'W' ? resize_ : cont_) = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    char buf[4096];
    ssize_t k = read(fd_, buf, sizeof buf);
    if (k > 0)
      out.assign(buf, static_cast<size_t>(k));
    else if (k == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
      hungUp_ = guard.gone = true;  // end of file or EIO: the terminal went away
  }
  return out;
}

void Tty::EndAfterHangUp() {
  // Set first, so RestoreNow resets the modes but writes nothing to the dead terminal.
  guard.gone = true;
  RestoreNow();
  signal(SIGHUP, SIG_DFL);
  sigset_t hup;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hup, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);  // not reached: the signal ends the process
}

bool Tty::TakeResize() {
  bool r = resize_;
  resize_ = false;
  return r;
}

bool Tty::TakeContinue() {
  bool c = cont_;
  cont_ = false;
  return c;
}

TermSize Tty::Size() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {25, 80};
  return {ws.ws_row, ws.ws_col};
}

std::optional<ModifierState> Tty::ConsoleShiftState() const {
  // The ioctl reads the request from this byte and writes the modifier bits back into it: a result
  // of 12 has bits 2 and 3 set, so Ctrl and Alt are both held. It fails where the terminal is not
  // a Linux console, which gives nullopt.
  char arg = 6;  // TIOCL_GETSHIFTSTATE
  if (ioctl(fd_, TIOCLINUX, &arg) != 0) return std::nullopt;
  ModifierState m;
  m.known = true;
  m.ctrl = (arg & (1 << 2)) != 0;  // KG_CTRL
  m.alt = (arg & (1 << 3)) != 0;   // KG_ALT
  return m;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tvx::term
