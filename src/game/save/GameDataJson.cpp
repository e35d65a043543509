/*
 * Copies a GameData into a JSON object and builds one back from such an object. Reading goes
 * through one JsonFields, which shares the caller's error text and remembers the names it was
 * asked for. A failed field does not stop the reading: the later ones are still tried, but the
 * first reason stays. The check for unknown names compares against the remembered ones, so it has
 * to come last, and a record is returned just when error is still empty.
 */
#include "game/save/GameDataJson.h"

#include <climits>
#include <set>

#include <nlohmann/json.hpp>

namespace zaz {

nlohmann::ordered_json GameDataToJson(const GameData& data) {
  nlohmann::ordered_json json;
  json["soundOn"] = data.soundOn;
  json["musicOn"] = data.musicOn;
  json["ZazOn"] = data.ZazOn;
  json["AlreadyPlayed"] = data.AlreadyPlayed;
  json["PlayerName"] = data.PlayerName ? nlohmann::ordered_json(*data.PlayerName) : nlohmann::ordered_json(nullptr);
  json["UnlockedSkinName"] = data.UnlockedSkinName;
  json["MoneyCount"] = data.MoneyCount;
  json["BestScore"] = data.BestScore;
  json["ActualSkinName"] =
      data.ActualSkinName ? nlohmann::ordered_json(*data.ActualSkinName) : nlohmann::ordered_json(nullptr);
  json["TotalScore"] = data.TotalScore;
  json["TotalMoney"] = data.TotalMoney;
  json["TotalGame"] = data.TotalGame;
  json["TraveledDistance"] = data.TraveledDistance;
  json["LaserDeath"] = data.LaserDeath;
  json["VoidDeath"] = data.VoidDeath;
  return json;
}

namespace {

class JsonFields {
 public:
  JsonFields(const nlohmann::json& json, std::string& error) : json_(json), error_(error) {}

  void Flag(const char* name, bool& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_boolean()) return Fail(name, "a boolean");
    field = value->get<bool>();
  }

  // A name that is absent leaves the field as it was. 5.0 is refused, since JSON holds it as a
  // floating-point number.
  void Number(const char* name, int& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_number_integer()) return Fail(name, "an integer");
    // Unsigned values are tested as unsigned first: 18446744073709551615 read as a signed 64-bit
    // number would be -1 and pass the range test.
    if (value->is_number_unsigned() ? value->get<std::uint64_t>() > INT_MAX
                                    : (value->get<std::int64_t>() < INT_MIN || value->get<std::int64_t>() > INT_MAX)) {
      return Fail(name, "a 32-bit integer");
    }
    field = static_cast<int>(value->get<std::int64_t>());
  }

  // Null and absence differ: null empties the field, absence keeps its constructed value.
  void OptionalText(const char* name, std::optional<std::string>& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (value->is_null())
      field.reset();
    else if (value->is_string())
      field = value->get<std::string>();
    else
      Fail(name, "a string or null");
  }

  void Texts(const char* name, std::vector<std::string>& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_array()) return Fail(name, "an array of strings");
    // The array replaces the list instead of adding to it. A bad item leaves the list half filled,
    // but the set error makes GameDataFromJson drop the whole record.
    field.clear();
    for (const nlohmann::json& item : *value) {
      if (!item.is_string()) return Fail(name, "an array of strings");
      field.push_back(item.get<std::string>());
    }
  }

  // A misspelt field would otherwise be dropped without a word.
  void RejectUnknown() {
    for (const auto& [key, value] : json_.items()) {
      if (!seen_.count(key) && error_.empty()) error_ = "unknown field " + key;
    }
  }

 private:
  const nlohmann::json* Find(const char* name) {
    // Noted before the look-up, so an absent field still counts as known.
    seen_.insert(name);
    auto it = json_.find(name);
    return it == json_.end() ? nullptr : &*it;
  }

  void Fail(const char* name, const char* expected) {
    if (error_.empty()) error_ = std::string(name) + " must be " + expected;
  }

  const nlohmann::json& json_;
  std::string& error_;
  std::set<std::string> seen_;
};

}  // namespace

std::optional<GameData> GameDataFromJson(const nlohmann::json& json, std::string& error) {
  // An empty error means success here, so text left from an earlier call would refuse a good
  // record.
  error.clear();
  if (!json.is_object()) {
    error = "the record must be a JSON object";
    return std::nullopt;
  }
  GameData data;
  JsonFields fields(json, error);
  fields.Flag("soundOn", data.soundOn);
  fields.Flag("musicOn", data.musicOn);
  fields.Flag("ZazOn", data.ZazOn);
  fields.Flag("AlreadyPlayed", data.AlreadyPlayed);
  fields.OptionalText("PlayerName", data.PlayerName);
  fields.Texts("UnlockedSkinName", data.UnlockedSkinName);
  fields.Number("MoneyCount", data.MoneyCount);
  fields.Number("BestScore", data.BestScore);
  fields.OptionalText("ActualSkinName", data.ActualSkinName);
  fields.Number("TotalScore", data.TotalScore);
  fields.Number("TotalMoney", data.TotalMoney);
  fields.Number("TotalGame", data.TotalGame);
  fields.Number("TraveledDistance", data.TraveledDistance);
  fields.Number("LaserDeath", data.LaserDeath);
  fields.Number("VoidDeath", data.VoidDeath);
  fields.RejectUnknown();
  if (!error.empty()) return std::nullopt;
  return data;
}

}  // namespace zaz
