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

#include "app/CommandLineStyle.h"
#include "app/ReplayRun.h"
#include "boardapi/BoardRules.h"
#include "server/BoardServer.h"
#include "server/Tokens.h"

namespace cli = zaz::cli;

namespace {

/// A rate per second, 0 for no limit.
cli::Take Rate(double& rate, double& burst, double burstPerRate, double leastBurst) {
  // Both targets are held by reference, so they must outlive the parsing. An empty string returned
  // means the value was taken; any other text says what was expected, and then neither target has
  // changed.
  return [&rate, &burst, burstPerRate, leastBurst](const std::string& v) {
    const auto r = zaz::script::ParseFinite(v);
    if (!r || *r < 0 || *r > 1e9) return std::string("a number per second, 0 (no limit) or more");
    rate = *r;
    // The burst follows the rate but keeps a floor. With --rate's 3 and 10, a rate of 20 gives a
    // burst of 60, while a rate of 1 gives 10 rather than 3.
    burst = std::max(burstPerRate * rate, leastBurst);
    return std::string();
  };
}

/// Seconds, kept as milliseconds.
cli::Take Duration(std::chrono::milliseconds& into) {
  return [&into](const std::string& v) {
    const auto s = zaz::script::ParseFinite(v);
    // Zero is refused here, unlike in Rate: a duration has no "no limit" value.
    if (!s || *s <= 0 || *s > 86400) return std::string("a number of seconds above 0, at most a day");
    // Rounded to the nearest millisecond, but never down to zero: 2.5 gives 2500, and 0.0001 would
    // round to 0 and becomes 1. The 1L matches the long that lround returns, as std::max needs
    // both of one type.
    into = std::chrono::milliseconds(std::max(1L, std::lround(*s * 1000)));
    return std::string();
  };
}

}  // namespace

// The order of the steps matters: options fill the config, then process-wide settings
// (descriptors, libsodium, signals) are made before the server exists, and the port is bound
// before the stopping thread starts. Returns 0 after a run that ended well, 1 when starting or
// running fails, or the code the option parser gives.
int main(int argc, char** argv) {
  zaz::server::ServerConfig config;
  std::string store;
  CLI::App app(
      "The game's leaderboard server. It prints \"zaz-board: listening on http://HOST:PORT\" once it\n"
      "serves, and stops cleanly on SIGINT or SIGTERM. Rates are per second (0: no limit); a client\n"
      "is an IPv4 address or an IPv6 /64, taken from X-Forwarded-For only when the peer is a trusted\n"
      "proxy. A score is taken with its game's replay, played again here by --verify-workers with at\n"
      "most --verify-queue records in play or waiting (more: 429).",
      "zaz-board");
  cli::Style(app);
  cli::Text(app, "--store", "sqlite:PATH|redis://HOST:PORT", "where the boards are kept", store)->required();
  cli::Text(app, "--host", "H", "the address to listen on (default 127.0.0.1)", config.host);
  cli::Value(app, "--port", "P", "the port to listen on; 0: any free one (default 8080)",
             cli::Whole(config.port, 0, 65535));
  cli::Value(
      app, "--board", "KEY", "a board served, its key 64 hexadecimal characters (repeatable; default the game's)",
      [&config](const std::string& v) {
        // Checked before it is added, so a malformed key never enters the list.
        if (!zaz::boardapi::IsHexKey(v)) return std::string("64 hexadecimal characters");
        config.boards.push_back(v);
        return std::string();
      },
      true);
  cli::Value(
      app, "--trusted-proxy", "ADDR/PREFIX", "a proxy whose X-Forwarded-For is believed (repeatable)",
      [&config](const std::string& v) {
        const auto block = zaz::server::AddressBlock::Parse(v);
        if (!block) return std::string("an address block such as 127.0.0.1/32 or ::1/128");
        config.trustedProxies.push_back(*block);
        return std::string();
      },
      true);
  cli::Value(app, "--threads", "N", "threads serving the requests; 0: the machine's cores, at least 4 (default 8)",
             cli::Whole(config.http.threads, 0, 1024));
  cli::Value(app, "--rate", "R", "every request, per client (default 20)",
             Rate(config.addressRate, config.addressBurst, 3, 10));
  cli::Value(app, "--register-rate", "R", "new players, per client (default 0.2)",
             Rate(config.registerRate, config.registerBurst, 25, 5));
  cli::Value(app, "--register-per-day", "N", "new players a day, per IPv4 /24 or IPv6 /48; 0: no limit (default 100)",
             cli::Number(config.registerPerDay, 0, 1e9, false, "a number 0 (no limit) or more"));
  cli::Value(app, "--register-budget", "N",
             "new players a day in all, whatever their addresses; spent, it refuses every sign-up (default 0: none)",
             cli::Number(config.registerBudget, 0, 1e9, false, "a number 0 (no budget) or more"));
  cli::Value(app, "--upload-rate", "R", "uploads, per token (default 1)",
             Rate(config.uploadRate, config.uploadBurst, 5, 5));
  cli::Value(app, "--read-timeout", "S", "the whole request's deadline, headers and body (default 5)",
             Duration(config.http.requestDeadline));
  cli::Value(app, "--idle-timeout", "S", "how long a kept-alive connection waits for its next request (default 15)",
             Duration(config.http.idleTimeout));
  cli::Value(app, "--max-body", "BYTES", "the largest request body (default 4096)",
             cli::Whole(config.http.maxBodyBytes, 1, 1 << 30));
  cli::Value(app, "--max-connections", "N", "connections in all (default 10000)",
             cli::Whole(config.http.maxConnections, 1, 10000000));
  cli::Value(app, "--max-per-address", "N", "connections per client; a trusted proxy has no limit (default 64)",
             cli::Whole(config.http.maxPerAddress, 1, 10000000));
  cli::Value(app, "--top-cache-ms", "MS", "how long a top list read is reused; 0: never (default 250)",
             cli::Whole(config.topCacheMs, 0, 3600000));
  cli::Value(app, "--log-interval", "S", "refusals are logged once per cause this often (default 10)",
             cli::Whole(config.logIntervalSeconds, 0, 86400));
  cli::Value(
      app, "--allow-origin", "ORIGIN|*", "pages from ORIGIN (scheme://host[:port]) may call the API (repeatable)",
      [&config](const std::string& v) {
        config.allowedOrigins.push_back(v);
        return std::string();
      },
      true);
  cli::Text(app, "--web", "DIR", "serve the game's page (the folder ./zaz.sh web makes) under /game/",
            config.webFolder);
  cli::Value(app, "--verify-workers", "N", "replays played side by side (default 2)",
             cli::Whole(config.verifyWorkers, 1, 256));
  cli::Value(app, "--verify-queue", "N", "replays in play or waiting, at most (default 4)",
             cli::Whole(config.verifyCapacity, 1, 100000));
  cli::Flag(app, "--bare-scores", "also take a bare number as a score, as a board among friends may",
            config.bareScores);
  if (const auto stop = cli::Parse(app, std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr))
    return *stop;
  // Filled in after parsing, so that a --board given replaces the default key instead of adding to
  // it.
  if (config.boards.empty()) config.boards.push_back(ZAZ_LEADERBOARD_KEY);
  // The size cap is copied into the function, which therefore refers to nothing in config when it
  // is called later. The score handed back is the one the replay proves, and the verdict's
  // unplayed field keeps its default, no.
  config.verify = [maxBytes = config.maxReplayBytes](const std::string& record) {
    zaz::ReplayLimits limits;
    limits.maxBytes = maxBytes;
    limits.cpuSeconds = 2;
    const zaz::ReplayOutcome o = zaz::VerifyReplay(record, limits);
    return zaz::server::Verdict{o.ok, o.refusal, o.rankedScore, o.game};
  };
  // Thousands of connections need as many descriptors as the system lets us have.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without privileges. A failure is not
  // fatal: the server starts with the limit it already had.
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
  // Threads inherit the mask of the thread that makes them, so this comes before the server and
  // the stopper are created. A thread with these signals unblocked could receive one and end the
  // process by the default action, with no clean stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection its peer has closed would otherwise kill the process; ignored, the
  // write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  // Declared outside the try block, as the stopper and the rest of main use it.
  std::unique_ptr<zaz::server::BoardServer> server;
  try {
    server = std::make_unique<zaz::server::BoardServer>(config, zaz::server::OpenStore(store));
  } catch (const std::exception& e) {
    std::cerr << "zaz-board: " << e.what() << "\n";
    return 1;
  }
  // The port really bound, which differs from config.port when that is 0. Done before the stopper
  // exists, so the return below leaves no joinable thread behind, whose destruction would
  // terminate the program.
  const int port = server->Bind();
  if (port <= 0) {
    std::cerr << "zaz-board: cannot listen on " << config.host << ":" << config.port << "\n";
    return 1;
  }
  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int sig = 0;
    // A signal that arrived since the mask was set is still pending and is taken here at once.
    sigwait(&stopSignals, &sig);
    // Set before Stop, so that when Run returns because of it, main sees the flag and sends no
    // second signal.
    signalled = true;
    server->Stop();
  });
  // Shows only what precedes the store's first colon, "sqlite" for sqlite:board.db, and the port
  // bound rather than the one asked for. std::endl flushes, so a program reading the output
  // through a pipe sees the line at once.
  std::cout << "zaz-board: listening on http://" << config.host << ":" << port << " (store "
            << store.substr(0, store.find(':')) << ")" << std::endl;
  // Holds the main thread until the server ends, through the stopper or by its own failure.
  const bool ok = server->Run();
  // Run also ends when listening fails; wake the stopper so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  // Joined before main returns, because the thread uses the server, the signal set and the flag by
  // reference.
  stopper.join();
  std::cout << "zaz-board: stopped" << std::endl;
  return ok ? 0 : 1;
}
