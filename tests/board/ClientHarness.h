#pragma once
// The game's services as the game uses them, with a scene whose main-thread
// queue the test drains while it waits for an answer.

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "services/ServiceSetup.h"

/// One request's answer, filled on the main thread.
template <class T>
struct Answer {
  bool came = false;
  bool failed = false;
  T value{};
  std::string error;
  std::function<void(const T&)> ok() {
    return [this](const T& v) { came = true, value = v; };
  }
  zaz::services::ErrorCallback fail() {
    return [this](const std::string& e) { came = true, failed = true, error = e; };
  }
};

struct ClientHarness {
  zaz::Scene scene;
  zaz::ObjectHandle requester = scene.CreateObject("Requester").handle();

  /// Runs what the services hand back until `done` holds, sleeping while
  /// nothing is waiting: every answer, failure or drop comes through the queue.
  void PumpUntil(const std::function<bool()>& done) {
    for (scene.mainThread.Drain(); !done(); scene.mainThread.Drain()) scene.mainThread.WaitForWork();
  }

  /// The leaderboard's requests, each waited for until it answers.
  bool Upload(zaz::services::LeaderboardService& board, const zaz::services::Leaderboard& which,
              const std::string& name, int score) {
    Answer<int> a;
    board.UploadEntry(
        which, name, score, requester, [&] { a.came = true; }, a.fail());
    PumpUntil([&] { return a.came; });
    return !a.failed;
  }
  Answer<zaz::services::LeaderboardEntry> Own(zaz::services::LeaderboardService& board,
                                              const zaz::services::Leaderboard& which) {
    Answer<zaz::services::LeaderboardEntry> a;
    board.GetPersonalEntry(which, requester, a.ok(), a.fail());
    PumpUntil([&] { return a.came; });
    return a;
  }
  Answer<std::vector<zaz::services::LeaderboardEntry>> Entries(zaz::services::LeaderboardService& board,
                                                               const zaz::services::Leaderboard& which) {
    Answer<std::vector<zaz::services::LeaderboardEntry>> a;
    board.GetEntries(which, requester, a.ok(), a.fail());
    PumpUntil([&] { return a.came; });
    return a;
  }
};

/// "rank:name=score " for each entry, best first as given.
inline std::string RowsOf(const std::vector<zaz::services::LeaderboardEntry>& list) {
  std::string out;
  for (const auto& e : list) out += std::to_string(e.rank) + ":" + e.userName + "=" + std::to_string(e.score) + " ";
  return out;
}
