#pragma once
// A program started in a pseudo-terminal of its own: the test harness and
// the benchmarks drive the real program through it as a terminal would.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvx::term {

class PtyChild {
 public:
  struct Options {
    std::vector<std::string> argv;                         // argv[0] is the program path
    std::vector<std::pair<std::string, std::string>> env;  // set in the child
    std::vector<std::string> unsetEnv;                     // removed in the child
    std::string workdir;                                   // empty: the current one
    int rows = 25;
    int cols = 80;
    // The program starts with the hang-up signal blocked, as one outside
    // the terminal's foreground process group never gets it.
    bool blockHangupSignal = false;
  };
  enum class Signal { Hangup, Interrupt, Terminate, Kill, Window };

  // nullptr with a message when the pseudo-terminal or the process cannot be made.
  static std::unique_ptr<PtyChild> Start(const Options& options, std::string& error);
  // Ends the program (SIGTERM, then SIGKILL) if it still runs.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // What the program wrote, waiting up to timeoutMs for the first byte.
  std::string Read(int timeoutMs);
  void Write(std::string_view bytes);
  // Sets the terminal size; the program gets SIGWINCH.
  void Resize(int rows, int cols);
  void Send(Signal signal);
  // Closes this end of the pseudo-terminal, as a terminal window that is
  // closed does: the program's reads see the hang-up.
  void CloseTerminal();
  // True once the program ended; exitCode is its status, or 128 + signal.
  bool Exited(int& exitCode);
  // The terminal is in line mode with echo (as a shell expects it), not raw.
  bool LineMode() const;
  // Processor time (user + system) the program has used so far, in seconds
  // (once it ended: all it used).
  double CpuSeconds() const;
  int Pid() const { return pid_; }

 private:
  PtyChild(int master, int pid) : master_(master), pid_(pid) {}
  int master_;
  int pid_;
  bool exited_ = false;
  int exitCode_ = 0;
  double cpuAtExit_ = 0;
};

}  // namespace tvx::term
