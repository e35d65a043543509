#include "platform/web/Page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "game/GameManager.h"

namespace zaz::web {

namespace {

Scene* pageScene = nullptr;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // The browser stops the page's frames while it is hidden: the game pauses
  // first, as on a phone sent to the background.
  if (e->hidden && pageScene) pageScene->PushInput({InputEvent::Type::FocusLost});
  return EM_FALSE;
}

}  // namespace

void WatchPage(Scene& scene, GameManager& gameManager) {
  pageScene = &scene;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  gameManager.onSaved = [] { EM_ASM({ Module.zazSaveWritten(); }); };
}

}  // namespace zaz::web

// The page's back gesture (web/pre.js) arrives as the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void zaz_web_back() {
  if (zaz::web::pageScene) zaz::web::pageScene->PushInput({zaz::InputEvent::Type::Key, {}, zaz::Key::Escape, {}});
}
