#pragma once
// A virtual X display for window tests on machines without one. When DISPLAY
// is already set the session does nothing; otherwise it starts Xvfb (on :99,
// or the first free display if that one is taken), points DISPLAY at it and
// stops it again when the session ends.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

class XvfbSession {
 public:
  XvfbSession() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      ready_ = true;
      return;
    }
    if (!XvfbInstalled()) {
      reason_ = "Xvfb is not installed";
      return;
    }
    for (int display = 99; display < 120 && !ready_; ++display) {
      if (access(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), F_OK) == 0) continue;  // taken
      Start(display);
    }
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
  const std::string& reason() const { return reason_; }

 private:
  static bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0; }

  static pid_t LockOwner(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
  }

  void Start(int display) {
    const std::string name = ":" + std::to_string(display);
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // The server is up once its socket appears and the display's lock names
    // our process (another suite may have raced us to the same number).
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
    for (int i = 0; i < 100; ++i) {
      if (access(socket.c_str(), F_OK) == 0 && LockOwner(lock) == pid) {
        pid_ = pid;
        ready_ = true;
        setenv("DISPLAY", name.c_str(), 1);
        return;
      }
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;  // it gave up (display in use)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  pid_t pid_ = -1;
  bool ready_ = false;
  std::string reason_;
};
