#pragma once
// One game played by the bot from the play request to the game over, with
// the judge watching every death and the director's promises checked at
// every shot and every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "bot/Planner.h"

namespace zaz::bot {

struct BotConfig {
  int level = 3;  ///< the skill level the figures are grouped by
  PlannerOptions planner;
  double minutes = 10;  ///< simulated time limit per game
  bool secondChance = false;
  /// Coins in the purse at the start (a second chance needs some).
  int startingPurse = 0;
};

struct ShotSample {
  double time = 0;
  int lasers = 0;
  float interval = 0;  ///< the wave loop's time between shots then
  int hazards = 0;     ///< walls, holes and bombs standing
  int stage = 0;       ///< simulations so far
};

struct GameResult {
  uint64_t seed = 0;
  int level = 0;
  double survival = 0;  ///< simulated seconds from the play request to the last death
  int score = 0;
  int coins = 0;
  int stage = 0;
  int boardSize = 0;
  std::string cause;  ///< what killed: "Laser", "Bomb", "Void", or "time" when the limit ended it
  int deaths = 0;
  int unfairDeaths = 0;
  std::string verdicts;  ///< one line per death: time, fair or unfair, why
  int shots = 0;
  int unsafeShots = 0;   ///< shots accepted while the avatar had a way out the shot closed
  int trappedShots = 0;  ///< single lasers at an avatar the board alone traps (the director's rule)
  int tableBreaks = 0;   ///< frames where the board table disagreed with the lasers
  int secondChances = 0;
  std::vector<ShotSample> shotSamples;
  /// The game's record, closed as a player closes a game (back to the menu).
  std::string replay;
  /// The game's state just before that return (the headless dump).
  std::string finalDump;
};

GameResult PlayOneGame(uint64_t seed, const BotConfig& config);

}  // namespace zaz::bot
