#pragma once
// `zaz bot ...`: plays seeded games headless at full speed and writes a
// report (CSV, a summary, and a page with plots when gnuplot is there).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zaz::bot {

/// What `zaz bot` is asked to play (its command line: app/CommandLine.cpp).
struct BotOptions {
  uint64_t firstSeed = 1, lastSeed = 20;  ///< every seed from first to last, each at every level
  double minutes = 10;                    ///< simulated time limit per game
  std::vector<int> levels{3};             ///< skill levels, 1 (beginner) to 4 (expert)
  int reaction = -1;                      ///< the levels' reaction delay in frames; -1: theirs
  int depth = -1;                         ///< the levels' search depth; -1: theirs
  int purse = 0;                          ///< coins in the purse at the start
  bool pickups = true;                    ///< goes out of the way for coins and shields
  bool secondChance = false;              ///< buys the second chance whenever the purse allows
  bool plots = false;                     ///< also report.md with plots (needs gnuplot)
  unsigned jobs = 0;                      ///< games side by side; 0: the machine's cores
  std::string outDir;                     ///< the report's folder; empty: none (bot-report with plots)
  std::string recordsDir;                 ///< each game's record written there; empty: none
  std::string commandLine;                ///< as typed, for the report
};

int RunBot(const BotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zaz::bot
