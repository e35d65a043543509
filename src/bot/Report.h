#pragma once
// The bot run's figures: per skill level and in all, as text, CSV and a
// page with gnuplot's plots.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "bot/BotGame.h"

namespace zaz::bot {

struct LevelFigures {
  int games = 0;
  double medianSurvival = 0, survivalP25 = 0, survivalP75 = 0;
  double medianScore = 0, scoreP25 = 0, scoreP75 = 0;
  double hours = 0;
  int deaths = 0, unfairDeaths = 0;
  double unfairPerHour = 0;
};

struct Summary {
  std::map<int, LevelFigures> levels;
  int games = 0;
  double hours = 0;
  int unfairDeaths = 0;
  int shots = 0;
  int unsafeShots = 0;
  int tableBreaks = 0;
};

Summary Summarise(const std::vector<GameResult>& results);
void PrintSummary(const Summary& s, std::ostream& out);
/// games.csv, shots.csv, deaths.txt, summary.txt; with `plots`, report.md
/// and its PNGs by gnuplot. False with `error` set when it cannot write.
bool WriteReport(const std::string& dir, const std::vector<GameResult>& results, const Summary& s, bool plots,
                 const std::string& command, std::string& error);

}  // namespace zaz::bot
