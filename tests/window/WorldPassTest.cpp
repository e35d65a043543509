// The world pass drawn offscreen: where sprites land, how turns about each
// axis show, draw order, beams and particles.
#include <gtest/gtest.h>

#include "FrontendFixtures.h"

using namespace zaz;
using namespace fixtures;

namespace {
// Portrait, 270 / 480 = 0.5625, so the view shows 0.5625 times as much world across as it does up
// and down.
constexpr int kW = 270, kH = 480;

// Where the camera at the origin (half height kCameraSize) puts a world point.
SDL_Point ToPixel(float x, float y, int w = kW, int h = kH) {
  // The half width follows the aspect ratio, which keeps a world unit equally long on both axes.
  // World y points up while pixel rows count down, hence the subtraction for y. At 270 x 480 the
  // origin lands on pixel (135, 240).
  const float halfH = kCameraSize, halfW = kCameraSize * static_cast<float>(w) / static_cast<float>(h);
  return {static_cast<int>(std::floor((x / halfW * 0.5f + 0.5f) * static_cast<float>(w))),
          static_cast<int>(std::floor((0.5f - y / halfH * 0.5f) * static_cast<float>(h)))};
}

::testing::AssertionResult WorldPixelIs(const sdl::Pixels& px, float x, float y, Color c) {
  // The size comes from the picture itself, so the check also works for pictures that are not kW x
  // kH.
  const SDL_Point p = ToPixel(x, y, px.width, px.height);
  return PixelIs(px, p.x, p.y, Argb(c));
}

class WorldPass : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the scene exists when the camera is added.
  // Each test gets a new fixture, and therefore a scene holding only the camera.
  WorldPass() { AddCamera(scene); }
  sdl::Pixels Render() { return screen.Render(scene); }
  Scene scene;
  Offscreen screen{kW, kH};
};
}  // namespace

TEST_F(WorldPass, BoardTilesLandWhereTheCameraPutsThem) {
  SceneObject& board = AddBoard(scene);
  // The last tile built (column 2, row 2) is the top right one: y is up.
  const Color red{1, 0, 0, 1};
  // One tile in a corner is enough to reveal a flipped or swapped axis, which the checkerboard
  // alone would not show because it is symmetric.
  board.transform().GetChild(8)->gameObject().GetComponent<SpriteRenderer>()->color = red;
  const sdl::Pixels px = Render();
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // The middle tile (1, 1) sits at the world origin, hence the - 1 on both indices. An even
      // sum is light: (0, 0) is light and (1, 0) dark.
      const Color expected = row == 2 && col == 2 ? red : (row + col) % 2 ? kDark : kLight;
      EXPECT_TRUE(WorldPixelIs(px, (col - 1) * kTile, (row - 1) * kTile, expected)) << "tile " << col << "," << row;
    }
  // The same corner worked out without ToPixel, so that an error in that helper cannot hide one in
  // the renderer. The view is 2 * kCameraSize units high, which gives kH / (2 * kCameraSize)
  // pixels per unit on both axes.
  EXPECT_TRUE(PixelIs(px, kW / 2 + static_cast<int>(kTile * kH / (2 * kCameraSize)),
                      kH / 2 - static_cast<int>(kTile * kH / (2 * kCameraSize)), Argb(red)));
  // The board ends 1.5 tiles from its centre, so two tiles out is already background.
  EXPECT_TRUE(WorldPixelIs(px, 0, 2 * kTile, kBackground));
  EXPECT_TRUE(WorldPixelIs(px, 2 * kTile, 0, kBackground));
}

TEST_F(WorldPass, TurningAboutXSquashesTheTileUntilItIsEdgeOn) {
  struct Case {
    float degrees;
    bool nearCentre, nearEdge;  // drawn at 0.15 and 0.4 tile above the centre
  };
  // The visible height shrinks with the cosine. At 60 degrees the half height is 0.5 * 0.5 = 0.25
  // tile, which still covers 0.15 but not 0.4. At 180 degrees the tile is full size again, so its
  // back must be drawn too.
  const Case cases[] = {{0, true, true}, {60, true, false}, {90, false, false}, {180, true, true}, {270, false, false}};
  for (const Case& c : cases) {
    // A scene of its own for each angle, since a tile left over from an earlier case would cover
    // the points that must be empty.
    Scene s;
    AddCamera(s);
    AddSprite(s, "solid", {}, kLight).transform().localEulerAngles = {c.degrees, 0, 0};
    const sdl::Pixels px = screen.Render(s);
    EXPECT_EQ(WorldPixelIs(px, 0, 0.15f * kTile, kLight), c.nearCentre) << c.degrees << " degrees";
    EXPECT_EQ(WorldPixelIs(px, 0, -0.15f * kTile, kLight), c.nearCentre) << c.degrees << " degrees";
    EXPECT_EQ(WorldPixelIs(px, 0, 0.4f * kTile, kLight), c.nearEdge) << c.degrees << " degrees";
  }
}

TEST_F(WorldPass, TurningAboutYShowsTheMirrorImage) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  AddSprite(scene, "halves", {-kTile, 0, 0});
  // The unturned copy on the left is the control. Half a turn about y negates x, so red and green
  // swap sides.
  AddSprite(scene, "halves", {kTile, 0, 0}).transform().localEulerAngles = {0, 180, 0};
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, -kTile - 0.25f * kTile, 0, red));
  EXPECT_TRUE(WorldPixelIs(px, -kTile + 0.25f * kTile, 0, green));
  EXPECT_TRUE(WorldPixelIs(px, kTile - 0.25f * kTile, 0, green));
  EXPECT_TRUE(WorldPixelIs(px, kTile + 0.25f * kTile, 0, red));
}

TEST_F(WorldPass, TurningAboutZIsCounterClockwiseAndMayBeAnyAngle) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  AddSprite(scene, "topbottom", {-kTile, 0, 0}).transform().localEulerAngles = {0, 0, 90};
  AddSprite(scene, "solid", {kTile, 0, 0}, kLight).transform().localEulerAngles = {0, 0, 45};
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, -kTile - 0.25f * kTile, 0, red));  // the top went left
  EXPECT_TRUE(WorldPixelIs(px, -kTile + 0.25f * kTile, 0, green));
  // A diamond: its corner reaches further along x than a square's side, but
  // the square's corner region is empty.
  EXPECT_TRUE(WorldPixelIs(px, kTile + 0.65f * kTile, 0, kLight));
  // Half the diagonal is 0.707 tile, so 0.65 along the axis is inside. Here |x| + |y| is 0.9 tile,
  // beyond the diamond's 0.707, though an unturned square would cover the point.
  EXPECT_TRUE(WorldPixelIs(px, kTile + 0.45f * kTile, 0.45f * kTile, kBackground));
}

TEST_F(WorldPass, ChildrenFollowTheirParentsPositionTurnAndScale) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().localPosition = {3, 0, 0};
  parent.transform().localEulerAngles = {0, 0, 90};
  parent.transform().localScale = {2, 2, 1};
  // Scale comes first, then the turn, then the move: (2, 0) becomes (4, 0), then (0, 4), then (3,
  // 4).
  AddSprite(scene, "solid", {2, 0, 0}, kDark, 1, &parent.transform());  // lands at (3, 4), 2 units wide
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, 3, 4, kDark));
  EXPECT_TRUE(WorldPixelIs(px, 3.8f, 4, kDark));
  // The sprite reaches from x = 2 to x = 4, so 3.8 is inside and 4.3 outside.
  EXPECT_TRUE(WorldPixelIs(px, 4.3f, 4, kBackground));
  // The child would be here, at 3 + 2, if only the parent's position were applied.
  EXPECT_TRUE(WorldPixelIs(px, 5, 0, kBackground));
}

TEST_F(WorldPass, SortingOrderFirstThenHierarchyOrder) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // Left: a higher order wins even though it was built first.
  AddSprite(scene, "solid", {-kTile, 0, 0}, red).sortingOrder = 5;
  AddSprite(scene, "solid", {-kTile, 0, 0}, green);
  // Right: equal orders, depth first: the parent's child comes before a later root.
  SpriteRenderer& parent = AddSprite(scene, "solid", {kTile, 0, 0}, red);
  // No offset from the parent and the same size, so whichever of the two is drawn later hides the
  // other completely.
  AddSprite(scene, "solid", {0, 0, 0}, green, kTile, &parent.transform());
  // Half a tile higher, so blue covers only the upper half and the lower half still shows whether
  // green came after red.
  AddSprite(scene, "solid", {kTile, kTile * 0.5f, 0}, blue);
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, -kTile, 0, red));
  EXPECT_TRUE(WorldPixelIs(px, kTile, -0.3f * kTile, green));
  EXPECT_TRUE(WorldPixelIs(px, kTile, 0.3f * kTile, blue));
}

TEST_F(WorldPass, InactiveObjectsTheirChildrenAndDisabledRenderersAreNotDrawn) {
  SpriteRenderer& hidden = AddSprite(scene, "solid", {-kTile, 0, 0}, kLight);
  // This child is active itself and stands one tile above its parent, so only the parent's state
  // can hide it.
  AddSprite(scene, "solid", {0, kTile, 0}, kLight, kTile, &hidden.transform());
  hidden.gameObject().SetActive(false);
  AddSprite(scene, "solid", {kTile, 0, 0}, kLight).SetEnabled(false);
  // A renderer without a sprite draws nothing at all, unlike one whose picture is unknown, which
  // gets the placeholder.
  AddSprite(scene, "solid", {0, 0, 0}, kLight).sprite = nullptr;
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, -kTile, 0, kBackground));
  EXPECT_TRUE(WorldPixelIs(px, -kTile, kTile, kBackground));
  EXPECT_TRUE(WorldPixelIs(px, kTile, 0, kBackground));
  EXPECT_TRUE(WorldPixelIs(px, 0, 0, kBackground));
}

TEST_F(WorldPass, ColourAndAlphaTintTheSprite) {
  AddSprite(scene, "solid", {}, {1, 0.5f, 0, 0.5f});
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, 0, 0, {0.5f, 0.25f, 0, 1}));  // half over black
}

TEST_F(WorldPass, AWiderPictureShowsMoreWorldSidewaysWithoutStretching) {
  AddSprite(scene, "solid", {}, kLight);
  AddSprite(scene, "solid", {20, 0, 0}, kDark);  // beyond the portrait view's edge (about 9.1)
  // The height in world units stays the same and the width grows: the half width is now about 28.8
  // instead of 9.1, so the sprite at x = 20 comes into view.
  Offscreen wide(kH, kW);
  const sdl::Pixels px = wide.Render(scene);
  int across = 0, down = 0;
  const SDL_Point c = ToPixel(0, 0, kH, kW);
  // Counts the light pixels along the middle row and the middle column. The dark sprite lies on
  // the same row but does not match the colour.
  for (int x = 0; x < px.width; ++x) across += Near(px.At(x, c.y), Argb(kLight));
  for (int y = 0; y < px.height; ++y) down += Near(px.At(c.x, y), Argb(kLight));
  EXPECT_NEAR(across, down, 1);
  // kW is the height of this picture, so it sets the pixels per unit here.
  EXPECT_NEAR(down, kW * kTile / (2 * kCameraSize), 1.5);
  EXPECT_TRUE(WorldPixelIs(px, 20, 0, kDark));
}

TEST_F(WorldPass, TheCameraMovesAndTurnsTheView) {
  AddSprite(scene, "solid", {}, kLight);
  scene.mainCamera->transform().localPosition = {kTile, 0, -10};
  const sdl::Pixels moved = Render();
  EXPECT_TRUE(WorldPixelIs(moved, -kTile, 0, kLight));  // the tile now sits left of the middle
  EXPECT_TRUE(WorldPixelIs(moved, 0, 0, kBackground));
}

TEST_F(WorldPass, AMissingSpriteDrawsThePlaceholderAndLogsOnce) {
  AddSprite(scene, "no_such_picture", {-kTile, 0, 0});
  AddSprite(scene, "no_such_picture", {kTile, 0, 0});
  const sdl::Pixels first = Render();
  // Two sprites over two renders make four draws of the missing picture, yet one warning is
  // expected.
  Render();
  const uint32_t p = first.At(ToPixel(-kTile, 0).x, ToPixel(-kTile, 0).y);
  EXPECT_GT((p >> 16) & 0xFF, 60u);  // magenta-ish: red and blue, no green
  EXPECT_EQ((p >> 8) & 0xFF, 0u);
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  int warnings = 0;
  for (const std::string& line : scene.log.Lines()) warnings += line.find("no_such_picture") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(WorldPass, LinesAreInTheObjectsFrameUnlessWorldSpace) {
  const Color red{1, 0, 0, 1};
  SceneObject& o = scene.CreateObject("Beam");
  o.transform().localPosition = {0, 3, 0};
  o.transform().localEulerAngles = {0, 0, 90};  // local x points up
  auto& local = o.AddComponent<LineRenderer>();
  // The far end (4, 0) turns to (0, 4) and moves to (0, 7), so the beam covers y = 3 to 7 at x =
  // 0, half a unit to each side.
  local.positions = {{0, 0, 0}, {4, 0, 0}};
  local.startColor = local.endColor = red;
  local.startWidth = local.endWidth = 1;
  SceneObject& w = scene.CreateObject("WorldBeam");
  w.transform().localPosition = {100, 100, 0};  // ignored in world space
  auto& world = w.AddComponent<LineRenderer>();
  world.useWorldSpace = true;
  world.positions = {{-8, -6, 0}, {8, -6, 0}};
  world.startColor = {0, 0, 1, 1};
  world.endColor = {0, 1, 0, 1};
  world.startWidth = world.endWidth = 1;
  const sdl::Pixels px = Render();
  EXPECT_TRUE(WorldPixelIs(px, 0, 5, red));
  EXPECT_TRUE(WorldPixelIs(px, 2, 5, kBackground));
  EXPECT_TRUE(WorldPixelIs(px, 0, 8, kBackground));
  // Colour runs along the beam: blue at the start, green at the end.
  const SDL_Point a = ToPixel(-7.5f, -6), b = ToPixel(7.5f, -6);
  // Pixels are packed as ARGB: blue is the low byte and green the next. The sample lies 0.5 of 16
  // units from the end, so its colour is almost the pure end colour.
  EXPECT_GT(px.At(a.x, a.y) & 0xFF, 200u);
  EXPECT_GT((px.At(b.x, b.y) >> 8) & 0xFF, 200u);
}

TEST_F(WorldPass, ParticleBurstsAreRepeatableAndFadeAway) {
  SceneObject& o = scene.CreateObject("Burst");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = 30;
  ps.lifetime = 1;
  ps.speed = 5;
  ps.size = 0.8f;
  ps.color = {1, 1, 0, 1};
  ps.Play();
  scene.Advance(0.3);
  auto lit = [](const sdl::Pixels& px) {
    int n = 0;
    // The mask drops alpha. Any colour other than black counts, which relies on the background
    // being black.
    for (uint32_t p : px.argb) n += (p & 0x00FFFFFF) != 0;
    return n;
  };
  // No time passes between the two renders, so drawing must neither move the particles nor pick
  // new random values.
  const sdl::Pixels a = Render(), b = Render();
  EXPECT_GT(lit(a), 50);
  EXPECT_EQ(a.argb, b.argb);
  scene.Advance(0.8);  // past the lifetime
  // 0.3 + 0.8 = 1.1 seconds, beyond the lifetime of 1.
  EXPECT_EQ(lit(Render()), 0);
}
