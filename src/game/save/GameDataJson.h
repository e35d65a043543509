#pragma once
// GameData as one JSON object, fields named and ordered as in the struct;
// a null PlayerName or ActualSkinName is JSON null. Used by the save tool.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/save/GameData.h"

namespace zaz {

nlohmann::ordered_json GameDataToJson(const GameData& data);

/// Fields left out keep their constructed values; a wrong type or an unknown
/// field gives an empty result and the reason in error.
std::optional<GameData> GameDataFromJson(const nlohmann::json& json, std::string& error);

}  // namespace zaz
