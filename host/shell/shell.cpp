/*
 * Runs the user's shell in a child process on the same terminal and waits for it to end. The
 * parent ignores the interrupt and quit signals before the fork, learns through a pipe whether
 * exec worked, and restores both signals at the end. The result is the shell's exit status, or -1
 * when a failed start is detected.
 */
#include "host/shell/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tvx::host {
namespace {

void WriteAll(int fd, const std::string& text) {
  // write may take only part of the text or be interrupted; any other failure drops the rest
  // silently.
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string CommandInterpreterPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

int RunCommandInterpreter(const std::string& banner) {
  WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[H\x1b[2J\x1b[1;97;40m" + banner + "\x1b[0m\r\n");
  const std::string path = CommandInterpreterPath();

  // While the shell runs, Ctrl+C and Ctrl+\ are meant for it, not for us.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  // A close-on-exec pipe tells a failed exec apart from a shell that ends
  // with any status of its own.
  int failPipe[2] = {-1, -1};
  if (::pipe2(failPipe, O_CLOEXEC) != 0) failPipe[0] = failPipe[1] = -1;
  int status = -1;
  pid_t child = ::fork();
  if (child == 0) {
    // Ignored signals stay ignored across exec, so the shell needs the old handling back first.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    const char* argv[] = {path.c_str(), nullptr};
    ::execv(path.c_str(), const_cast<char* const*>(argv));
    std::string message = "Cannot start " + path + ": " + std::strerror(errno) + "\r\n";
    WriteAll(STDERR_FILENO, message);
    if (failPipe[1] >= 0) WriteAll(failPipe[1], "x");
    ::_exit(127);
  }
  // With this copy open, the read below would never see the end of the pipe after a successful
  // exec.
  if (failPipe[1] >= 0) ::close(failPipe[1]);
  if (child > 0) {
    char failed = 0;
    bool execFailed = false;
    if (failPipe[0] >= 0) {
      ssize_t n;
      do {
        n = ::read(failPipe[0], &failed, 1);
      } while (n < 0 && errno == EINTR);
      execFailed = n == 1;
    }
    int raw = 0;
    pid_t r;
    do {
      r = ::waitpid(child, &raw, 0);
    } while (r < 0 && errno == EINTR);
    // A shell killed by SIGKILL (9) gives 128 + 9 = 137. If the pipe could not be made, a failed
    // exec shows as 127.
    if (r == child && !execFailed) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  } else {
    WriteAll(STDERR_FILENO, std::string("Cannot start a shell: ") + std::strerror(errno) + "\r\n");
  }
  if (failPipe[0] >= 0) ::close(failPipe[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return status;
}

}  // namespace tvx::host
