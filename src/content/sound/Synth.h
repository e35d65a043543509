#pragma once
// The synthesiser's parts: oscillators, noise, envelopes and filters, each a
// small value type run one sample at a time at 48 kHz. Everything is
// deterministic (no global state but a constant sine table).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "content/sound/Sound.h"

namespace zaz::content::sound::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSampleRate);

/// Frequency of a MIDI note (69 = A4 = 440 Hz).
inline float Midi(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline int Samples(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }

/// White noise from a xorshift generator, in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : s_(seed ? seed : 1) {}
  uint32_t Bits() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Next() { return static_cast<float>(static_cast<int32_t>(Bits())) * (1.0f / 2147483648.0f); }
  /// In [0, 1).
  float Uniform() { return static_cast<float>(Bits() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint32_t s_;
};

/// The fractional part, without a library call (x > -2^31).
inline float Wrap(float x) {
  const float f = x - static_cast<float>(static_cast<int32_t>(x));
  return f < 0 ? f + 1 : f;
}

constexpr int kSineTableSize = 2048;
/// One cycle of sine and its first sample again, filled before main runs.
extern const std::array<float, kSineTableSize + 1> kSineTable;

/// sin(2 pi phase) from the table, phase in cycles (any real value).
inline float Sine(float phase) {
  const float x = Wrap(phase) * kSineTableSize;
  const int i = std::min(static_cast<int>(x), kSineTableSize - 1);
  const float a = kSineTable[static_cast<size_t>(i)];
  return a + (kSineTable[static_cast<size_t>(i) + 1] - a) * (x - static_cast<float>(i));
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

/// One waveform at a phase in [0, 1). Saw and square are naive: the
/// instruments filter them, and the high notes use sine or triangle.
inline float Shape(Wave w, float p) {
  switch (w) {
    case Wave::Sine:
      return Sine(p);
    case Wave::Triangle:
      return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw:
      return 2 * p - 1;
    case Wave::Square:
      return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Pulse:
      return p < 0.25f ? 1.0f : -1.0f;
  }
  return 0;
}

/// A phase accumulator (frequencies below the sample rate).
struct Osc {
  float phase = 0;
  float Next(float hz, Wave w) {
    const float v = Shape(w, phase);
    phase += hz * (1 / kRate);
    if (phase >= 1) phase -= 1;
    return v;
  }
};

/// Exponential decay from 1 with time constant tau, one multiply a sample.
struct Decaying {
  explicit Decaying(float tau) : factor(std::exp(-1 / (std::max(tau, 1e-4f) * kRate))) {}
  float Next() {
    const float v = value;
    value *= factor;
    return v;
  }
  float value = 1, factor;
};

/// One-pole low-pass.
struct LowPass {
  float a = 1, y = 0;
  void Cutoff(float hz) { a = 1 - std::exp(-2 * kPi * std::min(hz, 0.45f * kRate) / kRate); }
  float Run(float x) { return y += a * (x - y); }
};

/// One-pole high-pass (the input less its low-passed self).
struct HighPass {
  LowPass low;
  void Cutoff(float hz) { low.Cutoff(hz); }
  float Run(float x) { return x - low.Run(x); }
};

/// Two-pole resonant state-variable filter (trapezoidal). Set is cheap
/// enough to call every few samples during a sweep.
struct Svf {
  float a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;
  float low = 0, band = 0, high = 0;
  void Set(float hz, float q) {
    const float g = std::tan(kPi * std::clamp(hz, 10.0f, 0.45f * kRate) / kRate);
    k = 1 / std::max(q, 0.1f);
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void Run(float x) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
  }
};

/// Exponential decay from 1 with time constant tau seconds.
inline float Decay(float t, float tau) { return std::exp(-t / tau); }
/// Attack-decay-sustain-release over a note held `hold` seconds.
inline float Adsr(float t, float a, float d, float s, float r, float hold) {
  if (t < 0) return 0;
  float level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    level = 1 - (1 - s) * (t - a) / d;
  } else {
    level = s;
  }
  if (t > hold) level *= std::max(0.0f, 1 - (t - hold) / r);
  return level;
}
/// Linear ramp from 1 to 0 over the last `fade` seconds of `length`.
inline float Tail(float t, float length, float fade) { return std::clamp((length - t) / fade, 0.0f, 1.0f); }
/// Quantises to `levels` steps (the bit-crusher).
inline float Crush(float x, float levels) { return std::round(x * levels) / levels; }
/// Soft saturation, unity gain near zero.
inline float Soft(float x) { return x / (1 + std::abs(x)); }

/// Scales the samples so their peak is `peak` (silence stays silent).
void Normalize(Pcm& pcm, float peak);
/// Short fades at both ends so a sound never starts or stops with a click.
void Declick(Pcm& pcm, float seconds = 0.003f);

}  // namespace zaz::content::sound::synth
