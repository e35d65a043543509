#pragma once
// Playing a game record again: the same scene, its start as the record says
// (purse, best score, settings, screen), the menu's play request with the
// record's seed, then each input at its step. The replay's own recorder
// notes what the game took; the record holds only if the game took exactly
// the recorded inputs and ended at the recorded score.

#include <cstdint>
#include <string>

#include "replay/Replay.h"

namespace zaz {

class Scene;
class GameManager;
class UIManager;

struct ReplayOutcome {
  bool ok = false;
  std::string refusal;  ///< why the record does not hold (empty when ok)
  int score = 0;        ///< the score the game reached when played again
  int coins = 0;
  /// The score the record proves: the whole score, or the score when a
  /// second chance was first paid with coins held before the game.
  int rankedScore = 0;
  bool paidFromPurse = false;
  uint32_t steps = 0;
  uint64_t game = 0;  ///< a hash of the game's seed: the same game, the same number
};

/// Drives one scene through a record, one call before each of its steps.
class ReplayPlayer {
 public:
  ReplayPlayer(Scene& scene, GameManager& game, UIManager& ui, replay::Record record);
  /// The record's start, set on a built scene before its first frame (or
  /// before a watch in a running one).
  static void PrepareStart(GameManager& game, const replay::Record& record);
  /// Applies what is due before the next step; false once the game's end
  /// is reached (or the record is refused): step no more.
  bool BeforeStep();
  bool finished() const { return finished_; }
  const ReplayOutcome& outcome() const { return outcome_; }

 private:
  void Refuse(const std::string& why);
  void Apply(const replay::Input& input);
  void Finish();

  Scene& scene_;
  GameManager& gm_;
  UIManager& ui_;
  replay::Record record_;
  bool started_ = false;
  bool finished_ = false;
  uint32_t waited_ = 0;  ///< steps spent waiting for the menu
  uint32_t step_ = 0;    ///< the game's step about to run
  size_t next_ = 0;      ///< the next input to apply
  ReplayOutcome outcome_;
};

}  // namespace zaz
