#pragma once
// How engine values read in the dump: vectors as arrays, a scene object as
// its name, tag, transform, sprite and collider.

#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Object.h"

namespace zaz::script {

using Json = nlohmann::json;

inline Json ToJson(const Json& j) { return j; }
inline Json ToJson(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
inline Json ToJson(Vector2 v) { return Json::array({v.x, v.y}); }
inline Json ToJson(const std::string& s) { return s; }
template <class V>
requires std::is_arithmetic_v<V> Json ToJson(V v) { return Json(v); }
template <class V>
Json ToJson(const std::vector<V>& items) {
  Json a = Json::array();
  for (auto&& item : items) a.push_back(ToJson(static_cast<const V&>(item)));
  return a;
}
inline Json ToJson(const std::vector<bool>& items) { return Json(items); }

/// An object of the board as the dump lists it.
Json ObjectJson(SceneObject& object);

}  // namespace zaz::script
