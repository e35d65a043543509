#pragma once
// The skin shop's part of the main scene: the catalogue read from the data
// and the shop panel, laid out for a 1080 x 1920 canvas and parked to the
// right of the screen until the menu's skin button slides it in.

#include <vector>

#include "scene/SceneBuilder.h"
#include "skins/SkinData.h"

namespace zaz {
class SKinManager;
}

namespace zaz::scene_build {

/// The catalogue in browsing order; bad entries are logged and skipped, and
/// an empty list falls back to the plain skin so the avatar always has one.
std::vector<SkinDataPtr> LoadSkinCatalogue(Builder& b);

/// The shop panel with its arms, texts, arrows, buy and code groups.
void BuildShop(Builder& b, Transform* canvas, SKinManager& skins);

}  // namespace zaz::scene_build
