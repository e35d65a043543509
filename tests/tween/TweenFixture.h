#pragma once
// A fresh scene stepped by fixed frames of 1/60 s, as the headless build runs.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace zaz::tween {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  Scene scene{1234};

  Transform& Make(const char* name = "obj") { return scene.CreateObject(name).transform(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  /// Steps whole frames up to `seconds` from now.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace zaz::tween
