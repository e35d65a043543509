#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace zaz {

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  ++playSerial_;
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  oneShots_.push_back({std::move(oneShot), volumeScale, 0, nextVoiceId_++});
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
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
  if (playing_ && clip) {
    time_ += step;
    if (time_ >= clip->length) {
      if (loop && clip->length > 0) {
        time_ = std::fmod(time_, static_cast<double>(clip->length));
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (auto& v : oneShots_) v.time += step;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [](const Voice& v) { return v.time >= v.clip->length; }),
                  oneShots_.end());
}

}  // namespace zaz
