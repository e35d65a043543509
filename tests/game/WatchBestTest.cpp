// Watching the best game from the game-over panel and the leaderboard: the
// record plays in the running game to its recorded score while the
// player's taps and keys are turned away, and nothing of it is kept (save,
// purse, statistics, leaderboard, record files); the panels' button is
// there only with a best game, takes one press, none mid-slide, and a back
// within the delay starts nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Bot.h"
#include "GameFixture.h"
#include "TempDir.h"
#include "engine/UI.h"
#include "replay/Replay.h"

namespace zaz::testing {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WatchBest : public GameFixture {
 protected:
  void SetUp() override {
    Build(42, dir_.str());
    gm().GD.AlreadyPlayed = true;
    gm().GD.MoneyCount = 30;
  }
  // The scene goes before its folder does.
  void TearDown() override { game_.reset(); }
  Button& ButtonNamed(const std::string& name) {
    SceneObject* o = scene().FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<Button>();
  }
  bool Shown(const std::string& name) {
    SceneObject* o = scene().FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  void PressKey(zaz::Key key) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    scene().PushInput(e);
  }
  void Tap(Vector2 at) {
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = at;
    scene().PushInput(e);
    e.type = InputEvent::Type::PointerUp;
    scene().PushInput(e);
  }
  Vector2 CentreOf(const std::string& name) {
    Vector2 lo, hi;
    scene().FindIncludingInactive(name)->GetComponent<RectTransform>()->ScreenRect(lo, hi);
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  }
  /// A game from the menu: dodged for a while (a pause on the way), then
  /// left to the lasers; true once its game-over panel has settled.
  bool PlayAndLose(double dodgeSeconds) {
    if (!RunUntil([&] { return ui().onMenu; }, 5)) return false;
    ui().OnClickPlay();
    Bot bot(gm(), algo(), tiles(), player());
    int frames = 0;
    const bool over = RunUntil(
        [&] {
          ++frames;
          if (frames == 150) ui().OpenPausesMenu();
          if (frames == 200) ui().OnClickContinueGame();
          if (frames < dodgeSeconds * 60 && frames % 6 == 0) bot.Think();
          return gm().gameOverShown && ui().panels.TakesPresses(ui().GameOverTransform);
        },
        120);
    return over;
  }
  /// Loses a game with a score and goes back to the menu with MENU: the best game is kept.
  void KeepABestGame() {
    ASSERT_TRUE(PlayAndLose(12));
    ASSERT_GE(gm().Score, 1);
    ButtonNamed("MenuButton").Click();
    ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 5));
    ASSERT_FALSE(gm().bestReplay.empty());
  }

  TempDir dir_;
};

TEST_F(WatchBest, TheBestGamePlaysAsRecordedInTheGameAndNothingOfItIsKept) {
  ASSERT_TRUE(PlayAndLose(12));
  // A second chance from the purse, and the game goes on to its end.
  ASSERT_EQ(ui().GamerOverTitle->text, "Continuer ?");
  ButtonNamed("retryButton").Click();
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying; }, 5));
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverShown && ui().panels.TakesPresses(ui().GameOverTransform); }, 120));
  const int score = gm().Score;
  ASSERT_GE(score, 1);
  EXPECT_TRUE(Shown("WatchBestFromGameOver")) << "this game becomes the best as it ends";
  Button& watch = ButtonNamed("WatchBestFromGameOver");
  watch.Click();
  watch.Click();  // twice: one watch, the game ended once
  ASSERT_TRUE(ui().watching());
  EXPECT_EQ(gm().GD.TotalGame, 1);
  EXPECT_EQ(gm().GD.BestScore, score);

  // What the player has, on disk and in memory, as the watch begins.
  const std::string folder = dir_.str() + "/";
  const std::string save = FileBytes(folder + "GD"), last = FileBytes(folder + "last.zazreplay"),
                    best = FileBytes(folder + "best.zazreplay");
  ASSERT_FALSE(save.empty());
  ASSERT_EQ(best, gm().bestReplay);
  std::string error;
  const auto record = replay::Decode(best, error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->score, score);
  ASSERT_TRUE(std::any_of(record->inputs.begin(), record->inputs.end(),
                          [](const replay::Input& in) { return in.kind == replay::InputKind::SecondChance; }));
  const GameData before = gm().GD;
  const std::string lastReplay = gm().lastReplay;
  const int checks = gm().leaderboardChecks;
  const std::string purseText = gm().MainMoneyText->text;

  ASSERT_TRUE(RunUntil([&] { return ui().watchPlaying() && gm().isGamePlaying; }, 10));
  EXPECT_TRUE(Shown("WatchBar"));
  EXPECT_FALSE(Shown("WatchBestFromGameOver")) << "no watch from a watched game";
  // The player's keys, taps and swipes are not the watched game's: the
  // record would not hold if the game took one.
  int frames = 0;
  const bool ended = RunUntil(
      [&] {
        ++frames;
        if (frames % 40 == 0) {
          PressKey(zaz::Key::Left);
          PressKey(zaz::Key::Pause);
          PressKey(zaz::Key::Enter);
          Tap(CentreOf("ArrowUp"));
          Tap({540, 700});
        }
        if (frames % 97 == 0 && gm().gameOverShown) Tap(CentreOf("MenuButton"));
        return !ui().watching();
      },
      record->steps / 60.0 + 30);
  ASSERT_TRUE(ended) << "the watch ends with its record";
  EXPECT_EQ(ui().lastWatchVerdict, "conforme");
  EXPECT_EQ(ui().lastWatchScore, score) << "the same game as the record";
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 5)) << "back on the menu";
  EXPECT_FALSE(Shown("WatchBar"));

  EXPECT_EQ(gm().GD, before) << "purse, best score, statistics and settings as they were";
  EXPECT_EQ(gm().MainMoneyText->text, purseText);
  EXPECT_EQ(gm().lastReplay, lastReplay);
  EXPECT_EQ(gm().bestReplay, best);
  EXPECT_EQ(gm().leaderboardChecks, checks) << "the leaderboard is not asked";
  gm().FlushSave();
  EXPECT_EQ(FileBytes(folder + "GD"), save);
  EXPECT_EQ(FileBytes(folder + "last.zazreplay"), last);
  EXPECT_EQ(FileBytes(folder + "best.zazreplay"), best);

  // The player's next game is the player's own again, recorded from the purse held.
  ui().OnClickPlay();
  ASSERT_TRUE(gm().recorder.recording());
  EXPECT_EQ(gm().recorder.record().purse, before.MoneyCount);
}

TEST_F(WatchBest, AMidSlidePressIsRefusedAndABackWithinTheDelayStartsNothing) {
  KeepABestGame();
  // A second game: the panel's press while it slides in does nothing.
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying && tiles().HasBoard() && !tiles().ChangingGrid; }, 5));
  player().dead = true;
  player().DeathCause = "Laser";
  gm().GameOver(false);
  Wait(0.2);
  ASSERT_TRUE(ui().panels.IsOpen(ui().GameOverTransform));
  ASSERT_FALSE(ui().panels.TakesPresses(ui().GameOverTransform)) << "still sliding in";
  ASSERT_TRUE(Shown("WatchBestFromGameOver"));
  ButtonNamed("WatchBestFromGameOver").Click();
  EXPECT_FALSE(ui().watching());
  ASSERT_TRUE(RunUntil([&] { return ui().panels.TakesPresses(ui().GameOverTransform); }, 2));

  // Watch, then back at once: the game on the panel ends as MENU ends it,
  // and the menu comes back with nothing played.
  ButtonNamed("WatchBestFromGameOver").Click();
  ASSERT_TRUE(ui().watching());
  PressKey(zaz::Key::Escape);
  ASSERT_TRUE(RunUntil([&] { return !ui().watching(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 5));
  Wait(1);
  EXPECT_TRUE(ui().onMenu);
  EXPECT_FALSE(gm().isGamePlaying);
  EXPECT_FALSE(tiles().HasBoard());
  EXPECT_FALSE(Shown("WatchBar"));
  EXPECT_EQ(gm().GD.TotalGame, 2) << "both games counted, once each";
}

TEST_F(WatchBest, FromTheLeaderboardRetourMidGameBringsTheMenuBackAsItWas) {
  // No best game yet: no button.
  ui().ShowMenuFromTop(gm().leaderboardMenu);
  EXPECT_FALSE(Shown("WatchBestFromLeaderboard"));
  gm().HideLeaderboard();
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 3));
  KeepABestGame();
  const GameData before = gm().GD;

  ui().ShowMenuFromTop(gm().leaderboardMenu);
  ASSERT_TRUE(Shown("WatchBestFromLeaderboard"));
  ASSERT_TRUE(RunUntil([&] { return ui().panels.TakesPresses(gm().leaderboardMenu); }, 2));
  ButtonNamed("WatchBestFromLeaderboard").Click();
  ASSERT_TRUE(ui().watching());
  ASSERT_TRUE(RunUntil([&] { return ui().watchPlaying() && gm().isGamePlaying; }, 10));
  Wait(3);
  ButtonNamed("WatchBack").Click();
  ASSERT_TRUE(RunUntil([&] { return !ui().watching(); }, 2));
  EXPECT_EQ(ui().lastWatchVerdict, "arrêtée");
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 5));
  EXPECT_FALSE(tiles().HasBoard());
  EXPECT_EQ(gm().GD, before);
}

}  // namespace
}  // namespace zaz::testing
