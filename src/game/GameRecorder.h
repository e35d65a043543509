#pragma once
// The record of the game under way: begun by the menu's play request, every
// input the game takes noted with its step, closed by the return to the menu.
// A replay starts its game with the record's seed, so its own recorder, fed
// the same inputs, writes the same record again.

#include <cstdint>
#include <optional>

#include "replay/Replay.h"

namespace zaz {

class Scene;
struct GameData;

class GameRecorder {
 public:
  /// A replay's seed for the next game: the scene's draws are set to it.
  std::optional<replay::Seed> seedForNextGame;
  /// The game data this scene was built from.
  uint64_t dataHash = 0;

  bool recording() const { return recording_; }
  /// The game's start: the scene's draws from here are the game's, and a
  /// replay starts them from the same state.
  void Begin(Scene& scene, const GameData& gd, bool afterAGame, int priceStep);
  void Note(const Scene& scene, replay::InputKind kind, uint16_t value = 0, uint16_t value2 = 0);
  /// Notes a change of the screen's size since the last look.
  void WatchScreen(const Scene& scene);
  /// The game's end, with what it showed; the finished record.
  replay::Record End(const Scene& scene, int score, int coins);
  /// Steps since the game's start for an input handled now.
  uint32_t StepNow(const Scene& scene) const;
  const replay::Record& record() const { return record_; }

 private:
  bool recording_ = false;
  uint64_t base_ = 0;
  uint16_t screenW_ = 0, screenH_ = 0;  ///< the size last noted
  replay::Record record_;
};

}  // namespace zaz
