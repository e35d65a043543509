/*
 * Measures, scales and fades finished sounds, and builds the sine table that Sine interpolates in.
 */
#include "content/sound/Synth.h"

namespace zaz::content::sound {

float Pcm::Peak() const {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

float Pcm::Rms(size_t from, size_t to) const {
  to = std::min(to, samples.size());
  // An empty range gives 0 instead of a division by zero.
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

}  // namespace zaz::content::sound

namespace zaz::content::sound::synth {

const std::array<float, kSineTableSize + 1> kSineTable = [] {
  std::array<float, kSineTableSize + 1> t{};
  // Runs up to and including kSineTableSize, as Sine also reads the entry after its index.
  for (int i = 0; i <= kSineTableSize; ++i)
    t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineTableSize));
  return t;
}();

void Normalize(Pcm& pcm, float peak) {
  const float now = pcm.Peak();
  if (now <= 0) return;
  const float gain = peak / now;
  for (float& s : pcm.samples) s *= gain;
}

void Declick(Pcm& pcm, float seconds) {
  // At most half the samples, so the two fades never overlap; a single sample is left as it is.
  const size_t n = std::min(pcm.samples.size() / 2, static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < n; ++i) {
    // The gain starts at 0, so the first and last samples become zero.
    const float g = static_cast<float>(i) / static_cast<float>(n);
    pcm.samples[i] *= g;
    pcm.samples[pcm.samples.size() - 1 - i] *= g;
  }
}

}  // namespace zaz::content::sound::synth
