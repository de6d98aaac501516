/*
 * Cuts standard input into lines through one buffer: Fill does at most one poll and read, and
 * TakeLine removes the next finished line. ReadLine repeats the two until a line or the end comes,
 * while Wait tries once within its timeout. The signal handler just sets a flag, which Wait tests
 * before and after filling. Lines put back go to ReadLine; Wait does not look at them.
 */
#include "host/term/input_lines.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tvx::term {
namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous {};

void NoteInterrupt(int) { interrupted = 1; }

}  // namespace

InputLines::InputLines() : terminal_(isatty(STDIN_FILENO) == 1) {}

bool InputLines::TakeLine(std::string& line) {
  const size_t end = buffer_.find('\n');
  // An unfinished rest counts as a line once the input has ended: "a\nb" and then the end gives
  // "a", then "b".
  if (end == std::string::npos && !(ended_ && !buffer_.empty())) return false;
  line = buffer_.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 1);
  return true;
}

bool InputLines::Fill(int timeoutMs, bool& wasInterrupted) {
  wasInterrupted = false;
  if (ended_) return false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&p, 1, timeoutMs);
  if (ready < 0) {
    wasInterrupted = errno == EINTR;
    return true;
  }
  if (ready == 0) return true;
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0) {
    wasInterrupted = errno == EINTR;
    if (errno != EINTR && errno != EAGAIN) ended_ = true;
    return !ended_;
  }
  if (n == 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(bytes, static_cast<size_t>(n));
  return true;
}

bool InputLines::ReadLine(std::string& line) {
  if (!putBack_.empty()) {
    line = std::move(putBack_.front());
    putBack_.pop_front();
    return true;
  }
  bool wasInterrupted = false;
  while (!TakeLine(line)) {
    // At the end of input the last line may lack its newline; TakeLine accepts it now that ended_
    // is set.
    if (!Fill(-1, wasInterrupted) && !TakeLine(line)) return false;
  }
  return true;
}

InputLines::Event InputLines::Wait(int timeoutMs, std::string& line) {
  if (InterruptWatch::Interrupted()) return Event::Interrupt;
  if (TakeLine(line)) return Event::Line;
  bool wasInterrupted = false;
  const bool open = Fill(timeoutMs, wasInterrupted);
  if (InterruptWatch::Interrupted()) return Event::Interrupt;
  if (TakeLine(line)) return Event::Line;
  if (!open && terminal_ && !endReported_) {
    endReported_ = true;
    return Event::EndOfInput;
  }
  // A pipe that ended returns at once: keep to the caller's pace.
  if (!open) poll(nullptr, 0, timeoutMs);
  return Event::None;
}

InterruptWatch::InterruptWatch() {
  // Cleared before the handler goes in, so an old Ctrl+C does not count and a new one is not lost.
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in poll returns at once
  sigaction(SIGINT, &action, &previous);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &previous, nullptr); }

bool InterruptWatch::Interrupted() { return interrupted != 0; }

}  // namespace tvx::term
