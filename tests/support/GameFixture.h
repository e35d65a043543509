#pragma once
// A whole game scene stepped by fixed frames, for the game's suites. Tests
// reach the controllers directly and can also run script lines.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "app/Headless.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "game/GameManager.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

namespace zaz::testing {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { Build(1); }

  /// A fresh scene, on the idle main menu once its arrival has ended;
  /// dataDir empty means no save folder.
  void Build(uint64_t seed, const std::string& dataDir = "") {
    BuildArriving(seed, dataDir);
    // Without a save the game's suites play as a returning player (a first
    // play would run the intro instead).
    if (dataDir.empty()) gm().GD.AlreadyPlayed = true;
    ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2)) << "the menu never became idle";
  }
  /// A fresh scene on its first frame, the menu still arriving.
  void BuildArriving(uint64_t seed, const std::string& dataDir = "", int width = 1080, int height = 1920) {
    HeadlessOptions o;
    o.seed = seed;
    o.dataDir = dataDir;
    o.screenWidth = width;
    o.screenHeight = height;
    game_.reset();
    game_ = std::make_unique<ScriptedGame>(o);
  }

  /// Runs script lines; fails the test on a bad line.
  std::string Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_TRUE(game_->RunScript(in, out, err)) << err.str();
    return out.str();
  }
  void Wait(double seconds) { game_->Wait(seconds); }
  /// Starts a game and waits for the first board to land.
  void StartGame() {
    gm().PlayGame();
    Wait(1.2);
  }
  /// Starts a game and stops its wave loop the frame the board lands, so a
  /// test places its own lasers on a quiet board.
  void StartQuietGame() {
    gm().PlayGame();
    for (int frame = 0; frame < 600 && (tiles().ChangingGrid || !algo().waveRoutineRunning); ++frame) Wait(1.0 / 60);
    algo().StopWaveRoutine();
    Wait(0.1);
  }
  /// Fires a laser from a slot the way the wave loop does.
  void Fire(int slot, bool main = true) {
    algo().SetLaserPos(slot, true);
    algo().SpawnLaser(algo().GetLaserPos(slot), algo().GetLaserRot(slot), slot, false, main);
  }
  /// Steps frame by frame until the condition holds; false on time-out.
  template <class F>
  bool RunUntil(F condition, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += 1.0 / 60) {
      if (condition()) return true;
      Wait(1.0 / 60);
    }
    return condition();
  }
  bool RunUntilStage(int stage, double maxSeconds) {
    return RunUntil([&] { return algo().ActualStageCount >= stage; }, maxSeconds);
  }
  nlohmann::json Dump() const { return game_->Dump(); }

  Scene& scene() { return game_->scene(); }
  GameManager& gm() { return *game_->refs().gameManager; }
  GameAlgorithm& algo() { return *game_->refs().gameAlgo; }
  TileManager& tiles() { return *game_->refs().tileManager; }
  Player& player() { return *game_->refs().player; }
  UIManager& ui() { return *game_->refs().ui; }
  ZazVoiceController& zaz() { return *game_->refs().zaz; }
  SKinManager& skins() { return *game_->refs().skins; }
  SceneObject& Tile(int x, int y) {
    SceneObject* t = tiles().GetTile(x, y);
    EXPECT_NE(t, nullptr) << "no tile " << x << "," << y;
    return *t;
  }
  /// Lasers on the board that are not on their way out of the scene.
  int LiveLasers() {
    int n = 0;
    for (Transform* c : algo().LaserParent->children())
      if (c->gameObject().GetComponent<Laser>() && !c->gameObject().pendingDestroy()) ++n;
    return n;
  }
  int Cell(int x, int y) { return algo().BoardTable.at(static_cast<size_t>(x)).at(static_cast<size_t>(y)); }
  /// Puts the avatar on a cell at once (test set-up).
  void PlaceAvatar(int x, int y) {
    const Vector2 w = algo().CellToWorld({static_cast<float>(x), static_cast<float>(y)});
    player().transform().SetParent(nullptr, true);
    player().transform().SetPosition({w.x, w.y, 0});
    player().wantedPos = {w.x, w.y, 0};
  }

  std::unique_ptr<ScriptedGame> game_;
};

}  // namespace zaz::testing
