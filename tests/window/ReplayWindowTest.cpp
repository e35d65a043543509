// Games played in the real window on a virtual display, their keys typed
// through the X server by xdotool: each game's record, played again headless
// on the window's thread before the next game, ends at the score the window
// showed, and the verification leaves the session's next game as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "XTools.h"
#include "app/ReplayRun.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

class ReplayWindow : public GameWindowTest {};

TEST_F(ReplayWindow, AGamePlayedWithKeysReplaysToTheScoreTheWindowShowed) {
  gm().GD.AlreadyPlayed = true;
  // The keys travel through another process and the X server while the game
  // runs in real time: on a loaded machine the avatar may die before the
  // third. Every game's record must replay to its score; one of three games
  // must also be a real one (moves made, lasers survived).
  bool played = false;
  for (int game = 1; game <= 3 && !played; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
    const SDL_Rect a = app_->letterbox().area;
    ClickAt({static_cast<float>(a.w) / 2, static_cast<float>(a.h) / 2});
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    const std::string window = XWindowId(app_->window());
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(Spawn({"xdotool", "windowfocus", "--sync", window}), 0);
    ASSERT_TRUE(FramesUntil([&] { return SDL_GetKeyboardFocus() == app_->window(); }, 600));

    // A few moves about the board while the lasers come, then off its edge.
    Player& p = *refs_.player;
    auto settled = [&] { return Vector3::Distance(p.transform().position(), p.wantedPos) < 0.01f; };
    int sent = 0;
    for (const char* key : {"Up", "Right", "Down", "Left", "Up", "Down", "Left", "Left", "Left"}) {
      if (gm().gameOverShown) break;
      const int moves = gm().CurrentGameMoveCount;
      ASSERT_EQ(Spawn({"xdotool", "key", key}), 0);
      ++sent;
      FramesUntil([&] { return gm().CurrentGameMoveCount != moves || !gm().isGamePlaying; }, 300);
      FramesUntil([&] { return settled() || !gm().isGamePlaying; }, 300);
      StepsPass(90);  // a beat between presses (1.5 s of the game's time), while lasers come
    }
    ASSERT_TRUE(FramesUntil([&] { return gm().gameOverShown && ui().GameOverTransform->localPosition.y == 0; }, 3000))
        << sent << " keys sent";
    const std::string shown = gm().ScoreText->text;
    ClickAt(CentreOf("MenuButton"));
    ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));

    std::string error;
    const auto record = replay::Decode(gm().lastReplay, error);
    ASSERT_TRUE(record) << error;
    const ReplayOutcome o = VerifyReplay(gm().lastReplay);
    ASSERT_TRUE(o.ok) << o.refusal;
    EXPECT_EQ(std::to_string(o.score), shown);
    played = record->inputs.size() >= 3u && o.score >= 2;
  }
  EXPECT_TRUE(played) << "no game of three had three moves reach it and two lasers pass";
}

}  // namespace
