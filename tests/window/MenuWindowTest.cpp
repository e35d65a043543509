// The whole game in a real window on a virtual display: it opens on the main
// menu, a click starts a game, the game-over panel's menu button brings the
// menu back, and a second game can be played from it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "XvfbSession.h"
#include "board/TileManager.h"
#include "game/GameManager.h"
#include "platform/sdl/Readback.h"
#include "platform/sdl/WindowApp.h"
#include "player/Player.h"
#include "scene/MainScene.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

class MenuWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbSession>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    if (!display_->ready()) GTEST_SKIP() << display_->reason();
    folder_ = std::filesystem::temp_directory_path() / ("zaz-menu-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    scene_ = std::make_unique<Scene>(3);
    MainSceneOptions options;
    options.filesFolder = folder_.string() + "/";
    refs_ = BuildMainScene(*scene_, options);
    scene_->Step(0);
    sdl::WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    wo.audio = false;
    wo.afterDraw = [this](SDL_Renderer* renderer) { lastFrame_ = sdl::ReadPixels(renderer); };
    app_ = std::make_unique<sdl::WindowApp>(*scene_, wo);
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
  /// A left click at a screen point of the scene (pixels, origin bottom left).
  void Click(Vector2 screen) {
    const SDL_Rect a = app_->letterbox().area;
    const int x = a.x + static_cast<int>(screen.x), y = a.y + a.h - static_cast<int>(screen.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      app_->RunFrame();
    }
  }
  Vector2 CentreOf(const std::string& name) {
    SceneObject* o = scene_->Find(name);
    EXPECT_NE(o, nullptr) << name;
    Vector2 lo, hi;
    o->GetComponent<RectTransform>()->ScreenRect(lo, hi);
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  }
  void Key(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    app_->RunFrame();
  }
  UIManager& ui() { return *refs_.ui; }
  GameManager& gm() { return *refs_.gameManager; }
  bool MenuShown() { return ui().MainMenu->gameObject().activeInHierarchy(); }
  bool Playing() { return gm().isGamePlaying && refs_.tileManager->HasBoard() && !refs_.tileManager->ChangingGrid; }
  /// Walks off the left edge of the board and waits for the game-over panel.
  void FallOff() {
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    Player& p = *refs_.player;
    ASSERT_TRUE(FramesUntil([&] { return Vector3::Distance(p.transform().position(), p.wantedPos) < 0.01f; }));
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    ASSERT_TRUE(FramesUntil([&] { return gm().gameOverShown && ui().GameOverTransform->localPosition.y == 0; }));
  }

  static std::unique_ptr<XvfbSession> display_;
  std::filesystem::path folder_;
  std::unique_ptr<Scene> scene_;
  MainScene refs_;
  std::unique_ptr<sdl::WindowApp> app_;
  sdl::Pixels lastFrame_;
};
std::unique_ptr<XvfbSession> MenuWindow::display_;

}  // namespace

TEST_F(MenuWindow, OpensOnTheMenuAClickPlaysAndTheGameOverMenuButtonComesBackForASecondGame) {
  ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
  EXPECT_TRUE(MenuShown());
  EXPECT_FALSE(gm().isGamePlaying);
  // The title is drawn in the neon cyan across the top of the window.
  const SDL_Rect a = app_->letterbox().area;
  const Vector2 title = CentreOf("Title");
  int cyan = 0;
  for (int x = a.x; x < a.x + a.w; ++x) {
    const uint32_t px = lastFrame_.At(x, a.y + a.h - static_cast<int>(title.y));
    if ((px & 0xFF) > 0xC0 && ((px >> 8) & 0xFF) > 0xC0 && ((px >> 16) & 0xFF) < 0xA0) ++cyan;
  }
  EXPECT_GT(cyan, a.w / 10);

  gm().GD.AlreadyPlayed = true;  // a returning player: a click plays at once (the tutorial has its own tests)
  for (int game = 1; game <= 2; ++game) {
    Click({static_cast<float>(a.w) / 2, static_cast<float>(a.h) / 2});  // on the menu, off its buttons
    ASSERT_TRUE(FramesUntil([&] { return Playing(); })) << "game " << game;
    EXPECT_FALSE(MenuShown());
    FallOff();
    Click(CentreOf("MenuButton"));
    ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; })) << "game " << game;
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(refs_.tileManager->HasBoard());
    EXPECT_EQ(gm().GD.TotalGame, game);
  }
}
