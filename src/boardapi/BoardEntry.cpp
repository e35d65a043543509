/*
 * Turns a JSON value into a leaderboard row, or into none at the first check that fails.
 */
#include "boardapi/BoardEntry.h"

#include "boardapi/BoardRules.h"

namespace zaz::boardapi {

std::optional<BoardEntry> EntryFromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto name = j.find("name");
  auto score = j.find("score");
  auto rank = j.find("rank");
  if (name == j.end() || !name->is_string() || score == j.end() || !score->is_number_integer() || rank == j.end() ||
      !rank->is_number_integer())
    return std::nullopt;
  BoardEntry e{name->get<std::string>(), score->get<int64_t>(), rank->get<int64_t>()};
  // The name is bounded in bytes, 4 * 20 = 80, the most that 20 code points take in UTF-8; its
  // characters are not checked.
  if (!ValidScore(e.score) || e.rank < 0 || e.name.size() > 4 * kMaxNameLength) return std::nullopt;
  return e;
}

}  // namespace zaz::boardapi
