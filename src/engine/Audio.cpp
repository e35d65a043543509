/*
 * Runs a main clip and any number of overlapping one-shots on one source, under a shared pause
 * flag and pitch. The calls only set state; Advance then moves the positions and drops what has
 * ended.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace zaz {

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  ++playSerial_;
  playFrame_ = scene().time.frameCount;
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  const uint64_t frame = scene().time.frameCount;
  if (shotFrame_ != frame) {
    shotFrame_ = frame;
    firstShotOfFrame_ = nextVoiceId_;
  }
  oneShots_.push_back({std::move(oneShot), volumeScale, 0, nextVoiceId_++});
}

// Holds the clip and the one-shots alike.
void AudioSource::Pause() {
  // An idle source takes no pause: PlayOneShot does not lift one, so a later one-shot would hang.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const { return playing_ && !paused_ && clip; }

void AudioSource::Advance(double dt) {
  if (paused_) return;
  const double step = dt * std::max(0.0f, pitch);
  const uint64_t frame = scene().time.frameCount;
  if (playing_ && clip && playFrame_ != frame) {
    time_ += step;
    if (time_ >= clip->length) {
      // The overshoot carries over: a 2 s loop reaching 2.2 resumes at 0.2. Zero length would make
      // fmod give NaN.
      if (loop && clip->length > 0) {
        time_ = std::fmod(time_, static_cast<double>(clip->length));
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // If this frame added voices 5 and 6, voice 4 moves and they wait.
  for (auto& v : oneShots_)
    if (shotFrame_ != frame || v.id < firstShotOfFrame_) v.time += step;
  oneShots_.erase(
      std::remove_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.time >= v.clip->length; }),
      oneShots_.end());
}

}  // namespace zaz
