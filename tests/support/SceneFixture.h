#pragma once
// A fresh scene per test, stepped by fixed frames of simulated time.
//
//   class BoardTest : public SceneFixture {
//    protected:
//     void BuildScene(zaz::Scene& s) override { BuildMainScene(s); }
//   };
//   TEST_F(BoardTest, ...) { RunFor(1.5); EXPECT_TRUE(RunUntil([&] { return done; }, 3)); }
//
// The scene goes in TearDown, after the test body's locals: keep anything a
// component's OnDestroy touches in the fixture, not in the test body.
//
// Header-only so that the engine's own suite can use it without the game.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Scene.h"

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr float kDefaultFrameStep = 1.0f / 60.0f;

  explicit SceneFixture(uint64_t seed = 1) : seed_(seed) {}

  void SetUp() override { Rebuild(seed_); }
  void TearDown() override { scene_.reset(); }

  /// Derived suites build their scene here; it runs for every fresh scene.
  virtual void BuildScene(zaz::Scene& /*scene*/) {}

  /// Throws the current scene away and builds a fresh one with that seed.
  void Rebuild(uint64_t seed) {
    seed_ = seed;
    scene_.reset();  // one scene at a time: the old one goes first
    scene_ = std::make_unique<zaz::Scene>(seed);
    BuildScene(*scene_);
  }

  zaz::Scene& scene() { return *scene_; }
  uint64_t seed() const { return seed_; }

  /// Real seconds per frame (1/60 unless changed).
  void SetFrameStep(float seconds) { frameStep_ = seconds > 0 ? seconds : kDefaultFrameStep; }
  float frameStep() const { return frameStep_; }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene_->Step(frameStep_);
  }

  /// Frames needed to cover `seconds` of real time, rounded to the nearest.
  long FramesFor(double seconds) const {
    if (!(seconds > 0)) return 0;
    return std::lround(seconds / frameStep_);
  }

  void RunFor(double seconds) { Step(static_cast<int>(FramesFor(seconds))); }

  /// Steps until `done` holds (checked before each frame and after the last);
  /// false when it still does not after `maxSeconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const long frames = FramesFor(maxSeconds);
    for (long i = 0; i < frames; ++i) {
      if (done()) return true;
      scene_->Step(frameStep_);
    }
    return done();
  }

  /// Scaled seconds since the scene started.
  double Now() const { return scene_->time.time; }
  double UnscaledNow() const { return scene_->time.unscaledTime; }

  std::unique_ptr<zaz::Scene> scene_;

 private:
  uint64_t seed_;
  float frameStep_ = kDefaultFrameStep;
};
