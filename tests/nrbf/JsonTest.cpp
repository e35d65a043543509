// The save tool's JSON form of the record.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SampleRecords.h"
#include "game/save/GameDataJson.h"

namespace {

// Pins the save record's JSON form from both sides: GameDataToJson is checked against exact
// compact text, which fixes key spelling and order, and GameDataFromJson is checked by the record
// it returns or the error it fills in. The round trip joins the two, and the remaining tests cover
// partial and refused input.
TEST(GameDataJson, FieldsInDeclarationOrderWithNullForNoWornSkin) {
  zaz::GameData data;
  data.UnlockedSkinName = {"Basic"};
  EXPECT_EQ(
      zaz::GameDataToJson(data).dump(),
      R"({"soundOn":false,"musicOn":false,"ZazOn":false,"AlreadyPlayed":false,"PlayerName":"","UnlockedSkinName":["Basic"],)"
      R"("MoneyCount":0,"BestScore":0,"ActualSkinName":null,"TotalScore":0,"TotalMoney":0,"TotalGame":0,)"
      R"("TraveledDistance":0,"LaserDeath":0,"VoidDeath":0})");
}

TEST(GameDataJson, EverySampleRecordRoundTrips) {
  for (const SampleRecord& record : SampleRecords()) {
    std::string error;
    // Going through dump and parse tests the actual text, not just the value tree. dump throws on
    // invalid UTF-8 by default, so the sample names must be valid.
    std::optional<zaz::GameData> back =
        zaz::GameDataFromJson(nlohmann::json::parse(zaz::GameDataToJson(record.data).dump()), error);
    ASSERT_TRUE(back) << record.name << ": " << error;
    EXPECT_EQ(*back, record.data) << record.name;
  }
}

TEST(GameDataJson, MissingFieldsTakeConstructedValues) {
  std::string error;
  std::optional<zaz::GameData> data =
      zaz::GameDataFromJson(nlohmann::json::parse(R"({"MoneyCount": 12, "PlayerName": null})"), error);
  ASSERT_TRUE(data) << error;
  zaz::GameData expected;
  expected.MoneyCount = 12;
  expected.PlayerName.reset();  // null stays null: the file is written back as it was
  EXPECT_EQ(*data, expected);
}

TEST(GameDataJson, WrongTypesAndUnknownFieldsAreRefused) {
  // The two range cases sit one step outside 32 bits: 2147483647 is the largest value and
  // -2147483648 the smallest. The last case differs from MoneyCount only in the case of its first
  // letter, so key matching is case-sensitive.
  std::vector<std::pair<const char*, const char*>> cases = {
      {R"([1, 2])", "the record must be a JSON object"},
      {R"({"soundOn": 1})", "soundOn must be a boolean"},
      {R"({"MoneyCount": 2147483648})", "MoneyCount must be a 32-bit integer"},
      {R"({"BestScore": -2147483649})", "BestScore must be a 32-bit integer"},
      {R"({"TotalGame": 1.5})", "TotalGame must be an integer"},
      {R"({"UnlockedSkinName": ["a", null]})", "UnlockedSkinName must be an array of strings"},
      {R"({"ActualSkinName": 3})", "ActualSkinName must be a string or null"},
      {R"({"moneyCount": 3})", "unknown field moneyCount"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(zaz::GameDataFromJson(nlohmann::json::parse(text), error)) << text;
    // The whole message is compared, so rewording an error means changing this table.
    EXPECT_EQ(error, message) << text;
  }
}

}  // namespace
