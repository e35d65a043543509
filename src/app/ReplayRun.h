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

#include "game/ReplayPlayer.h"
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

/// Decodes and plays a record headless to its end. `dump`, when given, gets
/// the game's state there.
ReplayOutcome VerifyReplay(const std::string& bytes, const ReplayLimits& limits = {}, nlohmann::json* dump = nullptr);

/// A record's bytes from a file or an http(s) address (fetched with the
/// game's HTTP client, under a timeout and the record size cap). False with
/// the reason in `error` for a missing file, a failed download or an answer
/// that is no record file.
bool ReadRecordSource(const std::string& source, std::string& bytes, std::string& error);
bool IsRecordAddress(const std::string& source);

/// `zaz replay FILE-or-URL --headless [--dump]` once its command line is read
/// (app/CommandLine.cpp): 0 the record holds, 1 it does not, 3 it cannot be
/// had. The window build plays it on screen.
int RunReplayCommand(const std::string& path, bool dump, std::ostream& out, std::ostream& err);

}  // namespace zaz
