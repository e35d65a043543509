#pragma once
// Playing a game record again: the same scene, its start as the record says
// (purse, best score, settings, screen), the menu's play request with the
// record's seed, then each input at its step. The replay's own recorder
// notes what the game took; the record holds only if the game took exactly
// the recorded inputs and ended at the recorded score.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/Replay.h"
#include "scene/MainScene.h"

namespace zaz {

class Scene;

struct ReplayLimits {
  size_t maxBytes = 16 * 1024;
  uint32_t maxSteps = 60 * 60 * 60;  ///< an hour of play, pauses included
  /// Processor time one replay may take (0: no limit); past it the record is
  /// refused rather than played on.
  double cpuSeconds = 0;
};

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
  ReplayPlayer(Scene& scene, const MainScene& refs, replay::Record record);
  /// The record's start, set on a built scene before its first frame.
  static void PrepareStart(const MainScene& refs, const replay::Record& record);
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
  MainScene refs_;
  replay::Record record_;
  bool started_ = false;
  bool finished_ = false;
  uint32_t waited_ = 0;  ///< steps spent waiting for the menu
  uint32_t step_ = 0;    ///< the game's step about to run
  size_t next_ = 0;      ///< the next input to apply
  ReplayOutcome outcome_;
};

/// Decodes and plays a record headless to its end. `dump`, when given, gets
/// the game's state there.
ReplayOutcome VerifyReplay(const std::string& bytes, const ReplayLimits& limits = {}, nlohmann::json* dump = nullptr);

/// A record's bytes from a file or an http(s) address (fetched with the
/// game's HTTP client, under a timeout and the record size cap). False with
/// the reason in `error` for a missing file, a failed download or an answer
/// that is no record file.
bool ReadRecordSource(const std::string& source, std::string& bytes, std::string& error);
bool IsRecordAddress(const std::string& source);

/// `zaz replay FILE-or-URL [--dump]` headless; the window build plays it on screen.
int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zaz
