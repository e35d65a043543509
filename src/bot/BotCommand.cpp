/*
 * Plays a batch of bot games in parallel and reports on them. RunBot turns the options into a list
 * of level and seed pairs and forks workers that share the list out by index. Each worker sends
 * its results as text through its own pipe, because nothing it changes in memory after the fork
 * reaches the parent. The parent reads the pipes back into GameResult values, sorts them, prints a
 * summary and, when a folder is set, writes the report.
 */
#include "bot/BotCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

struct Job {
  uint64_t seed;
  int level;
};

// Results cross from the worker processes as lines of text: one game a
// "G" line, its shots as "S" lines, its verdicts as "V" lines.
void WriteResult(std::ostream& o, const GameResult& r) {
  // ReadResults extracts these fields by position, so both lists must keep the same order. The
  // cause is read back as one word: an empty one, or one with a space, would shift every number
  // after it.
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
      // The S and V lines that follow attach to this newest game, so a game's lines must stay
      // together behind its G line.
      out.push_back(r);
    } else if (kind == "S" && !out.empty()) {
      ShotSample s;
      l >> s.time >> s.lasers >> s.interval >> s.hazards >> s.stage;
      out.back().shotSamples.push_back(s);
    } else if (kind == "V" && !out.empty()) {
      std::string rest;
      std::getline(l, rest);
      // Extracting the kind leaves the separating space at the front of the rest, and it is cut
      // here. An empty rest must start at 0, since substr(1) on an empty string throws.
      out.back().verdicts += rest.substr(rest.empty() ? 0 : 1) + "\n";
    }
  }
  return out;
}

}  // namespace

int RunBot(const BotOptions& opt, std::ostream& out, std::ostream& err) {
  unsigned jobs = opt.jobs > 0 ? opt.jobs : std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
  const std::string outDir = opt.plots && opt.outDir.empty() ? "bot-report" : opt.outDir;
  if (!opt.recordsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.recordsDir, ec);
    if (!std::filesystem::is_directory(opt.recordsDir, ec)) {
      err << "zaz bot: cannot make the folder " << opt.recordsDir << " for the records\n";
      return 1;
    }
  }

  std::vector<Job> work;
  for (int level : opt.levels)
    for (uint64_t s = opt.firstSeed;; ++s) {
      work.push_back({s, level});
      // Testing for equality after the push includes the last seed and stops before ++s could wrap
      // at the largest uint64_t. It relies on firstSeed not being above lastSeed.
      if (s == opt.lastSeed) break;
    }
  // No more workers than games, so each one has at least one to play.
  jobs = std::min<unsigned>(jobs, static_cast<unsigned>(work.size()));

  auto play = [&](const Job& job) {
    BotConfig c;
    c.level = job.level;
    c.planner.skill = Skill::Level(job.level);
    // Zero is a real override; only a negative value keeps the level's own figure.
    if (opt.reaction >= 0) c.planner.skill.reactionFrames = opt.reaction;
    if (opt.depth >= 0) c.planner.skill.depth = opt.depth;
    c.planner.takePickups = opt.pickups;
    c.minutes = opt.minutes;
    c.secondChance = opt.secondChance;
    c.startingPurse = opt.purse;
    GameResult r = PlayOneGame(job.seed, c);
    // Each worker writes its own games' records; a record that cannot be
    // written fails the run as a missing game does.
    if (!opt.recordsDir.empty()) {
      const std::string path =
          opt.recordsDir + "/seed-" + std::to_string(job.seed) + "-level-" + std::to_string(job.level) + ".zazr";
      std::ofstream file(path, std::ios::binary);
      file.write(r.replay.data(), static_cast<std::streamsize>(r.replay.size()));
      // The flush brings out write errors still hidden in the buffer. The exit ends only this
      // worker, and the parent learns of it from the status.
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
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when it exits.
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
      // With 3 jobs and 7 games, worker 0 plays 0, 3 and 6, worker 1 plays 1 and 4, worker 2 plays
      // 2 and 5.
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
    // While the parent held a write end, its read would never see the end of the data.
    close(fds[1]);
    workers.push_back({pid, fds[0]});
  }
  bool workerFailed = false;
  for (auto [pid, fd] : workers) {
    std::string text;
    char buffer[65536];
    // Drained before waitpid: a worker with more text than the pipe holds blocks in write until it
    // is read, so waiting first could hang both.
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
  // Games arrive grouped by worker; sorting makes their order independent of the number of jobs.
  std::sort(results.begin(), results.end(), [](const GameResult& a, const GameResult& b) {
    return std::tie(a.level, a.seed) < std::tie(b.level, b.seed);
  });

  const Summary summary = Summarise(results);
  PrintSummary(summary, out);
  if (!outDir.empty()) {
    std::string error;
    if (!WriteReport(outDir, results, summary, opt.plots, opt.commandLine, error)) {
      err << "zaz bot: " << error << "\n";
      return 1;
    }
    out << "report written to " << outDir << "\n";
  }
  // Missing games take precedence and return 1; 3 means that all games came back but some shot was
  // unsafe or the table disagreed. Unfair deaths do not affect the code.
  if (workerFailed || results.size() != work.size()) return 1;
  return summary.unsafeShots > 0 || summary.tableBreaks > 0 ? 3 : 0;
}

}  // namespace zaz::bot
