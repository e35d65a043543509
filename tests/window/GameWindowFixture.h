#pragma once
// The whole game in a real window on a virtual display, for the suites that
// drive it as a player does: the main scene with a save folder of its own,
// the window opened on it, frames run until a condition holds, clicks and
// keys sent through SDL.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "XvfbSession.h"
#include "board/TileManager.h"
#include "game/GameManager.h"
#include "platform/sdl/WindowApp.h"
#include "scene/MainScene.h"
#include "ui/UIManager.h"

class GameWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbSession>(); }
  static void TearDownTestSuite() { display_.reset(); }

  /// What a suite adds to the window's options before it opens.
  virtual void Configure(zaz::sdl::WindowOptions& /*options*/) {}

  void SetUp() override {
    if (!display_->ready()) GTEST_SKIP() << display_->reason();
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    folder_ = std::filesystem::temp_directory_path() / ("zaz-" + suite + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    scene_ = std::make_unique<zaz::Scene>(3);
    zaz::MainSceneOptions options;
    options.filesFolder = folder_.string() + "/";
    refs_ = zaz::BuildMainScene(*scene_, options);
    scene_->Step(0);
    zaz::sdl::WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    wo.audio = false;
    Configure(wo);
    app_ = std::make_unique<zaz::sdl::WindowApp>(*scene_, wo);
    ASSERT_TRUE(app_->Open());
  }
  void TearDown() override {
    app_.reset();
    scene_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  /// Frames until the condition holds (frame time is real but clamped, so
  /// the limit is in frames, generous for a loaded machine).
  template <class F>
  bool FramesUntil(F condition, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      app_->RunFrame();
    }
    return condition();
  }
  /// Frames until the game has taken `steps` more fixed steps: game time,
  /// which a loaded machine's long frames do not stretch as frames would.
  void StepsPass(int steps) {
    const uint64_t until = scene_->time.frameCount + static_cast<uint64_t>(steps);
    for (int i = 0; i < 20000 && scene_->time.frameCount < until; ++i) app_->RunFrame();
  }
  /// A left click at a screen point of the scene (pixels, origin bottom left).
  void ClickAt(zaz::Vector2 screen) {
    const SDL_Rect a = app_->letterbox().area;
    const int x = a.x + static_cast<int>(screen.x), y = a.y + a.h - static_cast<int>(screen.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      Step();
    }
  }
  /// A click in the middle of a named interface object, and a few frames
  /// more: SDL may hand the release over a frame later.
  void Click(const std::string& name) {
    ClickAt(CentreOf(name));
    for (int i = 0; i < 3; ++i) Step();
  }
  zaz::Vector2 CentreOf(const std::string& name) {
    zaz::SceneObject* o = scene_->Find(name);
    auto* rect = o ? o->GetComponent<zaz::RectTransform>() : nullptr;
    if (!rect) {
      ADD_FAILURE() << "no interface object " << name;
      return {-1, -1};
    }
    zaz::Vector2 lo, hi;
    rect->ScreenRect(lo, hi);
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  }
  void Key(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    Step();
  }
  /// Window frames until the game has taken one fixed step (a fast frame
  /// may take none), so what was sent has reached it.
  void Step() {
    const uint64_t at = scene_->time.frameCount;
    for (int tries = 0; tries < 1000 && scene_->time.frameCount == at; ++tries) app_->RunFrame();
  }
  zaz::UIManager& ui() { return *refs_.ui; }
  zaz::GameManager& gm() { return *refs_.gameManager; }
  bool Playing() { return gm().isGamePlaying && refs_.tileManager->HasBoard() && !refs_.tileManager->ChangingGrid; }

  static inline std::unique_ptr<XvfbSession> display_;
  std::filesystem::path folder_;
  std::unique_ptr<zaz::Scene> scene_;
  zaz::MainScene refs_;
  std::unique_ptr<zaz::sdl::WindowApp> app_;
};
