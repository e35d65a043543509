// `zaz bot --records DIR`: each game's record is written by the worker that
// played it, under its seed and level, and plays again to the bot's score.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "app/ReplayRun.h"
#include "bot/BotCommand.h"

namespace zaz::testing {
namespace {

TEST(BotCommand, RecordsEveryGameItPlaysAndEachReplaysToItsScore) {
  TempDir dir;
  std::ostringstream out, err;
  bot::BotOptions options;
  options.firstSeed = 3;
  options.lastSeed = 4;
  options.levels = {1, 3};
  options.minutes = 0.5;
  options.secondChance = true;
  options.purse = 10;
  options.jobs = 2;
  options.recordsDir = dir / "records";
  options.outDir = dir / "report";
  const int status = bot::RunBot(options, out, err);
  ASSERT_TRUE(status == 0 || status == 3) << err.str();
  std::ifstream games(dir / "report/games.csv");
  std::string line;
  std::getline(games, line);  // the header
  int count = 0;
  for (; std::getline(games, line); ++count) {
    // seed,skill,survival_s,score,...
    std::istringstream row(line);
    std::string seed, level, survival, score;
    std::getline(row, seed, ',');
    std::getline(row, level, ',');
    std::getline(row, survival, ',');
    std::getline(row, score, ',');
    std::ifstream file(dir / ("records/seed-" + seed + "-level-" + level + ".zazr"), std::ios::binary);
    ASSERT_TRUE(file) << "no record for seed " << seed << " at level " << level;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const ReplayOutcome o = VerifyReplay(bytes.str());
    EXPECT_TRUE(o.ok) << line << ": " << o.refusal;
    EXPECT_EQ(std::to_string(o.score), score) << line;
  }
  EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace zaz::testing
