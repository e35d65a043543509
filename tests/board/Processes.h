#pragma once
// Real servers for the board tests, each started in the test's own temporary
// folder on a loopback port and stopped when the test ends: zaz-board,
// redis-server, and a headless Chromium run.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"

/// A program found on PATH or in the usual places, or empty.
inline std::string FindProgram(const std::string& name) {
  std::vector<std::string> dirs{"/usr/bin", "/usr/sbin", "/usr/local/bin", "/bin"};
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    for (size_t start = 0; start <= p.size();) {
      const size_t colon = p.find(':', start);
      dirs.insert(dirs.begin(), p.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  for (const auto& d : dirs)
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return {};
}

/// A child process whose standard output (and error, unless sent to a file)
/// the test reads line by line.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }

  bool Start(const std::vector<std::string>& argv, const std::string& workDir, const std::string& stderrFile = {}) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
      dup2(fds[1], STDOUT_FILENO);
      if (!stderrFile.empty()) {
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, STDERR_FILENO);
      } else {
        dup2(fds[1], STDERR_FILENO);
      }
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
    return true;
  }

  /// Reads until a line containing `fragment` comes (true, the line in
  /// `line`) or the output ends (false): a server that cannot start exits.
  bool WaitForLine(const std::string& fragment, std::string& line) {
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        output_ += line + "\n";
        if (line.find(fragment) != std::string::npos) return true;
      }
      if (out_ < 0) return false;
      char chunk[4096];
      const ssize_t n = ReadSome(chunk, sizeof chunk);
      if (n <= 0) {
        close(out_);
        out_ = -1;
        if (buffer_.empty()) return false;
        buffer_ += '\n';
        continue;
      }
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  /// Everything the process wrote, read until it closes its output.
  std::string ReadToEnd() {
    std::string all = output_ + buffer_;
    char chunk[65536];
    for (ssize_t n; out_ >= 0 && (n = ReadSome(chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<size_t>(n));
    return all;
  }
  /// Waits for the process to end by itself; its exit code, or -1.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Asks the process to end and waits until it has: every server the tests
  /// start ends on SIGTERM.
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
  }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  /// Blocks until the process writes something or closes its output.
  ssize_t ReadSome(char* into, size_t size) {
    for (;;) {
      const ssize_t n = read(out_, into, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string output_;
};

/// A loopback port nobody listens on right now.
inline int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

/// redis-server on a loopback port, keeping nothing on disk.
class RedisServer {
 public:
  explicit RedisServer(const std::string& folder) {
    const std::string exe = FindProgram("redis-server");
    if (exe.empty()) {
      problem_ = "redis-server is not installed (scripts/setup.sh installs it)";
      return;
    }
    exe_ = exe;
    folder_ = folder;
    // A port freed just now may be taken by another suite before redis binds
    // it; then redis exits and the next port is tried.
    for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) {
      const int port = FreeLoopbackPort();
      if (Launch(port)) port_ = port;
    }
    if (port_ < 0) problem_ = "redis-server did not start: " + (process_ ? process_->output() : std::string());
  }
  /// Stops Redis and starts it again on the same port (with nothing kept).
  bool Restart() {
    process_->Stop();
    return Launch(port_);
  }
  bool ready() const { return port_ > 0; }
  const std::string& problem() const { return problem_; }
  int port() const { return port_; }
  std::string address() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  bool Launch(int port) {
    process_ = std::make_unique<ChildProcess>();
    process_->Start({exe_, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                     "--dir", folder_, "--protected-mode", "yes"},
                    folder_);
    std::string line;
    return process_->WaitForLine("Ready to accept connections", line);
  }

  std::string exe_, folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = -1;
  std::string problem_;
};

/// zaz-board on a port of its own choosing.
class BoardServerProcess {
 public:
  BoardServerProcess(const std::string& folder, const std::string& store, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{ZAZ_BOARD_SERVER, "--store", store, "--port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    log_ = folder + "/zaz-board-" + std::to_string(reinterpret_cast<uintptr_t>(this) % 100000) + ".log";
    process_.Start(argv, folder, log_);
    std::string line;
    if (process_.WaitForLine("listening on http://", line)) {
      const auto at = line.find("http://");
      url_ = line.substr(at, line.find(' ', at) - at);
      const auto colon = url_.rfind(':');
      port_ = std::stoi(url_.substr(colon + 1));
    }
  }
  bool ready() const { return port_ > 0; }
  const std::string& url() const { return url_; }
  int port() const { return port_; }
  const std::string& logPath() const { return log_; }
  void Stop() { process_.Stop(); }

 private:
  ChildProcess process_;
  std::string url_;
  std::string log_;
  int port_ = -1;
};

/// nginx on a loopback port in front of one zaz-board, with the front the
/// package ships (packaging/nginx/zaz-board.conf), pointed at the test's ports.
class NginxFront {
 public:
  NginxFront(const std::string& folder, int boardPort) {
    const std::string exe = FindProgram("nginx");
    if (exe.empty()) {
      problem_ = "nginx is not installed (scripts/setup.sh installs nginx-light)";
      return;
    }
    std::ifstream shipped(ZAZ_SOURCE_DIR "/packaging/nginx/zaz-board.conf");
    std::string site((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) {
      const int port = FreeLoopbackPort();
      std::string mine =
          Replaced(site, "server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(boardPort) + ";");
      mine = Replaced(mine, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
      std::ofstream(folder + "/zaz-board.conf") << mine;
      std::ofstream main(folder + "/nginx.conf");
      main << (geteuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 1;\npid " << folder
           << "/nginx.pid;\nerror_log stderr notice;\nevents { worker_connections 1024; }\nhttp {\n  access_log off;\n";
      for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        main << "  " << temp << "_temp_path " << folder << "/" << temp << ";\n";
      main << "  include " << folder << "/zaz-board.conf;\n}\n";
      main.close();
      process_ = std::make_unique<ChildProcess>();
      process_->Start({exe, "-p", folder, "-c", folder + "/nginx.conf"}, folder);
      std::string line;
      if (process_->WaitForLine("start worker process", line)) port_ = port;
    }
    if (port_ < 0) problem_ = "nginx did not start: " + (process_ ? process_->output() : std::string());
  }
  bool ready() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& problem() const { return problem_; }

 private:
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  std::unique_ptr<ChildProcess> process_;
  int port_ = -1;
  std::string problem_;
};
