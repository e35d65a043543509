// The real window on a virtual display: the board drawn letterboxed, resizing,
// and SDL input reaching the scene's buttons and key handlers.
#include <gtest/gtest.h>

#include <memory>

#include "FrontendFixtures.h"
#include "XvfbSession.h"
#include "platform/sdl/WindowApp.h"

using namespace zaz;
using namespace fixtures;

namespace {
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbSession>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    if (display_->missing()) GTEST_SKIP() << display_->reason();
    ASSERT_TRUE(display_->ready()) << display_->reason();
    AddCamera(scene);
    AddBoard(scene);
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& o = scene.CreateObject("Button", &canvas.transform());
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    // A 360x640 window shows the 1080x1920 layout at a third of its size, so the button covers the
    // lowest 100 pixel rows, 540 to 639.
    r.sizeDelta = {1080, 300};  // along the bottom of the layout
    r.SetAnchoredPosition({0, 0});
    o.AddComponent<Image>().color = {0, 1, 0, 1};
    button = &o.AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
    options.width = 360;
    options.height = 640;
    options.vsync = false;
    options.images = TestArt();
    // Runs when a frame is drawn, not on each RunFrame: after skipped frames lastFrame still holds
    // the last picture drawn.
    options.afterDraw = [this](SDL_Renderer* renderer) { lastFrame = sdl::ReadPixels(renderer); };
  }

  /// Opens the window (once) and runs `frames` frames.
  void Run(int frames) {
    if (!app) {
      app = std::make_unique<sdl::WindowApp>(scene, options);
      ASSERT_TRUE(app->Open()) << scene.log.Lines().back();
    }
    for (int i = 0; i < frames; ++i) app->RunFrame();
  }
  /// Runs window frames until the game has taken `steps` fixed steps (a
  /// fast frame may take none, so frames alone do not say what the game saw).
  void RunSteps(int steps) {
    Run(0);
    const uint64_t until = scene.time.frameCount + static_cast<uint64_t>(steps);
    for (int tries = 0; tries < 5000 && scene.time.frameCount < until; ++tries) app->RunFrame();
  }

  /// A world point's pixel inside the letterboxed area of the last frame.
  uint32_t WorldPixel(float x, float y) const {
    // Maps world units, y up and centred, to pixels, y down from the area's corner. With a 360x640
    // area, (0, 0) lands on (180, 320) within it, and a point half of halfW to the right on column
    // 270. Needs a Run first, for the app and a frame.
    const SDL_Rect a = app->letterbox().area;
    const float halfH = kCameraSize, halfW = kCameraSize * static_cast<float>(a.w) / static_cast<float>(a.h);
    const int px = a.x + static_cast<int>((x / halfW * 0.5f + 0.5f) * static_cast<float>(a.w));
    const int py = a.y + static_cast<int>((0.5f - y / halfH * 0.5f) * static_cast<float>(a.h));
    return lastFrame.At(px, py);
  }

  static std::unique_ptr<XvfbSession> display_;
  Scene scene;
  Button* button = nullptr;
  int clicks = 0;
  sdl::WindowOptions options;
  // Declared after scene and options, so it is destroyed before the scene it runs.
  std::unique_ptr<sdl::WindowApp> app;
  sdl::Pixels lastFrame;
};
std::unique_ptr<XvfbSession> WindowTest::display_;

// Queues a left-button event; SDL copies it, so the local may go out of scope at once.
void Push(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}
}  // namespace

TEST_F(WindowTest, TheBoardIsDrawnInTheWindow) {
  Run(3);
  ASSERT_FALSE(lastFrame.empty());
  EXPECT_EQ(scene.screenWidth, static_cast<float>(app->letterbox().area.w));
  EXPECT_EQ(scene.screenHeight, static_cast<float>(app->letterbox().area.h));
  // Row 0 is the bottom row, as y grows upwards. The centre tile has row + col = 2, so it is
  // light, and its four direct neighbours are dark.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_TRUE(Near(WorldPixel((col - 1) * kTile, (row - 1) * kTile), Argb((row + col) % 2 ? kDark : kLight)))
          << "tile " << col << "," << row;
  EXPECT_TRUE(Near(WorldPixel(0, 3 * kTile), Argb(kBackground)));
  const SDL_Rect a = app->letterbox().area;
  EXPECT_TRUE(Near(lastFrame.At(a.x + a.w / 2, a.y + a.h - 5), Argb({0, 1, 0, 1})));  // the button, at the bottom
}

TEST_F(WindowTest, AWiderWindowIsLetterboxedAndTheSceneGetsTheAreaSize) {
  options.width = 720;
  Run(3);
  const SDL_Rect a = app->letterbox().area;
  ASSERT_EQ(lastFrame.width, 720);
  EXPECT_EQ(a.h, 640);
  EXPECT_EQ(a.w, 360);
  EXPECT_EQ(a.x, 180);
  EXPECT_EQ(scene.screenWidth, 360);
  EXPECT_TRUE(Near(lastFrame.At(20, 320), Argb(Color::black())));  // a bar
  EXPECT_TRUE(Near(WorldPixel(0, 0), Argb(kLight)));
}

// The pictures' own pixels after a resize are the GL driver's business (it
// learns the new size at a present of its own, late on a loaded machine):
// the game's side is the layout and a picture drawn at the new size.
TEST_F(WindowTest, AResizedWindowIsLaidOutAgainAndDrawnAtItsNewSize) {
  Run(1);
  SDL_SetWindowSize(app->window(), 720, 640);
  Run(3);
  const SDL_Rect a = app->letterbox().area;
  EXPECT_EQ(lastFrame.width, 720);
  EXPECT_EQ(a.h, 640);
  EXPECT_EQ(a.w, 360);
  EXPECT_EQ(a.x, 180);
  EXPECT_EQ(scene.screenWidth, 360);
  SDL_SetWindowSize(app->window(), 360, 1280);
  Run(3);
  EXPECT_EQ(lastFrame.height, 1280);
  EXPECT_EQ(app->letterbox().area.y, 320);
  EXPECT_EQ(scene.screenHeight, 640);
}

TEST_F(WindowTest, ClicksReachButtonsAndKeysReachTheGame) {
  std::vector<Key> keys;
  scene.keyHandlers.push_back([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::Key) keys.push_back(e.key);
  });
  Run(1);
  Push(SDL_MOUSEBUTTONDOWN, 180, 620);  // window points, y down: on the button
  Push(SDL_MOUSEBUTTONUP, 180, 620);
  Push(SDL_MOUSEBUTTONDOWN, 180, 100);  // above it: no click
  Push(SDL_MOUSEBUTTONUP, 180, 100);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_z;  // Z on AZERTY
  key.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&key);
  key.key.keysym.sym = SDLK_F3;
  key.key.keysym.scancode = SDL_SCANCODE_F3;
  SDL_PushEvent(&key);
  RunSteps(2);  // a fast frame takes no step, and the game reads its input in steps
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], Key::Up);
  EXPECT_EQ(keys[1], Key::Debug);
  EXPECT_TRUE(app->overlay().visible);
}

// SDL measures a finger against the renderer's viewport as it stands when
// the touch arrives; a frame that left it on the letterboxed area put every
// touch of a phone with bars off by the bars' share (the button missed).
TEST_F(WindowTest, ATouchInALetterboxedWindowReachesTheButtonUnderIt) {
  options.height = 800;  // taller than the layout: bars above and below
  Run(2);
  const SDL_Rect a = app->letterbox().area;
  ASSERT_EQ(a.y, 80);
  auto touch = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  touch(SDL_FINGERDOWN, 0.5f, 690.0f / 800);  // on the button, 30 points above the lower bar
  touch(SDL_FINGERUP, 0.5f, 690.0f / 800);
  touch(SDL_FINGERDOWN, 0.5f, 560.0f / 800);  // above the button: no press
  touch(SDL_FINGERUP, 0.5f, 560.0f / 800);
  RunSteps(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, TypingGoesToTheFocusedFieldNotToTheMoves) {
  SceneObject& o = scene.CreateObject("Field", &scene.Find("Canvas")->transform());
  auto& r = o.AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  r.sizeDelta = {1080, 300};  // along the top
  r.SetAnchoredPosition({0, 0});
  auto& field = o.AddComponent<InputField>();
  std::string submitted;
  field.onEndEdit.push_back([&](const std::string& s) { submitted = s; });
  std::vector<Key> keys;
  scene.keyHandlers.push_back([&](const InputEvent& e) {
    if (e.type == InputEvent::Type::Key) keys.push_back(e.key);
  });
  Run(1);
  Push(SDL_MOUSEBUTTONDOWN, 180, 20);
  Push(SDL_MOUSEBUTTONUP, 180, 20);
  // The click has to be handled in a frame of its own, so that the field has the focus before any
  // typing is queued.
  Run(1);
  ASSERT_TRUE(field.focused);
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the phone's keyboard comes up with the focus";
  SDL_Event text{};
  // SDL reports typed characters apart from key presses. The text event alone must fill the field;
  // the z key press after it must add no second z and reach no handler as Up. Return comes last,
  // since it submits the text and drops the focus.
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "zé", sizeof text.text.text);
  SDL_PushEvent(&text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_z;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&key);
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&key);
  Run(1);
  EXPECT_EQ(submitted, "zé");
  EXPECT_FALSE(field.focused);
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_TRUE(keys.empty());
}

TEST_F(WindowTest, AStillPictureIsDrawnOnceAndAChangeDrawsAgain) {
  int draws = 0;
  // Replaces the fixture's capture before the first Run builds the app, so lastFrame stays empty
  // in this test.
  options.afterDraw = [&](SDL_Renderer*) { ++draws; };
  Run(1);
  Run(30);
  EXPECT_EQ(draws, 1) << "nothing moved: the picture on screen was already right";
  // One draw in 31 frames leaves 30 skipped, a share of about 0.97.
  EXPECT_GT(app->overlay().skippedShare(), 0.9);
  SceneObject* board = nullptr;
  for (SceneObject* o : scene.Objects())
    if (o->GetComponent<SpriteRenderer>()) board = o;
  ASSERT_NE(board, nullptr);
  board->transform().localPosition.x += 0.5f;
  Run(1);
  EXPECT_EQ(draws, 2) << "a moved sprite is drawn";
  SDL_Event shown{};
  shown.type = SDL_WINDOWEVENT;
  // An exposed window may have lost its contents, so an unchanged scene is no reason to skip this
  // frame.
  shown.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&shown);
  Run(1);
  EXPECT_EQ(draws, 3) << "an exposed window is drawn whatever the scene did";
}
