#pragma once
// The saved record: settings, purse, skins and statistics. Plain data; the
// game controller holds one and writes it whole after every change.

#include <optional>
#include <string>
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

}  // namespace zaz
