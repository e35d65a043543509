// Recorded games played again: the bot's games at every skill level, and a
// game started mid-session (after a wait on the menu and an earlier game),
// replay from a fresh scene to their score and state; the record's format
// refuses what is not a whole record.
#include <random>

#include "Bot.h"
#include "GameFixture.h"
#include "app/ReplayRun.h"
#include "bot/BotGame.h"
#include "bot/Planner.h"

namespace zaz::testing {
namespace {

nlohmann::json WithoutClock(nlohmann::json dump) {
  dump.erase("time");
  return dump;
}

TEST(Replay, BotGamesAtEverySkillReplayToTheirScoreAndState) {
  for (int level = 1; level <= 4; ++level) {
    bot::BotConfig config;
    config.level = level;
    config.planner.skill = bot::Skill::Level(level);
    config.minutes = 1.5;
    config.secondChance = level == 2;  // paid from the game's own coins or the purse
    config.startingPurse = level == 2 ? 40 : 0;
    const uint64_t seed = 100 + static_cast<uint64_t>(level);
    const bot::GameResult r = bot::PlayOneGame(seed, config);
    ASSERT_FALSE(r.replay.empty()) << "level " << level << ": no record";
    nlohmann::json dump;
    const ReplayOutcome o = VerifyReplay(r.replay, {}, &dump);
    EXPECT_TRUE(o.ok) << "level " << level << ": " << o.refusal;
    EXPECT_EQ(o.score, r.score) << "level " << level;
    EXPECT_EQ(o.coins, r.coins) << "level " << level;
    EXPECT_EQ(WithoutClock(dump), WithoutClock(nlohmann::json::parse(r.finalDump))) << "level " << level;
    if (r.secondChances == 0) {
      EXPECT_EQ(o.rankedScore, o.score);
    }
  }
}

// A window's games do not start on a fresh scene: the menu has been idle a
// while, an earlier game has come and gone, and its record may have been
// played again on the same thread (a scene of its own built and gone while
// the session's scene waits on the menu). The record must not care.
TEST(Replay, AGameStartedMidSessionReplaysOnAFreshScene) {
  struct Case {
    const char* name;
    bool verifyTheFirst;  ///< the first game's record played again before the second game
  };
  for (const Case c : {Case{"after a game", false}, Case{"after a game and its verification", true}}) {
    SCOPED_TRACE(c.name);
    HeadlessOptions options;
    options.seed = 77;
    ScriptedGame game(options);
    GameManager& gm = *game.refs().gameManager;
    UIManager& ui = *game.refs().ui;
    gm.GD.AlreadyPlayed = true;
    gm.GD.MoneyCount = 25;
    Bot bot(gm, *game.refs().gameAlgo, *game.refs().tileManager, *game.refs().player);
    auto playOneGame = [&](double idleSeconds, int pauseAt, bool dodge) {
      for (int i = 0; i < 60 * 20 && !ui.onMenu; ++i) game.Wait(1.0 / 60);
      game.Wait(idleSeconds);
      ui.OnClickPlay();
      int frames = 0;
      while (frames < 60 * 90 && !(gm.gameOverShown && !gm.isGamePlaying)) {
        game.Wait(1.0 / 60);
        ++frames;
        if (frames == pauseAt) ui.OpenPausesMenu();
        if (frames == pauseAt + 45) ui.OnClickContinueGame();
        if (dodge && frames % 7 == 0) bot.Think();
      }
      const int score = gm.Score;
      if (gm.isGamePlaying)
        ui.QuitFromPause();  // time is up: from the pause page, as a player leaves a game under way
      else
        ui.ReturnToMenu(0);
      return score;
    };
    const int first = playOneGame(0.5, 200, false);  // lost: the next game is greeted as a replay
    ASSERT_TRUE(gm.firstGame);
    if (c.verifyTheFirst) {
      const ReplayOutcome o = VerifyReplay(gm.lastReplay);
      EXPECT_TRUE(o.ok) << "the first game: " << o.refusal;
      EXPECT_EQ(o.score, first);
    }
    const int score = playOneGame(3.7, 400, true);
    std::string error;
    const auto record = replay::Decode(gm.lastReplay, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->purse, gm.GD.MoneyCount - gm.gameMoney - record->coins) << "the purse the second game began with";
    const ReplayOutcome o = VerifyReplay(gm.lastReplay);
    EXPECT_TRUE(o.ok) << o.refusal;
    EXPECT_EQ(o.score, score);
  }
}

// The second chance's price rises with each one bought in a session: a
// later game's first one costs more than a fresh session's, and its record
// must say so to play again as it was played.
TEST(Replay, ASecondChanceBoughtLateInASessionReplaysAtItsPrice) {
  for (const int step : {0, 2}) {
    SCOPED_TRACE("price step " + std::to_string(step));
    HeadlessOptions options;
    options.seed = 78;
    ScriptedGame game(options);
    GameManager& gm = *game.refs().gameManager;
    UIManager& ui = *game.refs().ui;
    gm.GD.AlreadyPlayed = true;
    gm.GD.MoneyCount = 500;
    for (int i = 0; i < 60 * 20 && !(ui.onMenu && !ui.justClicked); ++i) game.Wait(1.0 / 60);
    gm.actualRespawnMoenyIndex = step;  // as after earlier games' second chances
    const int price = gm.RespawnMoneyList[static_cast<size_t>(step)];
    ui.OnClickPlay();
    ASSERT_TRUE(gm.recorder.recording());
    int bought = 0;
    for (int frames = 0; frames < 60 * 120 && !(bought == 1 && gm.gameOverShown && !gm.isGamePlaying); ++frames) {
      game.Wait(1.0 / 60);
      if (bought == 0 && gm.gameOverShown && !gm.isGamePlaying) {
        const int purse = gm.GD.MoneyCount;
        gm.OnClickMoneyToRespawn();
        ASSERT_EQ(purse - gm.GD.MoneyCount, price) << "the second chance cost the session's price";
        ++bought;
      }
    }
    ASSERT_EQ(bought, 1);
    const int score = gm.Score;
    ui.ReturnToMenu(0);
    std::string error;
    const auto record = replay::Decode(gm.lastReplay, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->priceStep, step);
    nlohmann::json dump;
    const ReplayOutcome o = VerifyReplay(gm.lastReplay, {}, &dump);
    EXPECT_TRUE(o.ok) << o.refusal;
    EXPECT_EQ(o.score, score);
    // The purse and the next price, as the game left them.
    EXPECT_EQ(dump["GameManager"]["GD"]["MoneyCount"].get<int>(), gm.GD.MoneyCount);
    EXPECT_EQ(dump["GameManager"]["actualRespawnMoenyIndex"].get<int>(), gm.actualRespawnMoenyIndex);
    replay::Record beyond = *record;
    beyond.priceStep = static_cast<uint8_t>(gm.RespawnMoneyList.size());
    EXPECT_FALSE(VerifyReplay(replay::Encode(beyond)).ok) << "a price step the game does not have";
  }
}

TEST(ReplayFormat, RoundTripsAndRefusesWhatIsNotAWholeRecord) {
  replay::Record r;
  r.dataHash = 0x1234567890abcdefull;
  r.seed = {42, 7, 0xffffffffffffffffull, 1};
  r.settings = {true, false, true, true};
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.purse = -3;
  r.priceStep = 2;
  r.bestScore = 17;
  r.score = 250;
  r.coins = 9;
  r.steps = 40000;
  r.trace = 0xfeedbeef12345678ull;
  r.inputs = {{0, replay::InputKind::Up},        {5, replay::InputKind::Left},
              {300, replay::InputKind::Pause},   {301, replay::InputKind::Screen, 720, 1280},
              {900, replay::InputKind::ZazOff},  {901, replay::InputKind::Continue},
              {39999, replay::InputKind::Right}, {40000, replay::InputKind::Menu}};
  const std::string bytes = replay::Encode(r);
  std::string error;
  const auto back = replay::Decode(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);
  // The first version had no price step: its records still read, at the first price.
  replay::Record first = r;
  first.version = 1;
  first.priceStep = 0;
  const auto old = replay::Decode(replay::Encode(first), error);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(*old, first);
  EXPECT_EQ(replay::Encode(first).size() + 1, bytes.size());

  std::string edited = bytes;
  edited[30] ^= 1;
  std::string versioned = bytes;
  versioned[4] = 0;
  std::string trailing = bytes.substr(0, bytes.size() - 4) + "x" + bytes.substr(bytes.size() - 4);
  const std::pair<std::string, std::string> cases[] = {
      {bytes.substr(0, bytes.size() - 1), "checksum"},
      {bytes.substr(0, 10), "truncated"},
      {bytes.substr(0, 6), "not a game record"},
      {"", "not a game record"},
      {"PNG\x89 not at all a record", "not a game record"},
      {edited, "checksum"},
      {versioned, "version"},
      {trailing, "checksum"},
      {std::string(replay::kMaxBytes + 1, 'Z'), "too large"},
  };
  for (const auto& [input, why] : cases) {
    error.clear();
    EXPECT_FALSE(replay::Decode(input, error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << why << ": " << error;
  }
}

}  // namespace
}  // namespace zaz::testing
