#include "platform/web/Page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/Window.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/GameManager.h"
#include "platform/sdl/WindowApp.h"
#include "ui/UIManager.h"

namespace zaz::web {

namespace {

struct PageGame {
  Scene* scene = nullptr;
  GameManager* gameManager = nullptr;
  UIManager* ui = nullptr;
  sdl::WindowApp* app = nullptr;
  bool shown = false;
};
PageGame page;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // The browser stops the page's frames while it is hidden: the game pauses
  // first, as on a phone sent to the background.
  if (e->hidden && page.scene) page.scene->PushInput({InputEvent::Type::FocusLost});
  return EM_FALSE;
}

}  // namespace

void WatchPage(Scene& scene, GameManager& gameManager, UIManager& ui, sdl::WindowApp& app) {
  page = {&scene, &gameManager, &ui, &app};
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  gameManager.onSaved = [] { EM_ASM({ Module.zazSaveWritten(); }); };
}

WindowArgs PageArgs() {
  WindowArgs w;
  const char* board = emscripten_run_script_string("String(Module.zazAskedBoard || '')");
  w.boardServer = board ? board : "";
  w.verbose = emscripten_run_script_int("Module.zazVerbose ? 1 : 0") != 0;
  return w;
}

std::string PageBoardServer() {
  const char* text = emscripten_run_script_string("String(Module.zazPageBoard || '')");
  return text ? text : "";
}

void FrameDone() {
  if (page.shown) return;
  page.shown = true;
  EM_ASM({ Module.firstFrameAt = performance.now(); });
}

}  // namespace zaz::web

using zaz::web::page;

// The page's back gesture (web/pre.js) arrives as the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void zaz_web_back() {
  if (page.scene) page.scene->PushInput({zaz::InputEvent::Type::Key, {}, zaz::Key::Escape, {}});
}

// The game's state as JSON, for the page's tests and benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zaz_web_probe() {
  static std::string text;
  if (!page.gameManager) return "{}";
  const zaz::GameManager& g = *page.gameManager;
  // The leaderboard's shown rows, "name=score" each, best first.
  nlohmann::json rows = nlohmann::json::array();
  for (zaz::Transform* row : g._entryTextObjects) {
    if (!row || !row->gameObject().activeInHierarchy()) continue;
    auto cell = [row](int child) {
      zaz::Transform* t = row->GetChild(child);
      const zaz::Text* x = t ? t->gameObject().GetComponent<zaz::Text>() : nullptr;
      return x ? x->text : std::string();
    };
    rows.push_back(cell(2) + "=" + cell(3));
  }
  text = nlohmann::json{
      {"frames", page.app->frames()},
      {"frameMilliseconds", 1000 * page.app->ownSeconds()},
      {"tutoPhase", page.ui->tutoPhase},
      {"tutoMoves", g.tutoMoveCount},
      {"playing", g.isGamePlaying},
      {"gameOver", g.gameOverShown},
      {"score", g.Score},
      {"gameCount", g.gameCount},
      {"bestScore", g.GD.BestScore},
      {"alreadyPlayed", g.GD.AlreadyPlayed},
      {"saveProblem", g.saveProblem},
      {"playerName", g.GD.PlayerName.value_or("")},
      {"infoText", g.InfoText ? g.InfoText->text : std::string()},
      {"loading", g.isLoading},
      {"boardRows",
       rows}}.dump();
  return text.c_str();
}

// Where the named object's centre is on the page, in CSS pixels ("x y"), or
// "" when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zaz_web_where(const char* name) {
  static std::string text;
  text.clear();
  zaz::SceneObject* o = page.scene ? page.scene->Find(name) : nullptr;
  auto* rect = o ? o->GetComponent<zaz::RectTransform>() : nullptr;
  if (!rect || !o->activeInHierarchy()) return "";
  zaz::Vector2 min, max;
  rect->ScreenRect(min, max);
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(page.app->window(), &ww, &wh);
  SDL_GetRendererOutputSize(page.app->renderer(), &dw, &dh);
  if (dw <= 0 || dh <= 0) return "";
  const SDL_Rect& area = page.app->letterbox().area;
  // The scene's screen counts up from the bottom of the letterboxed area.
  const double x = (area.x + (min.x + max.x) / 2) * ww / dw;
  const double y = (area.y + area.h - (min.y + max.y) / 2) * wh / dh;
  text = std::to_string(x) + " " + std::to_string(y);
  return text.c_str();
}
