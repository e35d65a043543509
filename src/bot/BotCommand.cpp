#include "bot/BotCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <tuple>

#include "bot/BotGame.h"
#include "bot/Report.h"

namespace zaz::bot {

namespace {

const char* kUsage =
    "usage: zaz bot [--seeds A-B] [--minutes M] [--skills L,L,...] [--reaction FRAMES] [--depth N]\n"
    "               [--no-pickups] [--second-chance] [--purse COINS] [--jobs N] [--out DIR] [--plots]\n"
    "               [--records DIR]\n"
    "  --seeds A-B       seeds to play, each at every skill level (default 1-20)\n"
    "  --minutes M       simulated time limit per game (default 10)\n"
    "  --skills L,...    skill levels 1 (beginner) to 4 (expert) (default 3)\n"
    "  --reaction FRAMES override the level's reaction delay\n"
    "  --depth N         override the level's search depth (1 to 6)\n"
    "  --no-pickups      never go out of the way for coins and shields\n"
    "  --second-chance   buy the second chance whenever the purse allows\n"
    "  --purse COINS     coins in the purse at the start (default 0)\n"
    "  --jobs N          games played side by side (default: the machine's cores)\n"
    "  --out DIR         write games.csv, shots.csv, deaths.txt and summary.txt there\n"
    "  --plots           also write report.md with plots (needs gnuplot)\n"
    "  --records DIR     write each game's record there as seed-S-level-L.zazr\n";

template <typename T>
bool Whole(const std::string& s, T& v, T lo, T hi) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && v >= lo && v <= hi;
}

struct Job {
  uint64_t seed;
  int level;
};

// Results cross from the worker processes as lines of text: one game a
// "G" line, its shots as "S" lines, its verdicts as "V" lines.
void WriteResult(std::ostream& o, const GameResult& r) {
  o << std::setprecision(9) << "G " << r.seed << ' ' << r.level << ' ' << r.survival << ' ' << r.score << ' ' << r.coins
    << ' ' << r.stage << ' ' << r.boardSize << ' ' << r.cause << ' ' << r.deaths << ' ' << r.unfairDeaths << ' '
    << r.shots << ' ' << r.unsafeShots << ' ' << r.tableBreaks << ' ' << r.secondChances << '\n';
  for (const ShotSample& s : r.shotSamples)
    o << "S " << s.time << ' ' << s.lasers << ' ' << s.interval << ' ' << s.hazards << ' ' << s.stage << '\n';
  std::istringstream v(r.verdicts);
  for (std::string line; std::getline(v, line);) o << "V " << line << '\n';
}

std::vector<GameResult> ReadResults(std::istream& in) {
  std::vector<GameResult> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string kind;
    l >> kind;
    if (kind == "G") {
      GameResult r;
      l >> r.seed >> r.level >> r.survival >> r.score >> r.coins >> r.stage >> r.boardSize >> r.cause >> r.deaths >>
          r.unfairDeaths >> r.shots >> r.unsafeShots >> r.tableBreaks >> r.secondChances;
      out.push_back(r);
    } else if (kind == "S" && !out.empty()) {
      ShotSample s;
      l >> s.time >> s.lasers >> s.interval >> s.hazards >> s.stage;
      out.back().shotSamples.push_back(s);
    } else if (kind == "V" && !out.empty()) {
      std::string rest;
      std::getline(l, rest);
      out.back().verdicts += rest.substr(rest.empty() ? 0 : 1) + "\n";
    }
  }
  return out;
}

}  // namespace

int RunBot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  uint64_t firstSeed = 1, lastSeed = 20;
  double minutes = 10;
  std::vector<int> levels{3};
  int reaction = -1, depth = -1, purse = 0;
  bool pickups = true, secondChance = false, plots = false;
  unsigned jobs = std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
  std::string outDir, recordsDir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    const std::string value = hasValue ? args[i + 1] : "";
    auto bad = [&](const std::string& why) {
      err << "zaz bot: " << why << "\n" << kUsage;
      return 2;
    };
    if (a == "--help") {
      out << kUsage;
      return 0;
    } else if (a == "--seeds" && hasValue) {
      const size_t dash = value.find('-');
      const std::string lo = value.substr(0, dash), hi = dash == std::string::npos ? lo : value.substr(dash + 1);
      if (!Whole<uint64_t>(lo, firstSeed, 0, UINT64_MAX) || !Whole<uint64_t>(hi, lastSeed, firstSeed, UINT64_MAX) ||
          lastSeed - firstSeed > 1000000)
        return bad("--seeds wants A-B, whole numbers, A <= B: " + value);
      ++i;
    } else if (a == "--minutes" && hasValue) {
      char* end = nullptr;
      minutes = std::strtod(value.c_str(), &end);
      if (end != value.c_str() + value.size() || !std::isfinite(minutes) || minutes <= 0 || minutes > 24 * 60)
        return bad("--minutes wants a number of minutes above 0, at most a day: " + value);
      ++i;
    } else if (a == "--skills" && hasValue) {
      levels.clear();
      std::istringstream l(value);
      for (std::string part; std::getline(l, part, ',');) {
        int level = 0;
        if (!Whole(part, level, 1, 4)) return bad("--skills wants levels 1 to 4, comma separated: " + value);
        levels.push_back(level);
      }
      if (levels.empty()) return bad("--skills wants at least one level");
      ++i;
    } else if (a == "--reaction" && hasValue) {
      if (!Whole(value, reaction, 0, 600)) return bad("--reaction wants frames, 0 to 600: " + value);
      ++i;
    } else if (a == "--depth" && hasValue) {
      if (!Whole(value, depth, 1, 6)) return bad("--depth wants 1 to 6: " + value);
      ++i;
    } else if (a == "--purse" && hasValue) {
      if (!Whole(value, purse, 0, 1000000)) return bad("--purse wants coins, 0 to 1000000: " + value);
      ++i;
    } else if (a == "--jobs" && hasValue) {
      if (!Whole(value, jobs, 1u, 256u)) return bad("--jobs wants 1 to 256: " + value);
      ++i;
    } else if (a == "--out" && hasValue) {
      outDir = value;
      ++i;
    } else if (a == "--records" && hasValue) {
      recordsDir = value;
      ++i;
    } else if (a == "--no-pickups") {
      pickups = false;
    } else if (a == "--second-chance") {
      secondChance = true;
    } else if (a == "--plots") {
      plots = true;
    } else {
      return bad("unknown or incomplete argument: " + a);
    }
  }
  if (plots && outDir.empty()) outDir = "bot-report";
  if (!recordsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(recordsDir, ec);
    if (!std::filesystem::is_directory(recordsDir, ec)) {
      err << "zaz bot: cannot make the folder " << recordsDir << " for the records\n";
      return 1;
    }
  }

  std::vector<Job> work;
  for (int level : levels)
    for (uint64_t s = firstSeed;; ++s) {
      work.push_back({s, level});
      if (s == lastSeed) break;
    }
  jobs = std::min<unsigned>(jobs, static_cast<unsigned>(work.size()));

  auto play = [&](const Job& job) {
    BotConfig c;
    c.level = job.level;
    c.planner.skill = Skill::Level(job.level);
    if (reaction >= 0) c.planner.skill.reactionFrames = reaction;
    if (depth >= 0) c.planner.skill.depth = depth;
    c.planner.takePickups = pickups;
    c.minutes = minutes;
    c.secondChance = secondChance;
    c.startingPurse = purse;
    GameResult r = PlayOneGame(job.seed, c);
    // Each worker writes its own games' records; a record that cannot be
    // written fails the run as a missing game does.
    if (!recordsDir.empty()) {
      const std::string path =
          recordsDir + "/seed-" + std::to_string(job.seed) + "-level-" + std::to_string(job.level) + ".zazr";
      std::ofstream file(path, std::ios::binary);
      file.write(r.replay.data(), static_cast<std::streamsize>(r.replay.size()));
      if (r.replay.empty() || !file.flush()) {
        std::cerr << "zaz bot: could not write the record " << path << "\n";
        std::exit(1);
      }
    }
    return r;
  };

  // The game's controllers are one instance each per process, so games run
  // side by side in worker processes, each writing its results to a pipe.
  std::vector<GameResult> results;
  std::vector<std::pair<pid_t, int>> workers;
  for (unsigned w = 0; w < jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      err << "zaz bot: cannot make a pipe to a worker\n";
      return 1;
    }
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = fork();
    if (pid < 0) {
      err << "zaz bot: cannot start a worker process\n";
      return 1;
    }
    if (pid == 0) {
      close(fds[0]);
      std::ostringstream o;
      for (size_t k = w; k < work.size(); k += jobs) WriteResult(o, play(work[k]));
      const std::string text = o.str();
      size_t sent = 0;
      while (sent < text.size()) {
        const ssize_t n = write(fds[1], text.data() + sent, text.size() - sent);
        if (n <= 0) _exit(1);
        sent += static_cast<size_t>(n);
      }
      close(fds[1]);
      // A normal exit, so a leak checker built in gets to look at the worker.
      std::exit(0);
    }
    close(fds[1]);
    workers.push_back({pid, fds[0]});
  }
  bool workerFailed = false;
  for (auto [pid, fd] : workers) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workerFailed = true;
    std::istringstream in(text);
    for (GameResult& r : ReadResults(in)) results.push_back(std::move(r));
  }
  if (workerFailed) {
    err << "zaz bot: a worker process failed (crashed or could not report); its games are missing\n";
  }
  std::sort(results.begin(), results.end(), [](const GameResult& a, const GameResult& b) {
    return std::tie(a.level, a.seed) < std::tie(b.level, b.seed);
  });

  const Summary summary = Summarise(results);
  PrintSummary(summary, out);
  if (!outDir.empty()) {
    std::string error;
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    if (!WriteReport(outDir, results, summary, plots, command, error)) {
      err << "zaz bot: " << error << "\n";
      return 1;
    }
    out << "report written to " << outDir << "\n";
  }
  if (workerFailed || results.size() != work.size()) return 1;
  return summary.unsafeShots > 0 || summary.tableBreaks > 0 ? 3 : 0;
}

}  // namespace zaz::bot
