#pragma once
// A virtual X display for window tests on machines without one. When DISPLAY
// is already set the session does nothing; otherwise it starts Xvfb, points
// DISPLAY at it and stops it again when the session ends.
//
// Xvfb picks a free display itself and writes its number to a pipe once it
// accepts connections (-displayfd), so the session waits for exactly that,
// however slow a busy machine is, and parallel suites never race for a number.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

class XvfbSession {
 public:
  XvfbSession() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      ready_ = true;
      return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
      missing_ = true;
      reason_ = "Xvfb is not installed";
      return;
    }
    Start();
    if (!ready_ && reason_.empty()) reason_ = "Xvfb did not start";
  }
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;
  ~XvfbSession() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
  }

  bool ready() const { return ready_; }
  /// No display and no Xvfb: the window suites skip. An Xvfb that is there
  /// but fails to start is a failure, never a quiet skip.
  bool missing() const { return missing_; }
  const std::string& reason() const { return reason_; }

 private:
  void Start() {
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);  // made before fork: the child only execs
    const pid_t pid = fork();
    if (pid < 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    if (pid == 0) {
      close(ready[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // Blocks until the server is up (it writes "N\n") or gone (end of file).
    std::string number;
    char c = 0;
    for (;;) {
      const ssize_t got = read(ready[0], &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (c != '\n' || number.empty()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return;
    }
    pid_ = pid;
    ready_ = true;
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  pid_t pid_ = -1;
  bool ready_ = false;
  bool missing_ = false;
  std::string reason_;
};
