#pragma once
// Real servers for the board tests, each started in the test's own temporary
// folder on a loopback port and stopped when the test ends: zaz-board,
// redis-server, and a headless Chromium run.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <hiredis/hiredis.h>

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
  /// Ends the process at once (SIGKILL), as a crash would.
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  /// Sends a signal (SIGSTOP, SIGCONT) without waiting.
  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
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

/// redis-server on a loopback port, keeping nothing on disk (or, asked to,
/// an append-only file written every second, as the README's recipe).
class RedisServer {
 public:
  explicit RedisServer(const std::string& folder, bool appendOnly = false) : appendOnly_(appendOnly) {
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
  /// kill -9, then a start on the same port and folder.
  bool KillAndRestart() {
    process_->Kill();
    return Launch(port_);
  }
  bool ready() const { return port_ > 0; }
  const std::string& problem() const { return problem_; }
  int port() const { return port_; }
  std::string address() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  bool Launch(int port) {
    process_ = std::make_unique<ChildProcess>();
    process_->Start(
        {exe_, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly",
         appendOnly_ ? "yes" : "no", "--appendfsync", "everysec", "--dir", folder_, "--protected-mode", "yes"},
        folder_);
    std::string line;
    return process_->WaitForLine("Ready to accept connections", line);
  }

  bool appendOnly_ = false;
  std::string exe_, folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = -1;
  std::string problem_;
};

/// zaz-board on a port of its own choosing. The game's client still posts
/// bare scores, so the suites that drive it run the board that takes them;
/// `replaysOnly` runs it as it is shipped.
class BoardServerProcess {
 public:
  BoardServerProcess(const std::string& folder, const std::string& store, std::vector<std::string> extra = {},
                     bool replaysOnly = false) {
    std::vector<std::string> argv{ZAZ_BOARD_SERVER, "--store", store, "--port", "0"};
    if (!replaysOnly) argv.push_back("--bare-scores");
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

/// A Redis Cluster of three masters and three replicas on loopback, made by
/// redis-cli --cluster create, each node with its append-only file.
class RedisCluster {
 public:
  explicit RedisCluster(const std::string& folder) {
    const std::string exe = FindProgram("redis-server"), cli = FindProgram("redis-cli");
    if (exe.empty() || cli.empty()) {
      problem_ = "redis-server or redis-cli is not installed (scripts/setup.sh installs them)";
      return;
    }
    // A node listens on its port and on port + 10000 for the cluster's bus:
    // both below the system's range of ephemeral ports, which other suites'
    // servers and clients take from.
    for (int base = 10000 + static_cast<int>(getpid() % 150) * 60, tries = 0; ports_.size() < 6 && tries < 400;
         ++base, ++tries)
      if (PortFree(base) && PortFree(base + 10000)) ports_.push_back(base);
    std::vector<std::string> create{cli, "--cluster", "create"};
    for (int port : ports_) {
      const std::string dir = folder + "/node-" + std::to_string(port);
      std::filesystem::create_directories(dir);
      auto node = std::make_unique<ChildProcess>();
      node->Start({exe, "--port", std::to_string(port), "--bind", "127.0.0.1", "--cluster-enabled", "yes",
                   "--cluster-config-file", "nodes.conf", "--cluster-node-timeout", "1000", "--appendonly", "yes",
                   "--appendfsync", "everysec", "--save", "", "--dir", dir, "--protected-mode", "yes",
                   "--repl-diskless-sync-delay", "0",
                   // A node logs a lot in a failover: to a file, not to a pipe
                   // nobody reads once it has started (a full pipe stalls it).
                   "--logfile", dir + "/redis.log"},
                  dir);
      nodes_.push_back(std::move(node));
      if (!WaitFor(port, "PING", "PONG")) {
        problem_ = "a cluster node did not start, see " + dir + "/redis.log";
        return;
      }
      create.push_back("127.0.0.1:" + std::to_string(port));
    }
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    ChildProcess maker;
    maker.Start(create, folder);
    const std::string made = maker.ReadToEnd();
    if (maker.Wait() != 0 || made.find("All 16384 slots covered") == std::string::npos) {
      problem_ = "redis-cli --cluster create failed: " + made;
      return;
    }
    for (int port : ports_)
      if (!WaitFor(port, "CLUSTER INFO", "cluster_state:ok")) {
        problem_ = "the cluster never came to state ok";
        return;
      }
    // A replica that has not synced once with its master cannot take over.
    for (int port : ports_)
      if (Ask(port, {"INFO", "replication"}).find("role:slave") != std::string::npos &&
          !WaitFor(port, "INFO replication", "master_link_status:up")) {
        problem_ = "a replica never synced with its master";
        return;
      }
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& problem() const { return problem_; }
  const std::vector<int>& ports() const { return ports_; }

  /// A command's answer as text (status, string or integer), or empty.
  static std::string Ask(int port, const std::vector<std::string>& argv) {
    redisContext* c = redisConnect("127.0.0.1", port);
    if (!c || c->err) {
      if (c) redisFree(c);
      return {};
    }
    std::vector<const char*> args;
    std::vector<size_t> lens;
    for (const auto& a : argv) args.push_back(a.c_str()), lens.push_back(a.size());
    auto* r = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(args.size()), args.data(), lens.data()));
    std::string out;
    if (r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR))
      out.assign(r->str, r->len);
    else if (r && r->type == REDIS_REPLY_INTEGER)
      out = std::to_string(r->integer);
    else if (r && r->type == REDIS_REPLY_ARRAY)
      for (size_t i = 0; i < r->elements; ++i)
        if (r->element[i]->type == REDIS_REPLY_STRING)
          out += std::string(r->element[i]->str, r->element[i]->len) + "\n";
    if (r) freeReplyObject(r);
    redisFree(c);
    return out;
  }
  /// The port of the master that owns `slot`, from a node's map.
  int OwnerOf(int slot, int askPort) const {
    redisContext* c = redisConnect("127.0.0.1", askPort);
    int owner = -1;
    if (c && !c->err) {
      auto* r = static_cast<redisReply*>(redisCommand(c, "CLUSTER SLOTS"));
      for (size_t i = 0; r && r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) {
        const redisReply* range = r->element[i];
        if (range->element[0]->integer <= slot && slot <= range->element[1]->integer)
          owner = static_cast<int>(range->element[2]->element[1]->integer);
      }
      if (r) freeReplyObject(r);
    }
    if (c) redisFree(c);
    return owner;
  }
  /// The masters' ports, from a node's map.
  std::vector<int> Masters(int askPort) const {
    std::vector<int> out;
    for (int slot = 0; slot < 16384; slot += 5461)
      if (int owner = OwnerOf(slot, askPort); owner > 0 && std::find(out.begin(), out.end(), owner) == out.end())
        out.push_back(owner);
    return out;
  }
  /// The port of a replica of the master on `masterPort` (from its ROLE), or -1.
  static int ReplicaOf(int masterPort) {
    redisContext* c = redisConnect("127.0.0.1", masterPort);
    int replica = -1;
    if (c && !c->err) {
      auto* r = static_cast<redisReply*>(redisCommand(c, "ROLE"));
      if (r && r->type == REDIS_REPLY_ARRAY && r->elements >= 3 && r->element[2]->type == REDIS_REPLY_ARRAY &&
          r->element[2]->elements > 0 && r->element[2]->element[0]->elements >= 2)
        replica = std::atoi(r->element[2]->element[0]->element[1]->str);
      if (r) freeReplyObject(r);
    }
    if (c) redisFree(c);
    return replica;
  }
  /// kill -9 of the node on `port`.
  void Kill(int port) {
    for (size_t i = 0; i < ports_.size(); ++i)
      if (ports_[i] == port) nodes_[i]->Kill();
  }
  /// Freezes the node on `port` (SIGSTOP) or lets it go on (SIGCONT): a
  /// replica that takes nothing for a while, as a lagging one would.
  void Freeze(int port, bool frozen) {
    for (size_t i = 0; i < ports_.size(); ++i)
      if (ports_[i] == port) nodes_[i]->Signal(frozen ? SIGSTOP : SIGCONT);
  }
  /// Waits (bounded) until a command's answer on a node contains `fragment`.
  static bool WaitFor(int port, const std::string& command, const std::string& fragment, int tries = 400) {
    for (int i = 0; i < tries; ++i) {
      std::vector<std::string> argv;
      for (size_t start = 0; start < command.size();) {
        const size_t space = command.find(' ', start);
        argv.push_back(command.substr(start, space == std::string::npos ? std::string::npos : space - start));
        start = space == std::string::npos ? command.size() : space + 1;
      }
      if (Ask(port, argv).find(fragment) != std::string::npos) return true;
      poll(nullptr, 0, 50);  // the cluster's gossip runs on its own clock
    }
    return false;
  }

 private:
  static bool PortFree(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return free;
  }
  std::vector<int> ports_;
  std::vector<std::unique_ptr<ChildProcess>> nodes_;
  bool ready_ = false;
  std::string problem_;
};
