// The interface's clicks: a short glassy tick, two pitches so a row of
// presses does not sound like one sample played over and over.

#include "content/sound/Recipes.h"
#include "content/sound/Synth.h"

namespace zaz::content::sound::recipes {

using namespace synth;

Pcm ButtonClick(float seconds, int variant) {
  Pcm pcm;
  pcm.samples.assign(static_cast<size_t>(std::max(1, Samples(seconds))), 0.0f);
  const float hz = variant == 1 ? 1320.0f : 1180.0f;
  Osc tone, body;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, t / 0.002f) * Decay(t, 0.018f);
    pcm.samples[i] = env * (0.7f * tone.Next(hz, Wave::Sine) + 0.3f * body.Next(hz * 0.5f, Wave::Triangle));
  }
  Declick(pcm);
  Normalize(pcm, 0.45f);
  return pcm;
}

}  // namespace zaz::content::sound::recipes
