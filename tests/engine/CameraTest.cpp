// Orthographic conversions between world and screen points.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Camera.h"

namespace zaz::test {
namespace {

// Places an orthographic camera in a scene and checks its conversions both ways, in pixels and in
// world units. Each parameterised view sets up screen, position, turn and size through Make, then
// goes from screen to world and back and tests points whose pixels are known. The plain tests
// build their own scene and pass the screen size explicitly, which also lets them try sizes of
// zero.
struct ViewCase {
  float screenW, screenH, size;
  Vector3 position;
  float zTurn;
};

class CameraViews : public SceneFixture, public ::testing::WithParamInterface<ViewCase> {
 protected:
  // Call it once per test: it adds a camera object and sets the scene's screen size, which the
  // overloads without a size argument depend on.
  Camera& Make() {
    const ViewCase c = GetParam();
    SceneObject& o = scene().CreateObject("Main Camera");
    o.transform().localPosition = c.position;
    o.transform().localEulerAngles = {0, 0, c.zTurn};
    auto& cam = o.AddComponent<Camera>();
    cam.orthographicSize = c.size;
    scene().SetScreenSize(c.screenW, c.screenH);
    return cam;
  }
};

TEST_P(CameraViews, ScreenAndWorldPointsRoundTrip) {
  const ViewCase c = GetParam();
  Camera& cam = Make();
  // The camera's own position must land in the middle of the screen, whatever its turn.
  const Vector3 centre = cam.WorldToScreenPoint(c.position);
  EXPECT_NEAR(centre.x, c.screenW / 2, 1e-2);
  EXPECT_NEAR(centre.y, c.screenH / 2, 1e-2);
  // The last point lies outside all the screens listed, and 1700 is above the 1280-high one:
  // conversions must not clamp to the view.
  for (Vector3 screen :
       {Vector3{0, 0, 0}, Vector3{c.screenW, c.screenH, 0}, Vector3{100, 1700, 0}, Vector3{-50, 3000, 0}}) {
    const Vector3 world = cam.ScreenToWorldPoint(screen);
    const Vector3 back = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 1e-2) << ToString(screen);
    EXPECT_NEAR(back.y, screen.y, 1e-2) << ToString(screen);
  }
  // The top of the view is `size` world units above the camera, along its up.
  const float turn = c.zTurn * Mathf::Deg2Rad;
  // Turning the up vector (0, 1) by the angle gives (-sin, cos). With a turn of 90, size 8 and
  // position (0, 1), the top is at (-8, 1).
  const Vector3 top = c.position + Vector3{-std::sin(turn), std::cos(turn), 0} * c.size;
  const Vector3 atTop = cam.WorldToScreenPoint(top);
  EXPECT_NEAR(atTop.x, c.screenW / 2, 1e-2);
  EXPECT_NEAR(atTop.y, c.screenH, 1e-2);
  // The explicit-size overload agrees with the scene's screen.
  const Vector3 p = cam.WorldToScreenPoint({1, 2, 0}, c.screenW, c.screenH);
  EXPECT_EQ(p, cam.WorldToScreenPoint({1, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Views, CameraViews,
                         ::testing::Values(ViewCase{1080, 1920, 10, {0, 0, -10}, 0},
                                           ViewCase{720, 1280, 5, {2, -3, -10}, 0},
                                           ViewCase{1080, 2400, 8, {0, 1, -10}, 90},
                                           ViewCase{1440, 2560, 12, {-4, 4, -10}, 30}));

TEST(CameraSizes, CornersOfAnUnturnedView) {
  Scene scene;
  SceneObject& o = scene.CreateObject("cam");
  o.transform().localPosition = {1, 2, -10};
  auto& cam = o.AddComponent<Camera>();
  cam.orthographicSize = 5;
  const Vector3 bottomLeft = cam.ScreenToWorldPoint({0, 0, 10}, 1080, 1920);
  // Half the height is 5 and half the width 5 * 1080 / 1920 = 2.8125, so the corner is at
  // (-1.8125, -3).
  EXPECT_NEAR(bottomLeft.x, 1 - 5 * 1080.0f / 1920, 1e-4);
  EXPECT_NEAR(bottomLeft.y, 2 - 5, 1e-4);
  // The screen point's z counts forward from the camera: -10 + 10 = 0.
  EXPECT_NEAR(bottomLeft.z, 0, 1e-4);
}

TEST(CameraSizes, ZeroSizedScreenGivesFiniteAnswers) {
  Scene scene;
  auto& cam = scene.CreateObject("cam").AddComponent<Camera>();
  // Covers both sides zero and height alone zero; an unguarded division by the size would give
  // infinity or NaN.
  for (Vector3 v : {cam.ScreenToWorldPoint({10, 10, 0}, 0, 0), cam.WorldToScreenPoint({1, 1, 0}, 0, 0),
                    cam.ScreenToWorldPoint({10, 10, 0}, 100, 0)}) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << ToString(v);
  }
}

}  // namespace
}  // namespace zaz::test
