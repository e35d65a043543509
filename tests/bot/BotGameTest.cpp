// The bot's game as its report tells it: every second chance it took is
// counted, as many as its record holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "bot/BotGame.h"
#include "bot/Planner.h"
#include "replay/Replay.h"

namespace {

TEST(BotGame, EverySecondChanceTakenIsCounted) {
  zaz::bot::BotConfig config;
  config.level = 1;
  config.planner.skill = zaz::bot::Skill::Level(1);
  config.minutes = 1.5;
  config.secondChance = true;
  config.startingPurse = 100;
  const zaz::bot::GameResult r = zaz::bot::PlayOneGame(301, config);
  std::string error;
  const auto record = zaz::replay::Decode(r.replay, error);
  ASSERT_TRUE(record) << error;
  const auto taken = std::count_if(record->inputs.begin(), record->inputs.end(),
                                   [](const auto& in) { return in.kind == zaz::replay::InputKind::SecondChance; });
  ASSERT_GT(taken, 0) << "a beginner with a purse dies and pays within a minute and a half";
  EXPECT_EQ(r.secondChances, taken);
  EXPECT_GE(r.deaths, r.secondChances) << "a death before each chance";
}

}  // namespace
