#pragma once
// The game's sound, made by code at start-up like its pictures: every effect
// and music loop comes from a small synthesiser (content/sound/Synth.h), and
// Zaz's lines come from WAV files spoken and shaped at build time
// (content/sound/Voice.h, tools/voice)
// or, when a file is missing, from a robotic chirp of the line's length.
//
// Sound is mono float PCM at 48 kHz, samples in [-1, 1]. Making it is
// deterministic: the same name and length give the same samples.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zaz::content::sound {

constexpr int kSampleRate = 48000;

struct Pcm {
  std::vector<float> samples;  ///< mono
  int rate = kSampleRate;

  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
  float Peak() const;
  /// Root mean square over the samples [from, to) (clamped).
  float Rms(size_t from = 0, size_t to = static_cast<size_t>(-1)) const;
};

/// Names of the sounds made by code: effects first, then the music.
const std::vector<std::string>& SynthNames();
bool IsSynthName(std::string_view name);
/// The named effect or music, `seconds` long (a loop for the music, ending
/// where it starts). Empty for a name the synthesiser does not know.
Pcm Synthesize(std::string_view name, float seconds);
/// A robotic chirp standing in for a spoken line: syllable-like blips that
/// follow the text, `seconds` long.
Pcm Chirp(std::string_view text, float seconds);

/// Every clip's sound, made once and kept: effects and music by the
/// synthesiser, lines from `<voiceFolder>/<VoiceFileName(text)>` or a chirp.
/// Pcm references stay valid for the bank's life, so another thread may read
/// them while the bank grows; any thread may prepare (a sound two threads
/// make at once is kept once).
class SoundBank {
 public:
  explicit SoundBank(std::string voiceFolder = {});

  const Pcm& Prepare(const std::string& name, float seconds);
  struct Request {
    std::string name;
    float seconds = 0;
  };
  /// Prepares many clips at once, shared out among a few threads (each sound
  /// is made whole by one thread, so the samples are the same on any machine).
  /// Once `stop` turns true no further clip is started.
  void PrepareAll(const std::vector<Request>& clips, const std::atomic<bool>* stop = nullptr);
  /// Nullptr for a name not prepared yet.
  const Pcm* Find(const std::string& name) const;

  const std::string& voiceFolder() const { return voiceFolder_; }
  size_t size() const;
  size_t voiceFilesRead() const;
  size_t chirps() const;
  /// Wall-clock time spent making sound so far.
  double milliseconds() const;

 private:
  enum class Source { Synth, VoiceFile, Chirp };
  Pcm Make(const std::string& name, float seconds, Source& source) const;
  /// The kept sound of that name: this one, or one another thread kept first.
  const Pcm& Keep(const std::string& name, Pcm pcm, Source source);

  std::string voiceFolder_;
  mutable std::mutex mutex_;  // guards what follows
  std::map<std::string, std::unique_ptr<Pcm>, std::less<>> sounds_;
  size_t voiceFiles_ = 0;
  size_t chirps_ = 0;
  double milliseconds_ = 0;
};

}  // namespace zaz::content::sound
