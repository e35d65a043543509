#pragma once
// One skin of the catalogue.

#include <string>

#include "engine/Render.h"

namespace zaz {

struct SkinData {
  int price = 0;
  std::string name;
  std::string description;
  SpritePtr sprite;
};

}  // namespace zaz
