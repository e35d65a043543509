/*
 * Keeps one game's record: its starting conditions, then each input with its step and a running
 * hash. Begin resets the record and fixes the frame that steps are counted from; Note appends
 * inputs until End closes the record with the final score and coins. Outside that span Note and
 * WatchScreen do nothing.
 */
#include "game/GameRecorder.h"

#include <algorithm>

#include "engine/Scene.h"
#include "game/save/GameData.h"

namespace zaz {

namespace {
// Between steps an input counts for the coming frame: at frameCount 40 it gets 41, but 40 while
// stepping.
uint64_t InputFrame(const Scene& scene) { return scene.time.frameCount + (scene.stepping() ? 0 : 1); }
// Clamped first, since casting an out-of-range float to an integer is undefined.
uint16_t Pixels(float v) { return static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f)); }
}  // namespace

void GameRecorder::Begin(Scene& scene, const GameData& gd, bool afterAGame, int priceStep) {
  // Must precede the capture of the seed below; it is cleared so that it serves one game only.
  if (seedForNextGame) {
    scene.random.SetState(*seedForNextGame);
    seedForNextGame.reset();
  }
  record_ = {};
  record_.dataHash = dataHash;
  record_.seed = scene.random.state();
  record_.trace = 1469598103934665603ull;
  record_.settings = {gd.soundOn, gd.musicOn, gd.ZazOn, afterAGame};
  record_.screenWidth = Pixels(scene.screenWidth);
  record_.screenHeight = Pixels(scene.screenHeight);
  record_.purse = gd.MoneyCount;
  record_.priceStep = static_cast<uint8_t>(std::clamp(priceStep, 0, 255));
  record_.bestScore = gd.BestScore;
  screenW_ = record_.screenWidth;
  screenH_ = record_.screenHeight;
  base_ = InputFrame(scene);
  recording_ = true;
}

uint32_t GameRecorder::StepNow(const Scene& scene) const {
  return static_cast<uint32_t>(std::min<uint64_t>(InputFrame(scene) - base_, UINT32_MAX));
}

void GameRecorder::Note(const Scene& scene, replay::InputKind kind, uint16_t value, uint16_t value2) {
  if (!recording_) return;
  const replay::Input input{StepNow(scene), kind, value, value2};
  record_.inputs.push_back(input);
  uint64_t h = record_.trace;
  auto mix = [&h](uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(input.step);
  mix(static_cast<uint64_t>(kind) << 32 | static_cast<uint64_t>(value) << 16 | value2);
  // Mixing in the generator's state makes the trace differ when the draws do, even if the inputs
  // match.
  for (uint64_t part : scene.random.state()) mix(part);
  record_.trace = h;
}

void GameRecorder::WatchScreen(const Scene& scene) {
  if (!recording_) return;
  const uint16_t w = Pixels(scene.screenWidth), h = Pixels(scene.screenHeight);
  if (w == screenW_ && h == screenH_) return;
  screenW_ = w;
  screenH_ = h;
  Note(scene, replay::InputKind::Screen, w, h);
}

replay::Record GameRecorder::End(const Scene& scene, int score, int coins) {
  // Noted before recording_ drops, or Note would ignore it.
  Note(scene, replay::InputKind::Menu);
  record_.steps = StepNow(scene);
  record_.score = score;
  record_.coins = coins;
  recording_ = false;
  return record_;
}

}  // namespace zaz
