// World values through parent chains, re-parenting, children order.

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace zaz {
// Readable failures for the engine's vectors.
inline void PrintTo(Vector3 v, std::ostream* os) { *os << ToString(v); }
}  // namespace zaz

namespace zaz::test {
namespace {

using Transforms = SceneFixture;

// Builds small parent chains and compares world position, scale and angles with values worked out
// by hand, then moves objects between parents and checks what is kept. Local fields are written
// directly, and world values are read or set through the methods that go through the parents.
// Several cases use a z scale of 0, where going from world to local has no plain inverse, so
// results must be finite as well as right.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks each axis apart, yet prints both whole vectors, because a failure is reported at a line
// in this helper and not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << ToString(actual) << " vs " << ToString(expected);
  EXPECT_NEAR(actual.y, expected.y, tol) << ToString(actual) << " vs " << ToString(expected);
  EXPECT_NEAR(actual.z, expected.z, tol) << ToString(actual) << " vs " << ToString(expected);
}

/// Angle difference folded into [-180, 180).
float AngleGap(float a, float b) {
  // Adding 540 and taking 180 off again puts equal angles at 0 and not at the wrap: 10 against 350
  // gives 200 - 180 = 20. fmod keeps the sign of its input, so a - b must not be below -540.
  float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
  return d;
}

TEST_F(Transforms, WorldValuesThroughAScaledRotatedChain) {
  Transform& grand = scene().CreateObject("grand").transform();
  grand.localPosition = {10, 0, 0};
  grand.localEulerAngles = {0, 0, 90};
  grand.localScale = {2, 2, 2};
  Transform& parent = scene().CreateObject("parent", &grand).transform();
  parent.localPosition = {1, 0, 0};
  parent.localScale = {1, 3, 1};
  Transform& child = scene().CreateObject("child", &parent).transform();
  child.localPosition = {1, 1, 0};
  child.localEulerAngles = {0, 0, 30};

  // child (1,1) -> parent scale (1,3) -> +(1,0) = (2,3) -> grand turns 90 and
  // doubles: (-6,4) -> +(10,0).
  ExpectNear(child.position(), {4, 4, 0});
  // The local (1,0) turns by 90 into (0,1), doubles to (0,2), and moves by (10,0).
  ExpectNear(parent.position(), {10, 2, 0});
  // Scales multiply down the chain axis by axis: 2 * 1, 2 * 3, 2 * 1. The child's own scale is
  // left at its default.
  ExpectNear(child.lossyScale(), {2, 6, 2});
  EXPECT_NEAR(AngleGap(child.eulerAngles().z, 120), 0, 1e-3);
  // An object's own world position is the origin of its local space, so both directions must agree
  // here whatever the chain does.
  ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});
  ExpectNear(child.TransformPoint({0, 0, 0}), child.position());
}

struct SetPositionCase {
  Vector3 parentPos, parentEuler, parentScale, target;
};

class SetPositionUnderParent : public Transforms, public ::testing::WithParamInterface<SetPositionCase> {};

TEST_P(SetPositionUnderParent, LandsOnTheWorldPoint) {
  const auto c = GetParam();
  Transform& parent = scene().CreateObject("parent").transform();
  parent.localPosition = c.parentPos;
  parent.localEulerAngles = c.parentEuler;
  parent.localScale = c.parentScale;
  Transform& child = scene().CreateObject("child", &parent).transform();
  // The world point has to be taken back through the parent: subtract, turn back, divide by scale.
  // For the parent at (5,5) turned 90 and doubled, target (1,2) gives offset (-4,-3), turned back
  // (-3,4), halved (-1.5,2).
  child.SetPosition(c.target);
  ExpectNear(child.position(), c.target);
}

// The uneven scale under 45 degrees shows whether turn and scale are undone in the right order.
// The last parent has z scale 0, so its target lies at z 0, the only depth it can reach.
INSTANTIATE_TEST_SUITE_P(Parents, SetPositionUnderParent,
                         ::testing::Values(SetPositionCase{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {3, -2, 0}},
                                           SetPositionCase{{5, 5, 0}, {0, 0, 90}, {2, 2, 2}, {1, 2, 0}},
                                           SetPositionCase{{-3, 1, 0}, {0, 0, 45}, {0.5f, 3, 1}, {7, 7, 0}},
                                           SetPositionCase{{0, 0, 0}, {0, 0, 180}, {3, 3, 3}, {-4, 9, 1}},
                                           SetPositionCase{{1, 2, 0}, {0, 0, 270}, {1, 1, 0}, {6, -1, 0}}));

TEST_F(Transforms, SetParentKeepsWorldValuesOrLocalValues) {
  Transform& parent = scene().CreateObject("parent").transform();
  parent.localPosition = {1, 1, 0};
  parent.localEulerAngles = {0, 0, 90};
  parent.localScale = {2, 2, 2};

  Transform& stays = scene().CreateObject("stays").transform();
  stays.localPosition = {5, 5, 0};
  stays.localEulerAngles = {0, 0, 10};
  // Keeping world values rewrites the local ones: the offset (4,4) turns back to (4,-4) and halves
  // to (2,-2), the angle becomes 10 - 90, and the scale 1 / 2.
  stays.SetParent(&parent, true);
  ExpectNear(stays.position(), {5, 5, 0});
  EXPECT_NEAR(AngleGap(stays.eulerAngles().z, 10), 0, 1e-3);
  ExpectNear(stays.lossyScale(), {1, 1, 1});
  ExpectNear(stays.localScale, {0.5f, 0.5f, 0.5f});

  Transform& local = scene().CreateObject("local").transform();
  local.localPosition = {5, 5, 0};
  local.SetParent(&parent, false);
  ExpectNear(local.localPosition, {5, 5, 0});
  // Local values are kept, so the object moves: (5,5) doubles to (10,10), turns into (-10,10), and
  // is added to (1,1).
  ExpectNear(local.position(), {1 - 10, 1 + 10, 0});

  // With no parent, local and world values are the same, so the halved scale must come back as 1.
  stays.SetParent(nullptr, true);
  ExpectNear(stays.position(), {5, 5, 0});
  ExpectNear(stays.localScale, {1, 1, 1});
  EXPECT_NEAR(AngleGap(stays.localEulerAngles.z, 10), 0, 1e-3);
}

TEST_F(Transforms, ChildrenKeepTheirOrder) {
  Transform& a = scene().CreateObject("a").transform();
  Transform& b = scene().CreateObject("b").transform();
  Transform& c0 = scene().CreateObject("c0", &a).transform();
  Transform& c1 = scene().CreateObject("c1", &a).transform();
  Transform& c2 = scene().CreateObject("c2", &a).transform();
  EXPECT_EQ(a.childCount(), 3);
  EXPECT_EQ(a.GetChild(1), &c1);
  EXPECT_EQ(c2.GetSiblingIndex(), 2);
  // An index out of range on either side gives null, with no need to check childCount first.
  EXPECT_EQ(a.GetChild(3), nullptr);
  EXPECT_EQ(a.GetChild(-1), nullptr);

  c1.SetParent(&b);
  // Taking c1 out closes the gap, so c2 moves from index 2 to 1.
  EXPECT_EQ(a.GetChild(1), &c2);
  EXPECT_EQ(b.GetChild(0), &c1);
  c1.SetParent(&a);
  EXPECT_EQ(a.GetChild(2), &c1) << "a returning child goes last";
  EXPECT_EQ(a.GetChild(0), &c0);

  a.SetParent(&c0);  // would be a cycle: refused
  // c0 is a child of a, so the call must leave a where it was, at the root.
  EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(Transforms, FlatParentDoesNotMakeNaN) {
  Transform& flat = scene().CreateObject("flat").transform();
  flat.localPosition = {1, 2, 0};
  // Undoing this scale would divide by zero on z, giving infinity or NaN that would then spread to
  // the children.
  flat.localScale = {1, 1, 0};
  Transform& turnedFlat = scene().CreateObject("turnedFlat").transform();
  turnedFlat.localEulerAngles = {0, 0, 90};
  turnedFlat.localScale = {3, 3, 0};
  for (Transform* parent : {&flat, &turnedFlat}) {
    Transform& o = scene().CreateObject("o").transform();
    o.localPosition = {4, 5, 0};
    // Local values are worked out from world ones under a flat parent. The point is still exactly
    // reachable, because both parents and the object lie at z 0.
    o.SetParent(parent, true);
    EXPECT_TRUE(Finite(o.localPosition)) << ToString(o.localPosition);
    EXPECT_TRUE(Finite(o.localScale)) << ToString(o.localScale);
    EXPECT_TRUE(Finite(o.localEulerAngles));
    ExpectNear(o.position(), {4, 5, 0});
    // Leaving the flat parent copies world values back to local ones, so a bad number stored on
    // the way in would show up here.
    o.SetParent(nullptr, true);
    EXPECT_TRUE(Finite(o.localPosition));
    EXPECT_TRUE(Finite(o.localScale));
    EXPECT_TRUE(Finite(o.localEulerAngles));
    ExpectNear(o.position(), {4, 5, 0});
    o.SetParent(parent, true);
    // Setting a world position under the flat parent needs the same inverse as attaching to it, by
    // another path.
    o.SetPosition({-2, 8, 0});
    EXPECT_TRUE(Finite(o.position()));
    ExpectNear(o.position(), {-2, 8, 0});
  }
}

TEST_F(Transforms, EulerAnglesAreTheStoredAnglesWithoutARotatedAncestor) {
  Transform& scaled = scene().CreateObject("scaled").transform();
  // Scale alone must not count as rotation; a z scale of 0 would also spoil angles read back from
  // a matrix.
  scaled.localScale = {2, 2, 0};
  for (Vector3 angles : {Vector3{180, 0, 0}, Vector3{90, 0, 0}, Vector3{0, 180, 0}, Vector3{0, 180, 15},
                         Vector3{-15, 0, 0}, Vector3{0, 0, 400}}) {
    Transform& o = scene().CreateObject("o", &scaled).transform();
    o.localEulerAngles = angles;
    // Compared exactly, not by AngleGap: 400 must stay 400 and not fold to 40, and (180,0,0) must
    // not come back as another triple for the same rotation.
    EXPECT_EQ(o.eulerAngles(), angles) << ToString(o.eulerAngles());
    o.SetEulerAngles(angles);
    EXPECT_EQ(o.localEulerAngles, angles);
  }
}

TEST_F(Transforms, SetEulerAnglesUnderARotatedParentGivesThatWorldRotation) {
  Transform& parent = scene().CreateObject("parent").transform();
  parent.localEulerAngles = {0, 0, 30};
  Transform& child = scene().CreateObject("child", &parent).transform();
  child.SetEulerAngles({0, 0, 100});
  // The parent gives 30 of the wanted 100, so the local angle has to be 70.
  EXPECT_NEAR(AngleGap(child.localEulerAngles.z, 70), 0, 1e-3);
  EXPECT_NEAR(AngleGap(child.eulerAngles().z, 100), 0, 1e-3);
}

}  // namespace
}  // namespace zaz::test
