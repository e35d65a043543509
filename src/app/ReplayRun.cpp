/*
 * Decides whether a recorded game holds by playing it headless, and obtains the record's bytes
 * from disk or over HTTP. RunReplayCommand joins the two halves: ReadRecordSource fills a byte
 * string, then VerifyReplay decodes it, steps a ScriptedGame under a ReplayPlayer and returns that
 * player's outcome. Both halves check the size, so VerifyReplay can also be given bytes that came
 * another way.
 */
#include "app/ReplayRun.h"

#include <time.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Headless.h"
#include "game/GameManager.h"
#include "services/HttpWorker.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {
// Counts processor time of the calling thread only, so time spent asleep or waiting for a busy
// machine is not charged to the replay.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

// Checks run from cheap to costly: byte count before decoding, step count before the scene is
// built, and the data hash once the scene can supply it.
ReplayOutcome VerifyReplay(const std::string& bytes, const ReplayLimits& limits, nlohmann::json* dump) {
  ReplayOutcome refused;
  if (bytes.size() > limits.maxBytes) {
    refused.refusal = "record too large (" + std::to_string(bytes.size()) + " bytes, at most " +
                      std::to_string(limits.maxBytes) + ")";
    return refused;
  }
  std::string error;
  std::optional<replay::Record> record = replay::Decode(bytes, error);
  if (!record) {
    refused.refusal = error;
    return refused;
  }
  if (record->steps > limits.maxSteps) {
    refused.refusal =
        "game too long (" + std::to_string(record->steps) + " steps, at most " + std::to_string(limits.maxSteps) + ")";
    return refused;
  }
  HeadlessOptions options;
  // The hook holds record by reference; record is declared before options and game, so it outlives
  // both.
  options.beforeStart = [&record](const MainScene& refs) { ReplayPlayer::PrepareStart(*refs.gameManager, *record); };
  // High enough not to end a replay early: the default step cap of 216000 steps at 60 a second is
  // 3600 simulated seconds.
  options.maxSeconds = 1e9;
  ScriptedGame game(options);
  if (game.refs().dataHash != record->dataHash) {
    refused.refusal = "played with other game data (another version of the game)";
    return refused;
  }
  ReplayPlayer player(game.scene(), *game.refs().gameManager, *game.refs().ui, *record);
  const double started = ThreadSeconds();
  // BeforeStep must come ahead of each Wait, so that inputs are in place when their step runs; its
  // false ends the replay.
  for (uint32_t steps = 0; player.BeforeStep(); ++steps) {
    // The clock is read once in 600 steps, or ten simulated seconds, first when steps is 599. A
    // replay may therefore overrun its allowance by up to that much play.
    if (limits.cpuSeconds > 0 && steps % 600 == 599 && ThreadSeconds() - started > limits.cpuSeconds) {
      refused.refusal = "the replay took more than its processor time";
      return refused;
    }
    game.Wait(1.0 / 60.0);
  }
  if (dump) *dump = game.Dump();
  return player.outcome();
}

namespace {

// A download gets this long: a record is a few kilobytes.
constexpr services::HttpTimeouts kFetchTimeouts{3000, 10000};

bool Fetch(const std::string& url, std::string& bytes, std::string& error, size_t cap) {
  services::HttpResponse answer;
  {
    services::HttpWorker worker(kFetchTimeouts);
    // The job writes answer by reference, so answer is read only after WaitIdle has returned.
    worker.Post([&] { answer = worker.Request("GET", url, {}, {}, cap); });
    worker.WaitIdle();
  }
  if (answer.status == 0) {
    error = "no answer from " + url + " (" + answer.error + ")";
    return false;
  }
  if (answer.status != 200) {
    error = url + " answered " + std::to_string(answer.status);
    // The board says why in a short JSON object; anything else is not shown.
    const nlohmann::json why = nlohmann::json::parse(answer.body, nullptr, false);
    // Parsing was told not to throw: a body that is not JSON gives a discarded value, which is no
    // object and adds nothing to the message.
    if (why.is_object() && why.contains("error") && why["error"].is_string())
      error += ": " + why["error"].get<std::string>().substr(0, 200);
    return false;
  }
  bytes = std::move(answer.body);
  return true;
}

}  // namespace

bool IsRecordAddress(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

bool ReadRecordSource(const std::string& source, std::string& bytes, std::string& error) {
  const size_t cap = ReplayLimits{}.maxBytes;
  bytes.clear();
  if (IsRecordAddress(source)) {
    if (!Fetch(source, bytes, error, cap)) return false;
  } else {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
      error = "cannot read " + source;
      return false;
    }
    // One byte past the cap is enough to know the file is too long.
    bytes.resize(cap + 1);
    // A shorter file ends the read early without setting bad(), and gcount gives its true length.
    // With a cap of 16384, a 3000-byte file leaves 3000 bytes, while a 20000-byte one leaves 16385
    // and is refused below.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
      error = "cannot read " + source;
      return false;
    }
  }
  if (bytes.size() > cap) {
    error = source + " is too long for a record (more than " + std::to_string(cap) + " bytes)";
    return false;
  }
  return true;
}

int RunReplayCommand(const std::string& path, bool dump, std::ostream& out, std::ostream& err) {
  std::string bytes, error;
  if (!ReadRecordSource(path, bytes, error)) {
    err << "zaz replay: " << error << "\n";
    return 3;
  }
  nlohmann::json state;
  // The empty braces mean default limits, so no processor time limit applies here.
  const ReplayOutcome o = VerifyReplay(bytes, {}, dump ? &state : nullptr);
  if (!o.ok) {
    err << "zaz replay: " << path << " does not hold: " << o.refusal << "\n";
    return 1;
  }
  if (dump) out << state.dump() << "\n";
  out << "score " << o.score << " (ranked " << o.rankedScore << "), " << o.coins << " coins, " << o.steps << " steps\n";
  return 0;
}

}  // namespace zaz
