// From SDL's events and sizes to the scene's: letterboxing, pointer points,
// keys on both keyboard layouts, frame time, focus.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "platform/sdl/DebugOverlay.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/WindowApp.h"

using namespace zaz;
using namespace zaz::sdl;

// Checks the platform layer's conversions without opening a window: SDL events are built by hand,
// given to an InputMapper, and the returned optional is compared with the expected key, point or
// nothing. Pointer tests must give the mapper its geometry first, since the letterboxed area
// decides where a point lands. The mapper also remembers stick positions, so the order of calls
// matters there. The remaining tests feed plain numbers, paths or a small scene to the frame
// clock, the font search and the debug overlay, and compare what comes back.
TEST(Letterbox, ThePortraitLayoutFitsCentredWithBars) {
  struct Case {
    int dw, dh;
    SDL_Rect area;
  };
  // The area keeps the shape 540:960. For 700x600 the height is the limit: 600 * 540 / 960 =
  // 337.5, rounded to 338, and the bars share the rest, (700 - 338) / 2 = 181 on the left.
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},        // exact
      {1080, 2400, {0, 240, 1080, 1920}},  // taller phone: bars top and bottom
      {700, 600, {181, 0, 338, 600}},      // wide window: bars left and right
      {0, 0, {0, 0, 1, 1}},                // minimised: still a usable area
  };
  for (const Case& c : cases) {
    const SDL_Rect a = Letterbox::Fit(c.dw, c.dh).area;
    EXPECT_EQ(a.x, c.area.x) << c.dw << "x" << c.dh;
    EXPECT_EQ(a.y, c.area.y) << c.dw << "x" << c.dh;
    EXPECT_EQ(a.w, c.area.w) << c.dw << "x" << c.dh;
    EXPECT_EQ(a.h, c.area.h) << c.dw << "x" << c.dh;
  }
}

TEST(InputMapper, MovesWorkOnQwertyAndAzertyAndTheOtherKeysMap) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Key expected;
    const char* what;
  };
  // KeyOf gets both the key's letter and its physical position. The SDLK_UNKNOWN rows prove that
  // the position alone is enough for W and A, which is where AZERTY has Z and Q.
  const Case cases[] = {
      {SDLK_w, SDL_SCANCODE_W, Key::Up, "W on QWERTY"},
      {SDLK_a, SDL_SCANCODE_A, Key::Left, "A on QWERTY"},
      {SDLK_s, SDL_SCANCODE_S, Key::Down, "S"},
      {SDLK_d, SDL_SCANCODE_D, Key::Right, "D"},
      {SDLK_z, SDL_SCANCODE_W, Key::Up, "Z on AZERTY"},
      {SDLK_q, SDL_SCANCODE_A, Key::Left, "Q on AZERTY"},
      {SDLK_UNKNOWN, SDL_SCANCODE_W, Key::Up, "unknown layout, W position"},
      {SDLK_UNKNOWN, SDL_SCANCODE_A, Key::Left, "unknown layout, A position"},
      {SDLK_UP, SDL_SCANCODE_UP, Key::Up, "arrow"},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Down, "arrow"},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left, "arrow"},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::Right, "arrow"},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape, "Escape"},
      {SDLK_r, SDL_SCANCODE_R, Key::Unknown, "R restarts nothing"},
      {SDLK_F3, SDL_SCANCODE_F3, Key::Debug, "F3"},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Enter, "Enter"},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space, "Space"},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace, "Backspace"},
      {SDLK_m, SDL_SCANCODE_SEMICOLON, Key::Unknown, "M on AZERTY is nothing"},
      {SDLK_x, SDL_SCANCODE_X, Key::Unknown, "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(InputMapper::KeyOf(c.key, c.scancode), c.expected) << c.what;
}

namespace {
// Zeroing the event first leaves no modifier or stray field set, so only the key and the repeat
// flag can influence the result.
SDL_Event KeyDown(SDL_Keycode key, SDL_Scancode scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// Coordinates are in window points from the top left, as SDL reports them. `which` names the
// mouse; SDL_TOUCH_MOUSEID there marks an event SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
}  // namespace

TEST(InputMapper, HeldMoveKeysDoNotRepeatButBackspaceDoes) {
  InputMapper m;
  EXPECT_TRUE(m.Translate(KeyDown(SDLK_UP, SDL_SCANCODE_UP)).has_value());
  EXPECT_FALSE(m.Translate(KeyDown(SDLK_UP, SDL_SCANCODE_UP, true)).has_value());
  EXPECT_TRUE(m.Translate(KeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true)).has_value());
  // A first press, not a repeat, so it is dropped only because X maps to Key::Unknown.
  EXPECT_FALSE(m.Translate(KeyDown(SDLK_x, SDL_SCANCODE_X)).has_value());
}

TEST(InputMapper, PointersBecomeScreenPointsOfTheLetterboxedAreaFromTheBottomLeft) {
  // A high-DPI window of 700x600 points with 1400x1200 pixels.
  InputMapper m;
  const Letterbox box = Letterbox::Fit(1400, 1200);  // area 675x1200 at x = 362
  // Window size in points comes first, then the drawable size in pixels. Their ratio, here 2,
  // scales mouse positions before the area's offset is taken off.
  m.SetGeometry(700, 600, 1400, 1200, box);
  auto down = m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 350, 300));
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->type, InputEvent::Type::PointerDown);
  // Point 350 is pixel 700, and 700 - 362 = 338 from the area's left edge.
  EXPECT_FLOAT_EQ(down->position.x, 700.0f - box.area.x);
  EXPECT_FLOAT_EQ(down->position.y, 600.0f);
  // Half of 362 is exactly 181 points, which scales back to pixel 362, the area's left edge.
  // Window y 600 is pixel 1200, the bottom, so it must come out as 0; this is the check that shows
  // y being flipped, as the middle of the window gives 600 either way.
  auto up = m.Translate(Mouse(SDL_MOUSEBUTTONUP, box.area.x / 2, 600));  // bottom left corner of the area
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->type, InputEvent::Type::PointerUp);
  EXPECT_FLOAT_EQ(up->position.x, 0);
  EXPECT_FLOAT_EQ(up->position.y, 0);
}

TEST(InputMapper, TouchesPressOnceAndTheirMouseCopiesAreDropped) {
  InputMapper m;
  m.SetGeometry(540, 960, 1080, 1920, Letterbox::Fit(1080, 1920));
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  // SDL gives finger positions as fractions of the window, not points: 0.25 * 1080 = 270 across,
  // and 0.75 * 1920 = 1440 down, which is 1920 - 1440 = 480 up from the bottom.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  auto e = m.Translate(finger);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->type, InputEvent::Type::PointerDown);
  EXPECT_FLOAT_EQ(e->position.x, 270);
  EXPECT_FLOAT_EQ(e->position.y, 480);
  // SDL can send a mouse press as well for the same touch; letting it through would press twice
  // for one tap.
  EXPECT_FALSE(m.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID)).has_value());
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  // The mouse id is an ordinary one here, so the button alone makes the mapper drop it.
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(m.Translate(right).has_value());
}

TEST(InputMapper, LosingFocusOrMinimisingTellsTheGame) {
  InputMapper m;
  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    auto out = m.Translate(e);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->type, InputEvent::Type::FocusLost);
  }
  // A window event that must stay silent, so the mapper has to look at the kind of window event
  // and not just its type.
  SDL_Event moved{};
  moved.type = SDL_WINDOWEVENT;
  moved.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(m.Translate(moved).has_value());
}

// Steps owed frame by frame: a display's jitter around its rate never gives
// a frame two steps and the next none, a stall is caught up by at most a
// tenth of a second, and a frame shorter than a step waits for the next.
TEST(WindowApp, FramesGetFixedStepsAsRealTimeRequires) {
  struct Case {
    const char* what;
    std::vector<double> frames;  // milliseconds
    std::vector<int> steps;
  };
  // A step is a sixtieth of a second, about 16.67 ms. The first 16.3 ms frame is a little short of
  // that and still has to give its step. The 3000 ms stall counts as 100 ms, hence 6 steps. Eight
  // frames of 2 ms make only 16 ms and give none; the ninth reaches 18 ms.
  const Case cases[] = {
      {"60 Hz with jitter", {16.3, 17.0, 16.5, 16.9, 16.2, 16.7}, {1, 1, 1, 1, 1, 1}},
      {"120 Hz with jitter", {8.1, 8.6, 8.3, 8.5, 8.0, 8.7}, {0, 1, 0, 1, 0, 1}},
      {"30 Hz", {33.3, 33.4, 33.2}, {2, 2, 2}},
      {"a stall", {16.7, 3000, 16.7}, {1, 6, 1}},
      {"fast frames", {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // StepsFor carries time between frames in `owed`, so it must live across the whole sequence
    // and start from zero for each case.
    double owed = 0;
    std::vector<int> got;
    for (double ms : c.frames) got.push_back(WindowApp::StepsFor(ms / 1000, owed));
    EXPECT_EQ(got, c.steps) << c.what;
  }
}

TEST(WindowApp, FrameTimeIsClampedToATenthOfASecond) {
  // Negative time becomes 0 and anything above a tenth is cut to it, so 3 seconds gives 0.1.
  const std::pair<double, float> cases[] = {{-1, 0}, {0, 0}, {1.0 / 60, 1.0f / 60}, {0.1, 0.1f}, {3, 0.1f}};
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(WindowApp::ClampFrameTime(in), out) << in;
}

TEST(FontFile, LooksBesideTheProgramAndUpTheBuildThenInstalledThenInTheSystem) {
  const auto paths = FontSearchPaths("/b/tests/window/");
  // An assertion that stops the test, because the indexing below needs these entries.
  ASSERT_GE(paths.size(), 3u);
  EXPECT_EQ(paths[0], "/b/tests/window/assets/font.ttf");
  EXPECT_EQ(paths[1], "/b/tests/assets/font.ttf");
  EXPECT_EQ(paths[2], "/b/assets/font.ttf");
  // Counted from the end, so the number of parent folders tried before it does not matter. The
  // installed path is a sibling of the program's folder: /usr/games/ leads to /usr/share.
  EXPECT_EQ(paths[paths.size() - 2], "/b/tests/share/zaz/assets/font.ttf");
  EXPECT_EQ(FontSearchPaths("/usr/games/")[FontSearchPaths("/usr/games/").size() - 2],
            "/usr/share/zaz/assets/font.ttf");
  EXPECT_EQ(paths.back(), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

TEST(DebugOverlay, ShowsRateFrameTimeObjectsAndTweensWhenCounted) {
  Scene scene;
  scene.CreateObject("a");
  scene.CreateObject("b");
  DebugOverlay overlay;
  // Thirty frames of a sixtieth make half a second of counted time, enough for the overlay to have
  // a rate to report.
  for (int i = 0; i < 30; ++i) overlay.CountFrame(1.0 / 60);
  EXPECT_NEAR(overlay.fps(), 60, 0.5);
  EXPECT_NEAR(overlay.frameMilliseconds(), 16.67, 0.05);
  // With no tween counter the overlay leaves that line out, giving three lines instead of four.
  const auto lines = overlay.Lines(scene, nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "60 fps");
  EXPECT_EQ(lines[2], "objects 2");
  const auto withTweens = overlay.Lines(scene, [] { return size_t{7}; });
  ASSERT_EQ(withTweens.size(), 4u);
  EXPECT_EQ(withTweens[3], "tweens 7");
}

TEST(GamepadInput, TheDPadMovesAPlaysAndTheStickMovesOncePerPush) {
  InputMapper mapper;
  struct Case {
    Uint8 button;
    Key expected;
  } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
               {SDL_CONTROLLER_BUTTON_A, Key::Enter},        {SDL_CONTROLLER_BUTTON_B, Key::Escape},
               {SDL_CONTROLLER_BUTTON_X, Key::Unknown}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = c.button;
    const auto out = mapper.Translate(e);
    // Key::Unknown in the table means no event at all. The cast makes a failure print the button's
    // number, since a Uint8 would print as a character.
    ASSERT_EQ(out.has_value(), c.expected != Key::Unknown) << int(c.button);
    if (out) {
      EXPECT_EQ(out->key, c.expected) << int(c.button);
    }
  }
  // Captures the one mapper by reference, so each call below continues from the stick position
  // left by the calls before; reordering them changes the results.
  auto axis = [&](Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    return mapper.Translate(e);
  };
  EXPECT_FALSE(axis(SDL_CONTROLLER_AXIS_LEFTX, 12000));  // not past half way
  auto push = axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  ASSERT_TRUE(push);
  EXPECT_EQ(push->key, Key::Right);
  EXPECT_FALSE(axis(SDL_CONTROLLER_AXIS_LEFTX, 32000)) << "held: one move";
  EXPECT_FALSE(axis(SDL_CONTROLLER_AXIS_LEFTX, 12000)) << "not back at rest yet";
  // Returning near the centre sends nothing itself, but lets the next push count as a new move.
  EXPECT_FALSE(axis(SDL_CONTROLLER_AXIS_LEFTX, 2000));
  push = axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  ASSERT_TRUE(push);
  EXPECT_EQ(push->key, Key::Left);
  // The horizontal axis is still held at -30000 here, so each axis must keep its own held state
  // for this push to count.
  push = axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // SDL's y grows downward
  ASSERT_TRUE(push);
  EXPECT_EQ(push->key, Key::Up);
  EXPECT_FALSE(axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000)) << "the right stick is not a move";
}
