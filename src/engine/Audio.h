#pragma once
// Audio sources as data: the engine keeps their state (playing, time, volume);
// the front end's mixer reads it. Playback follows unscaled time, so pausing
// the game does not pause sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace zaz {

struct AudioClip {
  std::string name;
  float length = 1;  ///< seconds
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;

  void Play();
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  /// Playback position of the main clip in seconds.
  float time() const { return static_cast<float>(time_); }

  /// Advances playback; called by the scene with unscaled time.
  void Advance(double dt);

  struct Voice {
    AudioClipPtr clip;
    float volumeScale = 1;
    double time = 0;
    uint64_t id = 0;
  };
  /// One-shots still sounding.
  const std::vector<Voice>& oneShots() const { return oneShots_; }
  /// Increases at every Play, so a mixer can tell a restart from a resume.
  uint64_t playSerial() const { return playSerial_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  uint64_t playSerial_ = 0;
  uint64_t nextVoiceId_ = 1;
  std::vector<Voice> oneShots_;
  // Sound started during a frame is first heard after it: that frame's
  // advance skips it, or the mixer would cut its first frame off.
  uint64_t playFrame_ = UINT64_MAX;
  uint64_t shotFrame_ = UINT64_MAX;
  uint64_t firstShotOfFrame_ = 0;
};

}  // namespace zaz
