// Interface layout under a fitted canvas, and pointer clicks on buttons.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/UI.h"

namespace zaz::test {
namespace {

// Lays out elements under a canvas fitted to the screen and sends pointer events to buttons. Two
// spaces are in play: canvas units, used for sizes and anchored positions, and screen pixels with
// y upwards, used for pointer events and world positions; the canvas scale factor links them.
// Elements are created under the canvas or another element, given anchors, pivot and size, and
// then placed, because the local position depends on all of these. Clicks are queued as input and
// handled when the scene steps.
class Ui : public SceneFixture {
 protected:
  SceneObject& MakeCanvas(bool withRect = false) {
    SceneObject& o = scene().CreateObject("Canvas");
    // Added before the canvas, so that the canvas finds a rectangle already on its object.
    if (withRect) o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    return o;
  }
  // Anchors are fractions of the parent's rectangle, and size is added to the span between them.
  // With equal anchors it is the size itself; with anchors (0,0) and (1,1), a width of -100 means
  // the parent's width less 100. The position is left for the caller to set.
  RectTransform& Element(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 size) {
    SceneObject& o = scene().CreateObject(name, &parent);
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = size;
    return r;
  }
  // The image gives the button an area that pointers can hit. The click counter is kept as a plain
  // pointer, so it must outlive the button's use.
  Button& MakeButton(const std::string& name, Transform& parent, Vector2 at, int* clicks = nullptr) {
    auto& r = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    r.SetAnchoredPosition(at);
    r.gameObject().AddComponent<Image>();
    auto& b = r.gameObject().AddComponent<Button>();
    if (clicks) b.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Down and up go into separate frames, as with a real tap. Both points are in screen pixels.
  void Press(Vector2 down, Vector2 up) {
    scene().PushInput({InputEvent::Type::PointerDown, down, Key::Unknown, ""});
    Step();
    scene().PushInput({InputEvent::Type::PointerUp, up, Key::Unknown, ""});
    Step();
  }
};

struct ScreenCase {
  float w, h;
};

class CanvasFit : public Ui, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasFit, AnchoredElementsSitWhereTheirAnchorsSay) {
  const ScreenCase c = GetParam();
  for (bool withRect : {false, true}) {
    // Starts each pass with a fresh scene, so two canvases never share one. References from the
    // pass before are not valid after it.
    Rebuild(1);
    scene().SetScreenSize(c.w, c.h);
    Transform& canvas = MakeCanvas(withRect).transform();
    auto& topLeft = Element("tl", canvas, {0, 1}, {0, 1}, {0, 1}, {200, 100});
    auto& bottomRight = Element("br", canvas, {1, 0}, {1, 0}, {1, 0}, {200, 100});
    auto& centre = Element("c", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    // Stretches over the whole canvas with a margin taken off: at 720 x 1280 the scale is 2/3, so
    // the width on screen is 720 - 66.7, about 653.3.
    auto& stretched = Element("s", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200});
    for (RectTransform* r : {&topLeft, &bottomRight, &centre, &stretched}) r->SetAnchoredPosition({0, 0});

    const float tol = 0.05f;
    // The pivot (0,1) makes the element's position its own top left corner, which therefore sits
    // at the left edge and at full screen height.
    EXPECT_NEAR(topLeft.transform().position().x, 0, tol) << withRect;
    EXPECT_NEAR(topLeft.transform().position().y, c.h, tol) << withRect;
    EXPECT_NEAR(bottomRight.transform().position().x, c.w, tol);
    EXPECT_NEAR(bottomRight.transform().position().y, 0, tol);
    EXPECT_NEAR(centre.transform().position().x, c.w / 2, tol);
    EXPECT_NEAR(centre.transform().position().y, c.h / 2, tol);
    const float scale = canvas.gameObject().GetComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(stretched.rectSize().x * scale, c.w - 100 * scale, tol);
    EXPECT_NEAR(stretched.rectSize().y * scale, c.h - 200 * scale, tol);
    Vector2 lo, hi;
    topLeft.ScreenRect(lo, hi);
    EXPECT_NEAR(lo.x, 0, tol);
    EXPECT_NEAR(hi.y, c.h, tol);
    EXPECT_NEAR(hi.x - lo.x, 200 * scale, tol);
  }
}

// 1080 x 2400 is taller and 1200 x 1600 wider in shape than 1080 x 1920, so one scale cannot match
// both sides of that size. That is why the checks read the scale from the canvas and use no fixed
// numbers.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasFit,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{720, 1280}, ScreenCase{1080, 2400},
                                           ScreenCase{1440, 2560}, ScreenCase{1200, 1600}));

TEST_F(Ui, CanvasFitsTheScreenAsSoonAsItIsMade) {
  scene().SetScreenSize(720, 1280);
  auto& first = *MakeCanvas().GetComponent<Canvas>();
  // Read without stepping a frame: the fit happens when the component is added, not at the next
  // update.
  EXPECT_NEAR(first.scaleFactor(), 720.0f / 1080, 1e-5);
  EXPECT_NEAR(first.transform().position().x, 360, 1e-3);
  EXPECT_EQ(first.size(), Vector2(1080, 1920));
}

TEST_F(Ui, ZeroScreenSizeKeepsTheLastFit) {
  auto& canvas = *MakeCanvas().GetComponent<Canvas>();
  scene().SetScreenSize(720, 1280);
  scene().SetScreenSize(0, 0);
  // A negative side is refused like a zero one, even though the other side is valid; the earlier
  // size and scale stay, and the log gets a line.
  scene().SetScreenSize(-5, 100);
  EXPECT_NEAR(canvas.scaleFactor(), 720.0f / 1080, 1e-5);
  EXPECT_EQ(scene().screenWidth, 720);
  EXPECT_TRUE(scene().log.Contains("screen size"));
}

// local is the expected position from the canvas centre. For the top left anchor that is
// (-540,960) + (50,-80) = (-490,880). Where the anchors differ, the pivot picks the point between
// them: pivot x 0.5 on anchors 0 to 1 gives x 0.
struct AnchorCase {
  Vector2 anchorMin, anchorMax, pivot, anchored, local;
};

class AnchoredVsLocal : public Ui, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchoredVsLocal, ConvertBothWays) {
  const AnchorCase c = GetParam();
  scene().SetScreenSize(720, 1280);
  Transform& canvas = MakeCanvas().transform();
  auto& r = Element("e", canvas, c.anchorMin, c.anchorMax, c.pivot, {200, 100});
  r.SetAnchoredPosition(c.anchored);
  EXPECT_NEAR(r.transform().localPosition.x, c.local.x, 1e-3);
  EXPECT_NEAR(r.transform().localPosition.y, c.local.y, 1e-3);
  // Reading back must return the value that was set, so the conversion to local position and its
  // inverse have to agree.
  EXPECT_EQ(r.anchoredPosition(), c.anchored);
}

// Canvas units: 1080 x 1920 around the canvas centre.
INSTANTIATE_TEST_SUITE_P(Anchors, AnchoredVsLocal,
                         ::testing::Values(AnchorCase{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {100, -50}},
                                           AnchorCase{{0, 1}, {0, 1}, {0, 1}, {50, -80}, {-490, 880}},
                                           AnchorCase{{1, 0}, {1, 0}, {1, 0}, {-20, 30}, {520, -930}},
                                           AnchorCase{{0, 1}, {1, 1}, {0.5f, 1}, {0, -190}, {0, 770}},
                                           AnchorCase{{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 200}, {0, -760}}));

TEST_F(Ui, ChildOfAPivotedParentMeasuresFromThatPivot) {
  Transform& canvas = MakeCanvas().transform();
  auto& parent = Element("p", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& child = Element("c", parent.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
  child.SetAnchoredPosition({0, 0});
  // The parent's local origin is its lower left corner, because its pivot is (0,0), so the middle
  // of its 400 x 200 lies at (200,100) and not at (0,0).
  EXPECT_EQ(child.transform().localPosition, Vector3(200, 100, 0));
  auto& stretch = Element("s", parent.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20});
  // The span of the anchors is the parent's full size: 400 - 40 by 200 - 20.
  EXPECT_EQ(stretch.rectSize(), Vector2(360, 180));
}

TEST_F(Ui, ButtonAtFindsTheTopmostInteractableButton) {
  scene().SetScreenSize(720, 1280);
  Transform& canvas = MakeCanvas().transform();
  Button& below = MakeButton("below", canvas, {0, 0});
  Button& above = MakeButton("above", canvas, {50, 0});
  const Vector2 centre{360, 640};
  // At a scale of 2/3 the lower button covers about x 293 to 427 and the upper one, 50 units to
  // the right, about 327 to 460. So x 400 lies in both, while x 310 lies only in the lower one.
  const Vector2 overlap{360 + 40, 640};
  EXPECT_EQ(scene().ButtonAt(centre - Vector2{50, 0}), &below);
  EXPECT_EQ(scene().ButtonAt(overlap), &above);
  EXPECT_EQ(scene().ButtonAt({5, 5}), nullptr);

  above.interactable = false;
  // The search stops at the topmost hit even if it cannot be clicked; falling through would click
  // a button the user cannot see at that point.
  EXPECT_EQ(scene().ButtonAt(overlap), nullptr) << "a non-interactable button on top blocks";
  above.interactable = true;

  SceneObject& cover = Element("cover", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}).gameObject();
  auto& coverImage = cover.AddComponent<Image>();
  cover.transform().localPosition = {60, 0, 0};  // canvas units: screen x 400
  EXPECT_EQ(scene().ButtonAt(overlap), nullptr) << "an image on top blocks";
  // An image that takes no pointer hits lets the search go on to what lies under it.
  coverImage.raycastTarget = false;
  EXPECT_EQ(scene().ButtonAt(overlap), &above);
  coverImage.raycastTarget = true;
  cover.transform().localScale = {0, 0, 1};  // a mask scaled away, pivot right on the point
  // Turns 40 screen pixels into 60 canvas units, so the pivot falls exactly on the tested point. A
  // bounds test that includes its edges would still hit this empty rectangle.
  cover.transform().localPosition = {40 * 1080.0f / 720, 0, 0};
  EXPECT_EQ(scene().ButtonAt(overlap), &above) << "a rectangle scaled to nothing holds no point";
  cover.transform().localScale = {1, 1, 1};
  cover.SetActive(false);
  EXPECT_EQ(scene().ButtonAt(overlap), &above);

  // An image inside a button counts as that button.
  SceneObject& label =
      Element("label", above.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}).gameObject();
  label.AddComponent<Image>();
  // The label is drawn over its button and is hit first, so the search has to go up from the image
  // to the button that holds it.
  EXPECT_EQ(scene().ButtonAt({360 + 50 * 720.0f / 1080, 640}), &above);
  // Hides the label along with the button, which leaves the lower one on top.
  above.gameObject().SetActive(false);
  EXPECT_EQ(scene().ButtonAt(overlap), &below);
}

TEST_F(Ui, PressAndReleaseOnTheSameButtonClicksOnce) {
  Transform& canvas = MakeCanvas().transform();
  int leftClicks = 0, rightClicks = 0;
  MakeButton("left", canvas, {-300, 0}, &leftClicks);
  Button& right = MakeButton("right", canvas, {300, 0}, &rightClicks);
  // These points take the canvas centre to be (540,960) with one unit to the pixel, the fit the
  // scene starts with when no screen size is set.
  const Vector2 onLeft{540 - 300, 960}, onRight{540 + 300, 960};
  Press(onLeft, onLeft);
  EXPECT_EQ(leftClicks, 1);
  // Down on one button and up on another counts for neither; the next press, released over empty
  // space, does not count either.
  Press(onLeft, onRight);
  Press(onRight, {5, 5});
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
  scene().PushInput({InputEvent::Type::PointerUp, onRight, Key::Unknown, ""});
  Step();
  EXPECT_EQ(rightClicks, 0) << "a release without a press is no click";
  right.interactable = false;
  Press(onRight, onRight);
  EXPECT_EQ(rightClicks, 0);
  right.interactable = true;
  // The button is destroyed from inside its own click, while its listeners are being called. The
  // counting listener still counts this click, and the press after it finds no button. From then
  // on the reference right must not be used.
  right.AddListener([&] { scene().Destroy(right.gameObject()); });
  Press(onRight, onRight);
  EXPECT_EQ(rightClicks, 1);
  Press(onRight, onRight);
  EXPECT_EQ(rightClicks, 1);
}

TEST_F(Ui, InputFieldKeepsToItsLimitInCharacters) {
  auto& field = scene().CreateObject("field").AddComponent<InputField>();
  field.characterLimit = 4;
  // This letter takes two bytes in UTF-8. Counting bytes against the limit of 4 would leave room
  // for only two more letters, where three are expected; the rest of the typed text is dropped.
  field.Type("é");
  field.Type("abcdef");
  EXPECT_EQ(field.text, "éabc");
  field.Backspace();
  EXPECT_EQ(field.text, "éab");
  // Three characters are left and four deletions follow: the two bytes of the accented letter must
  // go together, and the last call finds the text empty and does nothing.
  field.Backspace();
  field.Backspace();
  field.Backspace();
  field.Backspace();
  EXPECT_EQ(field.text, "");
  std::string submitted;
  // The added mark proves that the callback ran with the field's text, and not merely that the
  // text was stored.
  field.onEndEdit.push_back([&](const std::string& t) { submitted = t + "!"; });
  field.Type("ok");
  field.Submit();
  EXPECT_EQ(submitted, "ok!");
}

}  // namespace
}  // namespace zaz::test
