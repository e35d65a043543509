/*
 * Turns a list of game results into figures by skill level and writes them out as files. Summarise
 * groups and reduces the results, PrintSummary lays the figures out as a Markdown table, and
 * WriteReport saves that table beside the raw rows, then, if asked, plot data, a gnuplot script
 * and a page that shows the images. WriteReport needs the Summary of the same results, because it
 * walks the summary's levels to choose the games to plot. It stops at the first failure and leaves
 * the files already written in place.
 */
#include "bot/Report.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace zaz::bot {

namespace {

// Interpolates between the two nearest sorted values: for 10, 20, 30, 40 and q = 0.25 the position
// is 0.75, which gives 17.5. The vector is taken by value because it is sorted here; an empty one
// gives 0.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double pos = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(pos);
  // At q = 1, or with a single value, lo is already the last index, so hi must not go past it.
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// Binary mode keeps line ends as they are on each platform.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream o(path, std::ios::binary);
  o << text;
  // Closing flushes the buffer, so the one check below catches a failed open, a failed write and a
  // failed flush.
  o.close();
  if (!o) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

Summary Summarise(const std::vector<GameResult>& results) {
  Summary s;
  // Quantiles need the single values, not running sums, so these are kept by level until the games
  // are all read.
  std::map<int, std::vector<double>> survival, score;
  for (const GameResult& r : results) {
    // The first game of a level creates its entry, so levels without games do not appear.
    LevelFigures& f = s.levels[r.level];
    ++f.games;
    f.hours += r.survival / 3600;
    f.deaths += r.deaths;
    f.unfairDeaths += r.unfairDeaths;
    survival[r.level].push_back(r.survival);
    score[r.level].push_back(r.score);
    ++s.games;
    s.hours += r.survival / 3600;
    s.unfairDeaths += r.unfairDeaths;
    s.shots += r.shots;
    s.unsafeShots += r.unsafeShots;
    s.tableBreaks += r.tableBreaks;
  }
  for (auto& [level, f] : s.levels) {
    f.medianSurvival = Quantile(survival[level], 0.5);
    f.survivalP25 = Quantile(survival[level], 0.25);
    f.survivalP75 = Quantile(survival[level], 0.75);
    f.medianScore = Quantile(score[level], 0.5);
    f.scoreP25 = Quantile(score[level], 0.25);
    f.scoreP75 = Quantile(score[level], 0.75);
    // Hours are summed survival, which can be 0. Three unfair deaths in 1.5 hours give 2 per hour.
    f.unfairPerHour = f.hours > 0 ? f.unfairDeaths / f.hours : 0;
  }
  return s;
}

void PrintSummary(const Summary& s, std::ostream& out) {
  // Stream precision persists, so a row switches to two decimals for unfair/hour and back to one
  // for the row after it.
  out << std::fixed << std::setprecision(1);
  out << "| skill | games | survival median (p25-p75) s | score median (p25-p75) | deaths | unfair | unfair/hour |\n";
  out << "|---|---|---|---|---|---|---|\n";
  for (const auto& [level, f] : s.levels)
    out << "| " << level << " | " << f.games << " | " << f.medianSurvival << " (" << f.survivalP25 << "-"
        << f.survivalP75 << ") | " << f.medianScore << " (" << f.scoreP25 << "-" << f.scoreP75 << ") | " << f.deaths
        << " | " << f.unfairDeaths << " | " << std::setprecision(2) << f.unfairPerHour << std::setprecision(1)
        << " |\n";
  out << "games " << s.games << ", " << std::setprecision(2) << s.hours << " hours of play, shots " << s.shots
      << ", shots accepted without a safe move " << s.unsafeShots << ", board table breaks " << s.tableBreaks
      << ", unfair deaths " << s.unfairDeaths << "\n";
  // Ends the fixed notation, which would otherwise stay on the caller's stream.
  out << std::defaultfloat;
}

// On false, error says what failed. Without plots it returns true after the CSV and text files and
// writes no page.
bool WriteReport(const std::string& dir, const std::vector<GameResult>& results, const Summary& s, bool plots,
                 const std::string& command, std::string& error) {
  namespace fs = std::filesystem;
  // With an error code the call reports failure here instead of throwing; a directory that already
  // exists is no error.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  std::ostringstream games, shots, deaths, summary;
  games << "seed,skill,survival_s,score,coins,stage,board,cause,deaths,unfair_deaths,shots,unsafe_shots,"
           "table_breaks,second_chances\n";
  shots << "seed,skill,time_s,lasers,interval_s,hazards,stage\n";
  for (const GameResult& r : results) {
    games << r.seed << ',' << r.level << ',' << r.survival << ',' << r.score << ',' << r.coins << ',' << r.stage << ','
          << r.boardSize << ',' << r.cause << ',' << r.deaths << ',' << r.unfairDeaths << ',' << r.shots << ','
          << r.unsafeShots << ',' << r.tableBreaks << ',' << r.secondChances << '\n';
    for (const ShotSample& x : r.shotSamples)
      shots << r.seed << ',' << r.level << ',' << x.time << ',' << x.lasers << ',' << x.interval << ',' << x.hazards
            << ',' << x.stage << '\n';
    // A verdict line begins with its time, so the prefix completes it, as in "seed 7 skill 3
    // t=41.250000 fair Laser: ...".
    std::istringstream v(r.verdicts);
    for (std::string line; std::getline(v, line);)
      deaths << "seed " << r.seed << " skill " << r.level << " t=" << line << '\n';
  }
  // Kept as text because both summary.txt and the page use it.
  PrintSummary(s, summary);
  const fs::path d = dir;
  // The chain stops at the first failed write, so error names that file.
  if (!WriteFile(d / "games.csv", games.str(), error) || !WriteFile(d / "shots.csv", shots.str(), error) ||
      !WriteFile(d / "deaths.txt", deaths.str(), error) || !WriteFile(d / "summary.txt", summary.str(), error))
    return false;
  if (!plots) return true;

  // Data the plots read: survival curves (share of games still alive at t),
  // scores by level, and the difficulty over time in 30 s buckets.
  std::ostringstream curves, scores, difficulty;
  for (const auto& [level, f] : s.levels) {
    std::vector<std::pair<double, bool>> t;  // survival, and whether it ended in a death
    std::vector<int> sc;
    for (const GameResult& r : results)
      if (r.level == level) {
        // Any cause other than "time" counts as a death, so the string must match the one
        // PlayOneGame sets.
        t.emplace_back(r.survival, r.cause != "time");
        sc.push_back(r.score);
      }
    // At equal times false sorts before true, so a game that was stopped comes before one that
    // died.
    std::sort(t.begin(), t.end());
    // A game stopped by the time limit is still alive at its end: it leaves
    // the curve flat rather than pulling it down.
    curves << "# skill " << level << "\n0 1\n";
    int dead = 0;
    // The share is taken over all games of the level. Four games ending at 10, 20, 30 and 40 s,
    // the third by the limit, give 0.75, 0.5, 0.5 and 0.25.
    for (const auto& [when, died] : t) {
      dead += died;
      curves << when << ' ' << 1.0 - static_cast<double>(dead) / static_cast<double>(t.size()) << '\n';
    }
    // Two blank lines end a gnuplot data set, which lets the script pick a level by index.
    curves << "\n\n";
    scores << "# skill " << level << "\n";
    for (int v : sc) scores << v << '\n';
    scores << "\n\n";
  }
  std::map<int, std::array<double, 4>> buckets;  // lasers, interval, hazards, count
  for (const GameResult& r : results)
    for (const ShotSample& x : r.shotSamples) {
      // A new bucket starts at zeros. A shot at 70 s goes to bucket 2, which is plotted at its
      // middle, 2 * 30 + 15 = 75 s.
      auto& b = buckets[static_cast<int>(x.time / 30)];
      b[0] += x.lasers;
      b[1] += x.interval;
      b[2] += x.hazards;
      b[3] += 1;
    }
  // A bucket exists only once a shot fell in it, so the count is at least 1 and can divide. The
  // columns are time, lasers, interval, hazards and count, and the script refers to them by
  // number.
  for (const auto& [k, b] : buckets)
    difficulty << (k * 30 + 15) << ' ' << b[0] / b[3] << ' ' << b[1] / b[3] << ' ' << b[2] / b[3] << ' ' << b[3]
               << '\n';
  if (!WriteFile(d / "survival.dat", curves.str(), error) || !WriteFile(d / "scores.dat", scores.str(), error) ||
      !WriteFile(d / "difficulty.dat", difficulty.str(), error))
    return false;

  std::ostringstream gp;
  // File names in the script are relative, so gnuplot has to run inside the report directory.
  gp << "set terminal pngcairo size 900,540 font 'DejaVu Sans,11'\n"
        "set datafile commentschars '#'\nset grid\nset key outside right\n"
        "set output 'survival.png'\nset title 'Survival by skill level'\n"
        "set xlabel 'simulated seconds'\nset ylabel 'share of games still alive'\nset yrange [0:1]\n"
        "plot ";
  int idx = 0;
  // Walks the levels in the same order as the data loop above, so that idx matches the position of
  // the level's block.
  for (const auto& [level, f] : s.levels) {
    gp << (idx ? ", " : "") << "'survival.dat' index " << idx << " with steps lw 2 title 'skill " << level << "'";
    ++idx;
  }
  // The bin function returns the middle of a bin 20 wide: a score of 47 gives 40 + 10 = 50. Smooth
  // frequency adds up the 1.0 of each game in a bin, so a box's height is a number of games. The y
  // range is freed from the 0 to 1 of the survival plot.
  gp << "\nset output 'scores.png'\nset title 'Score distribution by skill level'\nset yrange [*:*]\n"
        "set xlabel 'score (lasers survived)'\nset ylabel 'games'\nset style fill transparent solid 0.5\nset boxwidth "
        "18\nset xrange [0:*]\n"
        "bin(x,w)=w*floor(x/w)+w/2\nplot ";
  idx = 0;
  for (const auto& [level, f] : s.levels) {
    gp << (idx ? ", " : "") << "'scores.dat' index " << idx
       << " using (bin($1,20)):(1.0) smooth frequency with boxes title 'skill " << level << "'";
    ++idx;
  }
  // Frees the x range that the score plot pinned at 0. The interval is in seconds, unlike the
  // other two curves, so it gets the right-hand axis.
  gp << "\nset xrange [*:*]\nset output 'difficulty.png'\nset title 'Difficulty over time (all games, 30 s buckets)'\n"
        "set xlabel 'simulated seconds'\nset ylabel 'lasers per shot, hazards'\nset y2label 'seconds between shots'\n"
        "set ytics nomirror\nset y2tics\n"
        "plot 'difficulty.dat' using 1:2 with linespoints lw 2 title 'lasers per shot', "
        "'' using 1:4 with linespoints lw 2 title 'hazards standing', "
        "'' using 1:3 axes x1y2 with linespoints lw 2 title 'shot interval'\n";
  if (!WriteFile(d / "plots.gp", gp.str(), error)) return false;
  const std::string plotCommand = "cd '" + d.string() + "' && gnuplot plots.gp";
  // A quote in the path would end the quoted part of the command, so such a path fails before the
  // shell is called. A nonzero status from gnuplot fails the same way, with the data and script
  // left on disk.
  if (d.string().find('\'') != std::string::npos || std::system(plotCommand.c_str()) != 0) {
    error = "gnuplot could not draw the plots in " + dir + " (is gnuplot installed?)";
    return false;
  }

  // Written last, after gnuplot has succeeded, because the page shows the three images.
  std::ostringstream md;
  md << "# Bot report\n\nMade by `zaz bot " << command << "`; every game is seeded and replays the same.\n\n";
  md << summary.str() << "\n";
  md << "![Survival](survival.png)\n\n![Scores](scores.png)\n\n![Difficulty](difficulty.png)\n\n";
  md << "Per game: `games.csv`; every shot: `shots.csv`; every death with the judge's verdict: `deaths.txt`.\n";
  return WriteFile(d / "report.md", md.str(), error);
}

}  // namespace zaz::bot
