#pragma once
// One row of a leaderboard as the board server sends it and the game reads it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zaz::boardapi {

struct BoardEntry {
  std::string name;
  int64_t score = 0;
  int64_t rank = 0;  ///< 1 for the best; 0 for a player with no score yet
  /// The entry's game can be downloaded under this number (GET
  /// /v1/boards/KEY/replays/N); 0 when the board keeps no record of it.
  int64_t replay = 0;
  bool operator==(const BoardEntry&) const = default;
};

inline nlohmann::json ToJson(const BoardEntry& e) {
  nlohmann::json j{{"name", e.name}, {"score", e.score}, {"rank", e.rank}};
  if (e.replay > 0) j["replay"] = e.replay;
  return j;
}

/// An entry from the network: every field present and of the right type,
/// the score in range; anything else is none.
std::optional<BoardEntry> EntryFromJson(const nlohmann::json& j);

}  // namespace zaz::boardapi
