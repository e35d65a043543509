#pragma once
// The game's side of its browser page (web/pre.js is the page's side): the
// page hidden pauses the game like a window losing the focus, the browser's
// back gesture is the game's back key, and each save is copied to the
// browser's storage as soon as it is written. The page can also read what
// its tests and benchmark need (zaz_web_probe, zaz_web_where).

#include <string>

namespace zaz {
struct WindowArgs;
class Scene;
class GameManager;
class UIManager;
namespace sdl {
class WindowApp;
}
}  // namespace zaz

namespace zaz::web {

/// Wires the page's events to the game; all of them live for the page.
void WatchPage(Scene& scene, GameManager& gameManager, UIManager& ui, sdl::WindowApp& app);
/// After each of the page's frames (the first one is marked for the page).
void FrameDone();
/// What the page's address asks of the game (a page has no command line):
/// the board server of ?board=URL, and ?verbose for the log on the console.
WindowArgs PageArgs();
/// The board server of the page's own origin when zaz-board serves it, or "".
std::string PageBoardServer();

}  // namespace zaz::web
