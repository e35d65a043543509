#pragma once
// The leaderboard's part of the main scene: the rows of the list inside the
// leaderboard panel, the status line, the empty-board line and the loading
// panel's spinning picture, laid out for a 1080 x 1920 canvas.

#include "scene/SceneBuilder.h"

namespace zaz {
class GameManager;
class UIManager;
}  // namespace zaz

namespace zaz::scene_build {

inline constexpr int kLeaderboardRows = 10;

/// Uses the menus' leaderboard panel when the scene has one, else makes it.
void BuildLeaderboard(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui);

}  // namespace zaz::scene_build
