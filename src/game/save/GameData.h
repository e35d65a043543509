#pragma once
// The saved record: settings, purse, skins and statistics. Plain data; the
// game controller holds one and writes it whole after every change.
//
// A field is declared twice, side by side: its type and constructed value in
// the struct, its name in the file and the range a loaded value must fall in
// in kGameDataFields below. The file's codec, the save tool's JSON and the
// mend of a damaged file all walk that table, so a new field needs nothing
// else (the table must hold every member: checked when this compiles).

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace zaz {

struct GameData {
  bool soundOn = false;
  bool musicOn = false;
  bool ZazOn = false;
  bool AlreadyPlayed = false;
  /// Null for a player who never signed in, as .NET writes it; null and empty
  /// both mean no name, and each is written back as it was read.
  std::optional<std::string> PlayerName = std::string();
  std::vector<std::string> UnlockedSkinName;
  int MoneyCount = 0;
  int BestScore = 0;
  std::optional<std::string> ActualSkinName;  ///< null until a skin is worn
  int TotalScore = 0;
  int TotalMoney = 0;
  int TotalGame = 0;
  int TraveledDistance = 0;
  int LaserDeath = 0;
  int VoidDeath = 0;

  bool operator==(const GameData&) const = default;
};

/// Where a loaded number must lie; one outside is set to the nearest end.
struct SavedRange {
  int lowest = INT_MIN;
  int highest = INT_MAX;
};

/// A count the game only ever adds to: a negative one comes from a damaged or
/// hand-edited file.
inline constexpr SavedRange kNeverNegative{0, INT_MAX};

/// One member of the record as the file names it. The kinds a field may be:
/// bool (a Boolean), int (an Int32), std::optional<std::string> (a string or
/// null) and std::vector<std::string> (a List<string>).
template <class T>
struct SavedField {
  const char* name;
  T GameData::*member;
  SavedRange range = {};  ///< for int fields
};
template <class T>
SavedField(const char*, T GameData::*) -> SavedField<T>;
template <class T>
SavedField(const char*, T GameData::*, SavedRange) -> SavedField<T>;

/// The record's members in the order the file lists them.
inline constexpr std::tuple kGameDataFields{
    SavedField{"soundOn", &GameData::soundOn},
    SavedField{"musicOn", &GameData::musicOn},
    SavedField{"ZazOn", &GameData::ZazOn},
    SavedField{"AlreadyPlayed", &GameData::AlreadyPlayed},
    SavedField{"PlayerName", &GameData::PlayerName},
    SavedField{"UnlockedSkinName", &GameData::UnlockedSkinName},
    SavedField{"MoneyCount", &GameData::MoneyCount, kNeverNegative},
    SavedField{"BestScore", &GameData::BestScore, kNeverNegative},
    SavedField{"ActualSkinName", &GameData::ActualSkinName},
    SavedField{"TotalScore", &GameData::TotalScore, kNeverNegative},
    SavedField{"TotalMoney", &GameData::TotalMoney, kNeverNegative},
    SavedField{"TotalGame", &GameData::TotalGame, kNeverNegative},
    SavedField{"TraveledDistance", &GameData::TraveledDistance, kNeverNegative},
    SavedField{"LaserDeath", &GameData::LaserDeath, kNeverNegative},
    SavedField{"VoidDeath", &GameData::VoidDeath, kNeverNegative},
};

/// Calls visit(field) for every field of the table, in its order.
template <class Visit>
constexpr void ForEachSavedField(Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, kGameDataFields);
}

namespace detail {

// Stands for any member in a trial aggregate initialisation, to count them.
struct AnyMember {
  template <class T>
  operator T() const;
};

template <class T, class... Members>
constexpr std::size_t MemberCount() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; })
    return MemberCount<T, Members..., AnyMember>();
  else
    return sizeof...(Members);
}

}  // namespace detail

static_assert(detail::MemberCount<GameData>() == std::tuple_size_v<decltype(kGameDataFields)>,
              "every member of GameData needs its line in kGameDataFields");

}  // namespace zaz
