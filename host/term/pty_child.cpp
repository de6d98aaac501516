/*
 * Runs a program on a pseudo-terminal of its own and keeps the master side to exchange bytes with
 * it. Start forks and executes; Read and Write then work on the non-blocking master, with poll
 * doing the waiting. Exited collects the child's end and stores its status and CPU time, which
 * later calls reuse. Once the terminal is closed, master_ is -1 and the input and output methods
 * do no transfer.
 */
#include "host/term/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tvx::term {

std::unique_ptr<PtyChild> PtyChild::Start(const Options& options, std::string& error) {
  if (options.argv.empty()) {
    error = "no program given";
    return nullptr;
  }
  // Everything the child needs is prepared before fork.
  std::vector<char*> argv;
  // The pointers refer to the strings in options, which stay alive until the exec; execvp needs
  // the null pointer at the end.
  for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
    // A blocked signal stays blocked across exec, so the program starts with SIGHUP held back.
    if (options.blockHangupSignal) {
      sigset_t hup;
      sigemptyset(&hup);
      sigaddset(&hup, SIGHUP);
      sigprocmask(SIG_BLOCK, &hup, nullptr);
    }
    for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    // A failure in the child reaches the caller as an exit status, not through error: 126 for the
    // directory, 127 for the program. _exit skips the exit handlers and buffers copied from the
    // parent.
    if (!options.workdir.empty() && chdir(options.workdir.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Read drains until EAGAIN, so a blocking master would hang it. Close-on-exec keeps programs
  // started later from holding this terminal open.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<PtyChild>(new PtyChild(master, pid));
}

PtyChild::~PtyChild() {
  int code;
  if (!Exited(code)) {
    kill(pid_, SIGTERM);
    // Keep reading so the program's last output cannot block it.
    for (int i = 0; i < 100 && !Exited(code); ++i) Read(10);
    // After up to 100 rounds, with waits of at most 10 ms each, the program is killed; the
    // blocking waitpid then leaves no zombie.
    if (!Exited(code)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (master_ >= 0) close(master_);
}

void PtyChild::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

std::string PtyChild::Read(int timeoutMs) {
  std::string out;
  if (master_ < 0) {
    poll(nullptr, 0, timeoutMs);  // nothing can come; the wait still passes
    return out;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return out;
  char buf[8192];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0)
      out.append(buf, static_cast<size_t>(n));
    else
      break;  // EAGAIN: all read; EIO: the program closed the terminal
  }
  return out;
}

void PtyChild::Write(std::string_view bytes) {
  if (master_ < 0) return;
  size_t done = 0;
  // The limit on tries keeps a program that does not read from blocking the caller for good: 1000
  // waits of 10 ms are about 10 seconds, after which the rest is dropped.
  for (int tries = 0; done < bytes.size() && tries < 1000; ++tries) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
}

void PtyChild::Resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void PtyChild::Send(Signal signal) {
  int sig = SIGTERM;
  switch (signal) {
    case Signal::Hangup:
      sig = SIGHUP;
      break;
    case Signal::Interrupt:
      sig = SIGINT;
      break;
    case Signal::Terminate:
      sig = SIGTERM;
      break;
    case Signal::Kill:
      sig = SIGKILL;
      break;
    case Signal::Window:
      sig = SIGWINCH;
      break;
  }
  kill(pid_, sig);
}

bool PtyChild::Exited(int& exitCode) {
  // A child can be collected just once, so the result is kept. Death by a signal becomes 128 plus
  // its number: SIGKILL (9) gives 137.
  if (!exited_) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      exited_ = true;
      cpuAtExit_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  exitCode = exitCode_;
  return exited_;
}

bool PtyChild::LineMode() const {
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;  // the master reports the terminal's modes
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

double PtyChild::CpuSeconds() const {
  // A collected process has no /proc entry any more, so the time saved by Exited stands in.
  if (exited_) return cpuAtExit_;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');  // the command name may hold blanks
  if (close == std::string::npos) return 0;
  // Skipping the parenthesis and the blank leaves field 3 first, hence the count from 3. With 100
  // ticks a second, 150 user and 50 system ticks give 2.0 seconds.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace tvx::term
