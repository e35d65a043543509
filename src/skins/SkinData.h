#pragma once
// One skin of the catalogue: a record the scene loads, with no behaviour.
// Two skins are the same skin when they are the same record, so the
// catalogue hands out shared records and compares their addresses.

#include <memory>
#include <string>

#include "engine/Render.h"

namespace zaz {

struct SkinData {
  int Price = 0;
  std::string SkinName;  ///< shown in the shop; the key in the saved record
  std::string SkinDescription;
  SpritePtr SkinSPrite;
};

using SkinDataPtr = std::shared_ptr<const SkinData>;

}  // namespace zaz
