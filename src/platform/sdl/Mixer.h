#pragma once
// The sound mixer. After every engine frame, Update reads the scene's audio
// sources and hands the voices that should sound (main clips and one-shots,
// with volume, pitch, loop and pause) to the mixing side under a short lock;
// Mix, called by SDL's audio thread, turns them into 48 kHz stereo float.
//
// The engine stays the clock: a voice starts at its source's position when
// the mixer first sees it, then runs on the device's clock. A restart (Play
// again) is told from a resume by the source's play serial; a voice no
// longer wanted rings out when it is about to end anyway, or fades out in a
// few milliseconds (Stop, a cut line). A clip whose sound runs past the
// clip's length (a spoken line) fades out at the clip's end.
//
// Without a device (ZAZ_NO_AUDIO=1, no sound card) Open says so in one log
// line and the game runs silent; tests drive Update and Mix by hand.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/sound/Sound.h"

namespace zaz {
class Scene;
class Log;
struct AudioClip;
}  // namespace zaz

namespace zaz::sdl {

/// The sound of a clip, or nullptr to keep it silent. Called on the main
/// thread; the PCM must stay valid while the mixer lives.
using SoundLookup = std::function<const content::sound::Pcm*(const AudioClip&)>;

/// Where the spoken lines are: assets/voice beside the build (searched from
/// the program's folder upwards), or empty.
std::string FindVoiceFolder();

class Mixer {
 public:
  static constexpr int kRate = content::sound::kSampleRate;
  static constexpr int kChannels = 2;
  /// A voice still this far from its end when its source lets go rings out.
  static constexpr double kRingOutSeconds = 0.1;
  /// Fade when a voice is cut, and at a clip's end when its sound runs on.
  static constexpr double kCutFadeSeconds = 0.01;
  static constexpr double kEndFadeSeconds = 0.08;

  /// Empty lookup: the mixer's own bank (effects and music by the
  /// synthesiser, lines from `voiceFolder` or chirps).
  explicit Mixer(SoundLookup sounds = {}, std::string voiceFolder = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer();

  /// Opens the default audio device; false (one log line, silent) when
  /// ZAZ_NO_AUDIO is set or no device can be opened.
  bool Open(Log& log);
  void Close();
  bool isOpen() const { return device_ != 0; }

  /// Makes the effects' and music's sound on a thread of its own, so the
  /// first frame does not wait for it nor a first play for a long loop
  /// (own bank only); logs how long it took once done. Spoken lines are read
  /// at their first play: most are never heard in a session.
  void Prepare(const std::vector<std::shared_ptr<const AudioClip>>& clips, Log& log);

  /// Main thread, after each frame: what the scene's sources want sounding.
  void Update(const Scene& scene);
  /// Mixes `frames` interleaved stereo frames of what Update handed over last.
  void Mix(float* out, int frames);

  void SetMasterVolume(float volume) { master_.store(volume); }
  float masterVolume() const { return master_.load(); }
  /// Voices on the mixing side after the last Mix (ringing out included).
  size_t voiceCount() const { return voiceCount_.load(); }
  /// The mixer's own bank, or nullptr with a lookup of the caller's.
  const content::sound::SoundBank* bank() const { return bank_.get(); }

 private:
  struct Wanted {
    uint64_t source = 0;  ///< the AudioSource's serial
    uint64_t voice = 0;   ///< 0: the main clip; else the one-shot's id
    uint64_t serial = 0;  ///< play serial of the main clip
    const content::sound::Pcm* pcm = nullptr;
    double start = 0;   ///< clip seconds when first heard
    double length = 0;  ///< the clip's length in seconds
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    /// The same sound of the same source (volume and the rest may differ).
    bool Same(const Wanted& other) const;
  };
  struct Voice {
    Wanted want;
    double position = 0;  ///< in the PCM's samples
    float gain = 0;       ///< applied at the end of the last block
    float release = 1;    ///< falls to 0 while fading out
    bool fading = false;
    bool orphan = false;  ///< no longer wanted: rings out or fades
    bool done = false;
  };

  void ReportMade();
  const content::sound::Pcm* SoundOf(const AudioClip& clip);
  bool TakeHandOver();
  void Reconcile();
  void Render(Voice& v, float* out, int frames) const;
  static void Callback(void* self, uint8_t* stream, int bytes);

  SoundLookup sounds_;
  std::unique_ptr<content::sound::SoundBank> bank_;
  std::map<uint64_t, uint64_t> heardSerial_;  // main thread: source -> play serial handed over last

  std::mutex mutex_;  // guards handOver_ and fresh_
  std::vector<Wanted> handOver_;
  bool fresh_ = false;

  // The mixing side's own (the audio thread, or a test's by hand).
  std::vector<Wanted> wanted_;
  std::vector<Voice> voices_;
  std::vector<Wanted> retired_;  // ended here, still listed by the engine

  std::atomic<float> master_{0.8f};
  std::atomic<size_t> voiceCount_{0};
  uint32_t device_ = 0;
  bool audioStarted_ = false;

  std::thread maker_;  // Prepare's
  std::atomic<bool> stopMaking_{false};
  std::atomic<bool> made_{false};
  Log* makerLog_ = nullptr;                    // told on the main thread once made_
  std::set<std::string, std::less<>> making_;  // what the maker was handed
};

}  // namespace zaz::sdl
