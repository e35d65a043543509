// Trigger contacts: begin and end hooks, edge-on objects, disabling.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneFixture.h"
#include "engine/Render.h"

namespace zaz::test {
namespace {

// Places boxes that carry a Recorder, steps the scene, and counts the enter and exit lines in the
// journal. New overlaps are reported during a frame step, while disabling or removing a collider
// ends its contacts inside that call. The tests keep to one rule throughout: a begun contact ends
// once for each side that heard it begin, even when a hook disables or destroys a collider while
// contacts are being reported. The journal is a member of the fixture because the recorders hold a
// pointer to it.
class Triggers : public SceneFixture {
 protected:
  /// A box with a recorder that writes "<name> enter <other>" and so on.
  BoxCollider2D& Box(const std::string& name, float x, float y, float w = 1, float h = 1) {
    auto& box = AddBox(scene(), name, x, y, w, h);
    box.gameObject().AddComponent<Recorder>(j, name);
    return box;
  }
  Journal j;
};

TEST_F(Triggers, TwoBoxesBeginAndEndOnceOnBothSides) {
  auto& a = Box("a", 0, 0);
  auto& b = Box("b", 5, 0);
  a.gameObject().AddComponent<Recorder>(j, "a2");  // every component of the object hears it
  Step();
  // Two unit boxes overlap when their centres are less than 1 apart, so 0.9 gives an overlap of
  // 0.1. Three frames follow to show that a lasting overlap is reported once and not each frame.
  b.transform().localPosition = {0.9f, 0, 0};
  Step(3);
  EXPECT_EQ(Count(j, "a enter b"), 1);
  EXPECT_EQ(Count(j, "a2 enter b"), 1);
  EXPECT_EQ(Count(j, "b enter a"), 1);
  b.transform().localPosition = {1.0f, 0, 0};  // touching edges is no overlap
  Step(3);
  EXPECT_EQ(Count(j, "a exit b"), 1);
  EXPECT_EQ(Count(j, "a2 exit b"), 1);
  EXPECT_EQ(Count(j, "b exit a"), 1);
  EXPECT_EQ(Count(j, "a enter b"), 1);
  (void)a;
}

struct EdgeCase {
  Vector3 euler;
  bool touches;
};

class EdgeOn : public Triggers, public ::testing::WithParamInterface<EdgeCase> {};

// The unturned boxes overlap widely, so only the rotation can decide. A quarter turn about x or y
// leaves the box a line as seen along z, while a half turn leaves its full area.
TEST_P(EdgeOn, OnlyObjectsWithAreaTouch) {
  Box("a", 0, 0, 3, 3);
  auto& b = Box("b", 0.5f, 0.5f, 3, 3);
  b.transform().localEulerAngles = GetParam().euler;
  Step();
  EXPECT_EQ(Count(j, "a enter b"), GetParam().touches ? 1 : 0) << ToString(GetParam().euler);
}

// The cosine of 90 or 270 degrees is not exactly 0 in floating point, so a tiny leftover size must
// count as no area. The last case adds a turn about z, which does not give the area back.
INSTANTIATE_TEST_SUITE_P(Rotations, EdgeOn,
                         ::testing::Values(EdgeCase{{0, 0, 0}, true}, EdgeCase{{0, 0, 90}, true},
                                           EdgeCase{{180, 0, 0}, true}, EdgeCase{{90, 0, 0}, false},
                                           EdgeCase{{0, 90, 0}, false}, EdgeCase{{270, 0, 0}, false},
                                           EdgeCase{{90, 0, 90}, false}));

TEST_F(Triggers, EdgeOnParentFlattensItsChildren) {
  Box("a", 0, 0, 3, 3);
  auto& b = Box("b", 0, 0, 3, 3);
  Transform& hinge = scene().CreateObject("hinge").transform();
  hinge.localEulerAngles = {90, 0, 0};
  // Keeping local values makes the box take on the hinge's quarter turn. Keeping world values
  // would leave it facing forward, and it would touch.
  b.transform().SetParent(&hinge, false);
  Step();
  EXPECT_EQ(Count(j, "a enter b"), 0);
}

TEST_F(Triggers, DisablingEndsAtOnceAndReenablingBeginsAfresh) {
  Box("a", 0, 0);
  auto& b = Box("b", 0.5f, 0);
  Step();
  ASSERT_EQ(Count(j, "b enter a"), 1);
  b.SetEnabled(false);
  EXPECT_EQ(Count(j, "b exit a"), 1) << "end hooks run at once";
  EXPECT_EQ(Count(j, "a exit b"), 1);
  b.SetEnabled(true);
  // Enabling reports nothing by itself; the overlap is found again in the next step, which raises
  // the count to 2.
  EXPECT_EQ(Count(j, "b enter a"), 1);
  Step();
  EXPECT_EQ(Count(j, "b enter a"), 2) << "the overlap is reported afresh";
  EXPECT_EQ(Count(j, "a enter b"), 2);
  b.SetEnabled(false);
  b.SetEnabled(false);  // twice ends nothing more
  // The second disable finds no contacts left to end, so the count matches the two begins.
  EXPECT_EQ(Count(j, "b exit a"), 2);
  Step();
  EXPECT_EQ(Count(j, "b enter a"), 2);
}

TEST_F(Triggers, InactiveObjectsTouchNothing) {
  Box("a", 0, 0);
  auto& b = Box("b", 0.5f, 0);
  b.gameObject().SetActive(false);
  Step(2);
  EXPECT_EQ(Count(j, "a enter b"), 0);
  b.gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Count(j, "a enter b"), 1);
  Transform& holder = scene().CreateObject("holder").transform();
  b.transform().SetParent(&holder);
  // The box itself stays active; an inactive ancestor is enough to end its contact. The holder
  // stands at the origin, so attaching to it does not move the box.
  holder.gameObject().SetActive(false);
  Step();
  EXPECT_EQ(Count(j, "a exit b"), 1);
}

TEST_F(Triggers, CollidersOfOneObjectDoNotTouchEachOther) {
  auto& a = Box("a", 0, 0);
  a.gameObject().AddComponent<BoxCollider2D>();
  Step();
  // Looks for the word in whole lines, which works because neither the label nor the object name
  // contains it.
  EXPECT_TRUE(std::none_of(j.begin(), j.end(), [](auto& l) { return l.find("enter") != std::string::npos; }));
}

TEST_F(Triggers, ColliderTakesTheSpriteSize) {
  SceneObject& o = scene().CreateObject("o");
  o.transform().localPosition = {1, 1, 0};
  o.transform().localScale = {2, 2, 1};
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = std::make_shared<Sprite>(Sprite{"wall", 300, 150, 100});
  // The size is taken from the renderer when the collider is added, so the sprite must be set
  // first: 300 / 100 by 150 / 100 gives 3 by 1.5. The object's scale of 2 comes in only in the
  // world bounds, 6 by 3.
  auto& box = o.AddComponent<BoxCollider2D>();
  EXPECT_EQ(Vector3(box.size), Vector3(3, 1.5f, 0));
  const Rect2 world = box.WorldBounds();
  EXPECT_NEAR(world.width(), 6, 1e-5);
  EXPECT_NEAR(world.height(), 3, 1e-5);
  EXPECT_NEAR(world.center().x, 1, 1e-5);
  EXPECT_NEAR(world.center().y, 1, 1e-5);
}

TEST_F(Triggers, QuarterTurnSwapsTheBoxSides) {
  auto& box = AddBox(scene(), "o", 0, 0, 4, 1);
  // A quarter turn takes the offset (1,0) to (0,1), so the centre moves up and not to the right.
  box.offset = {1, 0};
  box.transform().localEulerAngles = {0, 0, 90};
  const Rect2 r = box.WorldBounds();
  EXPECT_NEAR(r.width(), 1, 1e-5);
  EXPECT_NEAR(r.height(), 4, 1e-5);
  EXPECT_NEAR(r.center().y, 1, 1e-5) << "the offset turns with the object";
}

TEST_F(Triggers, ExitHookThatDisablesAnotherEndingColliderDoesNotDoubleTheEnd) {
  auto& a = Box("a", 0, 0);
  auto& b = Box("b", 0.3f, 0);
  auto& c = Box("c", -0.3f, 0);
  Step();
  ASSERT_EQ(Count(j, "a enter b"), 1);
  ASSERT_EQ(Count(j, "a enter c"), 1);
  auto* bRec = b.gameObject().GetComponent<Recorder>();
  // Disabling c also ends its contact with b, since those two overlap as well, so this hook runs a
  // second time from inside itself; the test on a keeps that call from acting.
  bRec->onExit = [&](Collider2D& other) {
    if (&other == &a) c.SetEnabled(false);
  };
  // Both of a's contacts end in the same step. While they are being reported, b's hook disables c,
  // which ends a's contact with c by the other path; whichever comes first, each side must hear it
  // once.
  a.transform().localPosition = {20, 0, 0};
  Step();
  EXPECT_EQ(Count(j, "a exit b"), 1);
  EXPECT_EQ(Count(j, "a exit c"), 1);
  EXPECT_EQ(Count(j, "c exit a"), 1);
}

TEST_F(Triggers, EnterHookThatDestroysTheOtherObjectEndsTheContactWithIt) {
  auto& a = Box("a", 0, 0);
  auto& coin = Box("coin", 0.2f, 0);
  // The other object is destroyed while its contact is still being announced. Whether the coin
  // hears its own begin depends on which side is told first, so for the coin only the balance of
  // begins and ends is checked.
  a.gameObject().GetComponent<Recorder>()->onEnter = [&](Collider2D& other) { scene().Destroy(other.gameObject()); };
  Step();
  EXPECT_EQ(Count(j, "a enter coin"), 1);
  EXPECT_EQ(Count(j, "a exit coin"), 1);
  // Each side hears as many ends as begins.
  EXPECT_EQ(Count(j, "coin enter a"), Count(j, "coin exit a"));
  // Further frames must not end the contact again once the object is gone.
  Step(2);
  EXPECT_EQ(Count(j, "a exit coin"), 1);
  (void)coin;
}

TEST_F(Triggers, EnterHookThatDisablesTheOtherColliderLeavesBothSidesBalanced) {
  auto& a = Box("a", 0, 0);
  auto& shield = Box("shield", 0.2f, 0);
  a.gameObject().GetComponent<Recorder>()->onEnter = [&](Collider2D& other) { other.SetEnabled(false); };
  // The second frame shows that the disabled collider is not found again, although the boxes still
  // overlap.
  Step(2);
  EXPECT_EQ(Count(j, "a enter shield"), 1);
  EXPECT_EQ(Count(j, "a exit shield"), 1);
  EXPECT_EQ(Count(j, "shield enter a"), Count(j, "shield exit a"));
  (void)shield;
}

TEST_F(Triggers, RemovedColliderComponentEndsItsContacts) {
  Box("a", 0, 0);
  auto& b = Box("b", 0.2f, 0);
  Step();
  scene().Destroy(b);
  // Checked before any step: removing the component ends the contact within the call.
  EXPECT_EQ(Count(j, "a exit b"), 1);
  Step(2);
  EXPECT_EQ(Count(j, "a exit b"), 1);
  EXPECT_EQ(Count(j, "a enter b"), 1);
}

}  // namespace
}  // namespace zaz::test
