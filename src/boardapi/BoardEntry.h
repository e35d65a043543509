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
  bool operator==(const BoardEntry&) const = default;
};

inline nlohmann::json ToJson(const BoardEntry& e) { return {{"name", e.name}, {"score", e.score}, {"rank", e.rank}}; }

/// An entry from the network: every field present and of the right type,
/// the score in range; anything else is none.
std::optional<BoardEntry> EntryFromJson(const nlohmann::json& j);

}  // namespace zaz::boardapi
