// Endless pulses piled up on one float (an idle pulse started again while
// the last still runs) play the same through the transform shortcuts as
// through opaque setters on the same kind of field: the same script on two
// scenes gives the same bits every frame, kills, completes, pauses and reads
// between frames included.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/Scene.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace zaz::tween {
namespace {

uint32_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// One scene and its pulses; `known` picks the shortcuts or opaque setters.
struct Side {
  explicit Side(bool knownStores) : known(knownStores) {}
  bool known;
  Scene scene{99};
  Transform& t = scene.CreateObject("avatar").transform();
  std::vector<Sequence> pulses;
  std::vector<Tween> children;
  int completions = 0;
  std::vector<float> seen;  ///< what the squashes' ends saw

  Tween Axis(float Vector3::*axis, float end, float duration) {
    if (known) return axis == &Vector3::y ? DOScaleY(t, end, duration) : DOScaleX(t, end, duration);
    float* v = &(t.localScale.*axis);
    return To(
        scene, &t, t.gameObject().handle(), [v] { return *v; }, [v](float x) { *v = x; }, end, duration);
  }
  void Pulse(float Vector3::*axis, float duration) {
    Sequence s = NewSequence(scene, &t, t.gameObject().handle());
    Tween child = Axis(axis, 1.05f, duration);
    s.Append(child);
    s.SetLoops(-1, LoopType::Yoyo);
    pulses.push_back(s);
    children.push_back(child);
  }
};

TEST(Pulses, PiledOnOneFloatPlayTheSameBitsAsWithOpaqueSetters) {
  Side known(true), opaque(false);
  std::mt19937 pick(2027);
  auto chance = [&pick](double p) { return std::uniform_real_distribution<double>(0, 1)(pick) < p; };
  int pausedFor = 0, slowFor = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    // The same actions on both sides, drawn once.
    const bool pulse = frame == 0 || chance(0.03), otherAxis = chance(0.004), killNewest = chance(0.008),
               squash = chance(0.01), complete = chance(0.002), watch = chance(0.003);
    const double which = std::uniform_real_distribution<double>(0, 1)(pick);
    const float duration = chance(0.5) ? 1.0f : 0.7f;
    const float squashFor = chance(0.5) ? 0.1f : 3.0f;
    // Paused frames, and frames so slow that a playhead stays where it was.
    if (pausedFor == 0 && chance(0.004)) pausedFor = 1 + static_cast<int>(pick() % 20);
    if (slowFor == 0 && chance(0.003)) slowFor = 1 + static_cast<int>(pick() % 5);
    for (Side* side : {&known, &opaque}) {
      Side& s = *side;
      if (pulse) s.Pulse(&Vector3::y, duration);
      if (otherAxis) s.Pulse(&Vector3::x, duration);
      if (killNewest && !s.pulses.empty()) s.pulses.back().Kill();
      const size_t k = s.pulses.empty() ? 0 : static_cast<size_t>(which * static_cast<double>(s.pulses.size()));
      // A squash whose end looks at a pulse in the middle of a frame.
      if (squash) {
        Tween watched = s.children.empty() ? Tween() : s.children[k];
        s.Axis(&Vector3::y, 0.9f, squashFor).OnCompleteUnbound([&s, watched] { s.seen.push_back(watched.Elapsed()); });
      }
      if (complete && !s.pulses.empty()) s.pulses[k].Complete();
      if (watch && !s.children.empty()) s.children[k].OnCompleteUnbound([&s] { ++s.completions; });
      s.scene.time.timeScale = pausedFor > 0 ? 0.0f : (slowFor > 0 ? 1e-9f : 1.0f);
      s.scene.Step(1.0f / 60.0f);
    }
    if (pausedFor > 0) --pausedFor;
    if (slowFor > 0) --slowFor;
    ASSERT_EQ(Bits(known.t.localScale.y), Bits(opaque.t.localScale.y)) << "frame " << frame;
    ASSERT_EQ(Bits(known.t.localScale.x), Bits(opaque.t.localScale.x)) << "frame " << frame;
    ASSERT_EQ(ActiveCount(known.scene), ActiveCount(opaque.scene)) << "frame " << frame;
    ASSERT_EQ(known.completions, opaque.completions) << "frame " << frame;
    ASSERT_EQ(known.seen.size(), opaque.seen.size()) << "frame " << frame;
    if (!known.seen.empty()) {
      ASSERT_EQ(Bits(known.seen.back()), Bits(opaque.seen.back())) << "frame " << frame;
    }
    if (frame % 401 == 0 && !known.children.empty()) {
      const size_t k = static_cast<size_t>(which * static_cast<double>(known.children.size()));
      ASSERT_EQ(Bits(known.children[k].Elapsed()), Bits(opaque.children[k].Elapsed())) << "frame " << frame;
      ASSERT_EQ(Bits(known.pulses[k].Elapsed()), Bits(opaque.pulses[k].Elapsed())) << "frame " << frame;
    }
  }
  EXPECT_GT(ActiveCount(known.scene), 10u);  // the pile the case is about
}

}  // namespace
}  // namespace zaz::tween
