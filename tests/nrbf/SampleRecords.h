/*
 * Builds a list of named records in a fixed order, anew on each call. Each case starts from a
 * default record and edits just the fields it is about, so what a case tests can be read from its
 * lambda. Skins supplies numbered names where the length of the list matters more than its
 * content.
 */
#pragma once
// The records the interop and file tests run through: defaults, empty and
// null strings, non-ASCII names, list sizes around the capacity steps, the
// worn skin also in the list, extreme numbers.

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/save/GameData.h"

struct SampleRecord {
  std::string name;
  zaz::GameData data;
};

// Skins(3) gives skin0, skin1 and skin2; a count of zero or less gives an empty list.
inline std::vector<std::string> Skins(int count, const std::string& stem = "skin") {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

inline std::vector<SampleRecord> SampleRecords() {
  std::vector<SampleRecord> records;
  auto add = [&](std::string name, auto edit) {
    zaz::GameData data;
    edit(data);
    records.push_back({std::move(name), std::move(data)});
  };
  add("defaults", [](zaz::GameData&) {});
  add("all_switches_on", [](zaz::GameData& d) { d.soundOn = d.musicOn = d.ZazOn = d.AlreadyPlayed = true; });
  add("null_player_name", [](zaz::GameData& d) {
    d.PlayerName.reset();
    d.UnlockedSkinName = {"Basic"};
    d.ActualSkinName = "Basic";
  });
  add("empty_worn_skin", [](zaz::GameData& d) { d.ActualSkinName = ""; });
  add("name_equals_worn_skin", [](zaz::GameData& d) {
    d.PlayerName = "Basic";
    d.ActualSkinName = "Basic";
  });
  add("accented_name", [](zaz::GameData& d) {
    d.PlayerName = "Zoé";
    d.ActualSkinName = "Ærøskøbing";
  });
  add("one_skin", [](zaz::GameData& d) {
    d.UnlockedSkinName = {"Basic"};
    d.ActualSkinName = "Basic";
  });
  add("four_skins", [](zaz::GameData& d) { d.UnlockedSkinName = Skins(4); });
  add("five_skins", [](zaz::GameData& d) {
    d.UnlockedSkinName = Skins(5);
    d.ActualSkinName = "skin3";
  });
  add("worn_skin_listed_first", [](zaz::GameData& d) {
    d.UnlockedSkinName = {"Basic", "Ninja", "Robot"};
    d.ActualSkinName = "Basic";
    d.PlayerName = "Zoé";
  });
  // Equal strings occur next to each other, further apart, and across fields: "Zoé" and "d" are
  // list entries as well as the player name and the worn skin.
  add("repeats_in_list", [](zaz::GameData& d) {
    d.UnlockedSkinName = {"a", "b", "a", "a", "c", "b", "Zoé", "d"};
    d.PlayerName = "Zoé";
    d.ActualSkinName = "d";
  });
  add("empty_skin_names", [](zaz::GameData& d) { d.UnlockedSkinName = {"", "x", ""}; });
  add("large_numbers", [](zaz::GameData& d) {
    d.MoneyCount = INT_MAX;
    d.BestScore = INT_MIN;
    d.TotalScore = -1;
    d.TotalMoney = 1 << 30;
    d.TotalGame = 255;
    d.TraveledDistance = 65536;
    d.LaserDeath = -123456789;
    d.VoidDeath = 7;
  });
  add("long_strings", [](zaz::GameData& d) {
    d.PlayerName = std::string(200, 'n');
    d.ActualSkinName = std::string(20000, 'w');
    // The format stores a string's length with seven bits per byte: 127 is the last length to fit
    // one byte, 128 needs two and 16384 is the first to need three.
    d.UnlockedSkinName = {std::string(127, 'a'), std::string(128, 'b'), std::string(16384, 'c')};
  });
  // A .NET list grows by doubling from 4, so 257 names sit in an array of 512 with 255 null slots,
  // the most a one-byte null count can hold. The next case has 1024 - 513 = 511 nulls and needs
  // the wider count.
  add("many_skins_255_nulls", [](zaz::GameData& d) { d.UnlockedSkinName = Skins(257); });
  add("many_skins_511_nulls", [](zaz::GameData& d) { d.UnlockedSkinName = Skins(513); });
  return records;
}
