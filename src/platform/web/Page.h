#pragma once
// The game's side of its browser page (web/pre.js is the page's side): the
// page hidden pauses the game like a window losing the focus, the browser's
// back gesture is the game's back key, and each save is copied to the
// browser's storage as soon as it is written.

namespace zaz {
class Scene;
class GameManager;
}  // namespace zaz

namespace zaz::web {

/// Wires the page's events to the game; both live for the page.
void WatchPage(Scene& scene, GameManager& gameManager);

}  // namespace zaz::web
