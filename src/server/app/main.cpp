// zaz-board: the game's leaderboard server.
//
//   zaz-board --store sqlite:board.db [--host 127.0.0.1] [--port 8080] [--board KEY]...
//   zaz-board --store redis://127.0.0.1:6379 --port 8081
//   zaz-board --store sqlite:board.db --web build-web/site   (the game at /game/)
//
// Prints "zaz-board: listening on http://HOST:PORT" once it serves; stops
// cleanly on SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "app/ReplayRun.h"
#include "boardapi/BoardRules.h"
#include "server/BoardServer.h"
#include "server/Tokens.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: zaz-board --store sqlite:PATH|redis://HOST:PORT [--host H] [--port P (0: any)]\n"
         "                 [--board KEY]... [--trusted-proxy ADDR/PREFIX]... [--threads N]\n"
         "                 [--rate R] [--register-rate R] [--register-per-day N] [--upload-rate R]\n"
         "                 [--read-timeout S] [--idle-timeout S] [--max-body BYTES]\n"
         "                 [--max-connections N] [--max-per-address N] [--top-cache-ms MS] [--log-interval S]\n"
         "                 [--allow-origin ORIGIN|*]... [--web DIR]\n"
         "                 [--verify-workers N] [--verify-queue N] [--bare-scores]\n"
         "  rates are per second (0: no limit): --rate every request per client, --register-rate\n"
         "  new players per client, --upload-rate uploads per token; a client is an IPv4 address\n"
         "  or an IPv6 /64, taken from X-Forwarded-For only when the peer is a trusted proxy.\n"
         "  --read-timeout is the whole request's deadline, headers and body.\n"
         "  --allow-origin lets pages from ORIGIN (scheme://host[:port]) call the API; --web serves\n"
         "  the game's page (the folder ./zaz.sh web makes) under /game/.\n"
         "  A score is taken with its game's replay, played again here by N workers (default 2)\n"
         "  with at most --verify-queue records in play or waiting (default 4, more: 429);\n"
         "  --bare-scores also takes a bare number, as a board among friends may.\n";
}

}  // namespace

int main(int argc, char** argv) {
  zaz::server::ServerConfig config;
  std::string store;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--help" || a == "-h") {
        Usage(std::cout);
        return 0;
      }
      if (a == "--bare-scores") {
        config.bareScores = true;
        continue;
      }
      if (i + 1 >= argc) throw std::invalid_argument(a);
      const std::string v = argv[++i];
      if (a == "--store")
        store = v;
      else if (a == "--host")
        config.host = v;
      else if (a == "--port")
        config.port = std::stoi(v);
      else if (a == "--board")
        config.boards.push_back(v);
      else if (a == "--threads")
        config.http.threads = std::stoi(v);
      else if (a == "--trusted-proxy") {
        auto block = zaz::server::AddressBlock::Parse(v);
        if (!block) throw std::invalid_argument(a + " " + v);
        config.trustedProxies.push_back(*block);
      } else if (a == "--register-per-day")
        config.registerPerDay = std::stod(v);
      else if (a == "--idle-timeout")
        config.http.idleTimeout = std::chrono::milliseconds(std::lround(std::stod(v) * 1000));
      else if (a == "--max-connections")
        config.http.maxConnections = std::stoi(v);
      else if (a == "--max-per-address")
        config.http.maxPerAddress = std::stoi(v);
      else if (a == "--log-interval")
        config.logIntervalSeconds = std::stoi(v);
      else if (a == "--rate")
        config.addressRate = std::stod(v), config.addressBurst = std::max(3 * config.addressRate, 10.0);
      else if (a == "--register-rate")
        config.registerRate = std::stod(v), config.registerBurst = std::max(25 * config.registerRate, 5.0);
      else if (a == "--upload-rate")
        config.uploadRate = std::stod(v), config.uploadBurst = std::max(5 * config.uploadRate, 5.0);
      else if (a == "--read-timeout")
        config.http.requestDeadline = std::chrono::milliseconds(std::lround(std::stod(v) * 1000));
      else if (a == "--max-body")
        config.http.maxBodyBytes = std::stoul(v);
      else if (a == "--top-cache-ms")
        config.topCacheMs = std::stoi(v);
      else if (a == "--allow-origin")
        config.allowedOrigins.push_back(v);
      else if (a == "--web")
        config.webFolder = v;
      else if (a == "--verify-workers")
        config.verifyWorkers = std::stoi(v);
      else if (a == "--verify-queue")
        config.verifyCapacity = std::stoi(v);
      else
        throw std::invalid_argument(a);
    }
  } catch (const std::exception& e) {
    std::cerr << "zaz-board: bad argument " << e.what() << "\n";
    Usage(std::cerr);
    return 2;
  }
  if (store.empty()) {
    Usage(std::cerr);
    return 2;
  }
  if (config.boards.empty()) config.boards.push_back(ZAZ_LEADERBOARD_KEY);
  config.verify = [maxBytes = config.maxReplayBytes](const std::string& record) {
    zaz::ReplayLimits limits;
    limits.maxBytes = maxBytes;
    limits.cpuSeconds = 2;
    const zaz::ReplayOutcome o = zaz::VerifyReplay(record, limits);
    return zaz::server::Verdict{o.ok, o.refusal, o.rankedScore, o.game};
  };
  for (const auto& b : config.boards)
    if (!zaz::boardapi::IsHexKey(b)) {
      std::cerr << "zaz-board: a board key is 64 hexadecimal characters: " << b << "\n";
      return 2;
    }
  // Thousands of connections need as many descriptors as the system lets us have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (!zaz::server::InitTokens()) {
    std::cerr << "zaz-board: libsodium cannot start\n";
    return 1;
  }

  // Signals are taken by one thread with sigwait; every other thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<zaz::server::BoardServer> server;
  try {
    server = std::make_unique<zaz::server::BoardServer>(config, zaz::server::OpenStore(store));
  } catch (const std::exception& e) {
    std::cerr << "zaz-board: " << e.what() << "\n";
    return 1;
  }
  const int port = server->Bind();
  if (port <= 0) {
    std::cerr << "zaz-board: cannot listen on " << config.host << ":" << config.port << "\n";
    return 1;
  }
  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    signalled = true;
    server->Stop();
  });
  std::cout << "zaz-board: listening on http://" << config.host << ":" << port << " (store "
            << store.substr(0, store.find(':')) << ")" << std::endl;
  const bool ok = server->Run();
  // Run also ends when listening fails; wake the stopper so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::cout << "zaz-board: stopped" << std::endl;
  return ok ? 0 : 1;
}
