/*
 * Turns a GameData into a JSON object and back, both by walking the same field table, so the two
 * directions agree on names. Writing picks a ToJson overload by field type. Reading hands each
 * field to an overload of Read, which checks the JSON type before assigning. Errors don't stop the
 * walk: the first message is kept, and its presence at the end discards the half-filled record.
 */
#include "game/save/GameDataJson.h"

#include <climits>
#include <set>

#include <nlohmann/json.hpp>

namespace zaz {

namespace {

nlohmann::ordered_json ToJson(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
template <class T>
nlohmann::ordered_json ToJson(const T& value) {
  return value;
}

}  // namespace

nlohmann::ordered_json GameDataToJson(const GameData& data) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  ForEachSavedField([&](const auto& field) { json[field.name] = ToJson(data.*field.member); });
  return json;
}

namespace {

// Holds references only, so the JSON and the error string must outlive it. RejectUnknown relies on
// the names gathered by Read and has to come last.
class JsonFields {
 public:
  JsonFields(const nlohmann::json& json, std::string& error) : json_(json), error_(error) {}

  void Read(const char* name, bool& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_boolean()) return Fail(name, "a boolean");
    field = value->get<bool>();
  }

  void Read(const char* name, int& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_number_integer()) return Fail(name, "an integer");
    // Unsigned values are compared as unsigned: 18446744073709551615 fetched as int64 would become
    // -1 and pass the range check.
    if (value->is_number_unsigned() ? value->get<std::uint64_t>() > INT_MAX
                                    : (value->get<std::int64_t>() < INT_MIN || value->get<std::int64_t>() > INT_MAX)) {
      return Fail(name, "a 32-bit integer");
    }
    field = static_cast<int>(value->get<std::int64_t>());
  }

  void Read(const char* name, std::optional<std::string>& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (value->is_null())
      field.reset();
    else if (value->is_string())
      field = value->get<std::string>();
    else
      Fail(name, "a string or null");
  }

  void Read(const char* name, std::vector<std::string>& field) {
    const nlohmann::json* value = Find(name);
    if (!value) return;
    if (!value->is_array()) return Fail(name, "an array of strings");
    // A list that is present replaces the constructed one rather than adding to it.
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
    // Noted before the lookup and type check, so a field of the wrong type still counts as known.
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
  // Fail keeps an existing message, so a stale one would hide the real error and refuse a good
  // record.
  error.clear();
  if (!json.is_object()) {
    error = "the record must be a JSON object";
    return std::nullopt;
  }
  GameData data;
  JsonFields fields(json, error);
  ForEachSavedField([&](const auto& field) { fields.Read(field.name, data.*field.member); });
  fields.RejectUnknown();
  if (!error.empty()) return std::nullopt;
  return data;
}

}  // namespace zaz
