/*
 * Keeps only a burst's start time, seed and stop flag; age and isPlaying derive the rest from the
 * scene's unscaled clock.
 */
#include "engine/Render.h"

#include "engine/Scene.h"

namespace zaz {

void ParticleSystem::Play() {
  startedAt_ = scene().time.unscaledTime;
  // Setting the low bit keeps the seed nonzero.
  seed_ = scene().random.NextU32() | 1u;
  ++playCount_;
  stopped_ = false;
}

void ParticleSystem::Stop() { stopped_ = true; }

float ParticleSystem::age() const {
  return startedAt_ < 0 ? -1.0f : static_cast<float>(scene().time.unscaledTime - startedAt_);
}

bool ParticleSystem::isPlaying() const {
  if (stopped_ || startedAt_ < 0) return false;
  return loop || age() < lifetime;
}

}  // namespace zaz
