#pragma once
// The sound mixer, not written yet. It will open an SDL audio device whose
// callback (on SDL's audio thread) mixes PCM from content/ for the scene's
// AudioSources: WindowApp calls Update once per frame after drawing, which
// copies the sources' state (clip, playing, time, volume, one-shots) into a
// locked buffer the callback reads. Until then the window is silent.

namespace zaz {
class Scene;
}

namespace zaz::sdl {

class Mixer {
 public:
  /// Opens the audio device; false (silent) when there is none.
  bool Open() { return false; }
  /// Hands this frame's audio state to the device.
  void Update(Scene& /*scene*/) {}
  void Close() {}
};

}  // namespace zaz::sdl
