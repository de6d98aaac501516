#pragma once
// The lines a shell command reads from its standard input: answers to its
// prompts, and, while it waits on something else (a spooler job), a line,
// the end of a terminal's input or Ctrl+C that may ask it to stop.
#include <deque>
#include <string>

namespace tvx::term {

class InputLines {
 public:
  InputLines();
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

  // The next line without its end; false at the end of input.
  bool ReadLine(std::string& line);

  enum class Event { None, Line, EndOfInput, Interrupt };
  // Waits at most timeoutMs for a line (taken from the input), the end of
  // input or SIGINT while an InterruptWatch is alive. The end of a file or
  // pipe is not an event: a script that said all it will say has not asked
  // to stop; a terminal's (Ctrl+D) is, once.
  Event Wait(int timeoutMs, std::string& line);
  // A line Wait took that was not meant for the wait: ReadLine gives it
  // next (a script's answers stay in order).
  void PutBack(std::string line) { putBack_.push_back(std::move(line)); }
  // Whether the input is a terminal, where the user types as he reads.
  bool Terminal() const { return terminal_; }

 private:
  // At most one read, after waiting up to timeoutMs (-1: as long as it
  // takes) for input; false once the input ended.
  bool Fill(int timeoutMs, bool& interrupted);
  bool TakeLine(std::string& line);

  std::string buffer_;
  std::deque<std::string> putBack_;
  bool ended_ = false;
  bool endReported_ = false;
  bool terminal_ = false;
};

// While alive, SIGINT (Ctrl+C) is noted instead of ending the process, so
// that the caller can undo what it would leave behind (a spooler job)
// before it exits.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  static bool Interrupted();
};

}  // namespace tvx::term
