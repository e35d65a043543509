#include "platform/sdl/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace zaz::sdl {

using content::sound::Pcm;

std::string FindVoiceFolder() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::path(".");
  if (base) SDL_free(base);
  std::error_code ec;
  // Programs sit at different depths of the build: walk up a few levels.
  for (int level = 0; level < 4; ++level) {
    const std::filesystem::path voice = dir / "assets" / "voice";
    if (std::filesystem::is_directory(voice, ec)) return voice.lexically_normal().string();
    // An installed game: <prefix>/bin/zaz and <prefix>/share/zaz/assets.
    const std::filesystem::path installed = dir / "share" / "zaz" / "assets" / "voice";
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    dir = dir.lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // trailing slash
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return {};
}

namespace {

// Sound libraries print their own complaints while SDL looks for a device
// (ALSA's half page when a machine has no sound card). Standard error is
// sent to /dev/null for that moment only: the one log line says the rest.
class QuietStandardError {
 public:
  QuietStandardError() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStandardError() {
#if defined(__unix__)
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

Mixer::Mixer(SoundLookup sounds, std::string voiceFolder) : sounds_(std::move(sounds)) {
  if (!sounds_) {
    bank_ = std::make_unique<content::sound::SoundBank>(std::move(voiceFolder));
    sounds_ = [bank = bank_.get()](const AudioClip& clip) { return &bank->Prepare(clip.name, clip.length); };
  }
}

Mixer::~Mixer() { Close(); }

bool Mixer::Open(Log& log) {
  if (device_) return true;
  if (const char* off = std::getenv("ZAZ_NO_AUDIO"); off && *off && std::string(off) != "0") {
    log.Write("audio: off (ZAZ_NO_AUDIO), the game runs silent");
    return false;
  }
  auto quiet = std::make_unique<QuietStandardError>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    log.Write(std::string("audio: no sound device (") + SDL_GetError() + "), the game runs silent");
    return false;
  }
  audioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &Mixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
  quiet.reset();
  if (!device_) {
    log.Write(std::string("audio: no sound device (") + SDL_GetError() + "), the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  log.Write(std::string("audio: ") + (driver ? driver : "?") + " device, 48000 Hz stereo");
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Mixer::Close() {
  stopMaking_ = true;  // a clip under way is finished, no other started
  if (maker_.joinable()) maker_.join();
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
  device_ = 0;
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

void Mixer::Prepare(const std::vector<std::shared_ptr<const AudioClip>>& clips, Log& log) {
  if (!bank_ || maker_.joinable()) return;
  std::vector<content::sound::SoundBank::Request> requests;
  for (const auto& clip : clips)
    if (clip && content::sound::IsSynthName(clip->name)) {
      requests.push_back({clip->name, clip->length});
      making_.insert(clip->name);
    }
  makerLog_ = &log;
  stopMaking_ = false;
  made_ = false;
  try {
    maker_ = std::thread([this, requests = std::move(requests)] {
      bank_->PrepareAll(requests, &stopMaking_);
      made_ = true;
    });
  } catch (const std::system_error&) {
    // No thread to be had: each sound is made at its first play instead.
    log.Write("sound: made at first play (no thread to make it ahead)");
    makerLog_ = nullptr;
    making_.clear();
  }
}

// A sound the maker has yet to finish is left out for now rather than made a
// second time here, holding the frame up: once made, it joins at the place
// its clip has reached.
const Pcm* Mixer::SoundOf(const AudioClip& clip) {
  if (!made_ && making_.count(clip.name)) return bank_->Find(clip.name);
  return sounds_(clip);
}

void Mixer::ReportMade() {
  if (!makerLog_ || !made_) return;
  char line[160];
  std::snprintf(line, sizeof line, "sound: %zu clips ready in %.0f ms (%zu spoken lines, %zu chirps)", bank_->size(),
                bank_->milliseconds(), bank_->voiceFilesRead(), bank_->chirps());
  makerLog_->Write(line);
  makerLog_ = nullptr;
}

void Mixer::Update(const Scene& scene) {
  ReportMade();
  std::vector<Wanted> next;
  std::map<uint64_t, uint64_t> heard;
  for (const auto& [serial, source] : scene.audioSources()) {
    const AudioSource& s = *source;
    const float pitch = std::max(0.0f, s.pitch);
    if (s.clip) {
      // A paused clip stays a (silent) voice only if it was sounding before.
      auto was = heardSerial_.find(serial);
      const bool held = s.isPaused() && was != heardSerial_.end() && was->second == s.playSerial();
      if (s.isPlaying() || held) {
        if (const Pcm* pcm = SoundOf(*s.clip)) {
          next.push_back(
              {serial, 0, s.playSerial(), pcm, s.time(), s.clip->length, s.volume, pitch, s.loop, s.isPaused()});
          heard[serial] = s.playSerial();
        }
      }
    }
    for (const AudioSource::Voice& shot : s.oneShots()) {
      if (!shot.clip) continue;
      if (const Pcm* pcm = SoundOf(*shot.clip))
        next.push_back({serial, shot.id, 0, pcm, shot.time, shot.clip->length, s.volume * shot.volumeScale, pitch,
                        false, s.isPaused()});
    }
  }
  heardSerial_ = std::move(heard);
  std::lock_guard<std::mutex> lock(mutex_);
  handOver_ = std::move(next);
  fresh_ = true;
}

bool Mixer::TakeHandOver() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!fresh_) return false;
  wanted_.swap(handOver_);
  fresh_ = false;
  return true;
}

bool Mixer::Wanted::Same(const Wanted& o) const {
  return source == o.source && voice == o.voice && serial == o.serial && pcm == o.pcm;
}

void Mixer::Reconcile() {
  std::vector<bool> matched(wanted_.size(), false);
  auto find = [&](const Wanted& key) {
    for (size_t i = 0; i < wanted_.size(); ++i)
      if (wanted_[i].Same(key)) return i;
    return wanted_.size();
  };
  for (Voice& v : voices_) {
    if (v.orphan) continue;
    const size_t i = find(v.want);
    if (i < wanted_.size()) {
      matched[i] = true;
      v.want.volume = wanted_[i].volume;
      v.want.pitch = wanted_[i].pitch;
      v.want.loop = wanted_[i].loop;
      v.want.paused = wanted_[i].paused;
      continue;
    }
    // Let go: a sound nearly over rings out, anything else fades out now
    // (a paused one is silent already).
    v.orphan = true;
    const double remaining = v.want.length - v.position / v.want.pcm->rate;
    v.done = v.want.paused;
    v.fading = v.want.loop || remaining > kRingOutSeconds;
  }
  // Sounds that ended here before the engine let go are not started again.
  std::vector<Wanted> stillRetired;
  for (const Wanted& r : retired_) {
    const size_t i = find(r);
    if (i == wanted_.size()) continue;
    matched[i] = true;
    stillRetired.push_back(r);
  }
  retired_ = std::move(stillRetired);
  for (size_t i = 0; i < wanted_.size(); ++i) {
    if (matched[i]) continue;
    Voice v;
    v.want = wanted_[i];
    v.position = std::max(0.0, wanted_[i].start) * wanted_[i].pcm->rate;
    v.gain = wanted_[i].volume;
    voices_.push_back(v);
  }
}

void Mixer::Render(Voice& v, float* out, int frames) const {
  if (v.want.paused && !v.fading) return;  // holds its place, silent
  const Pcm& pcm = *v.want.pcm;
  const std::vector<float>& s = pcm.samples;
  const double rate = pcm.rate;
  const double step = static_cast<double>(v.want.pitch) * rate / kRate;
  const double end = std::round(v.want.length * rate);  // whole samples: a float length is never exact
  const bool loop = v.want.loop && !v.orphan && end > 1;
  // A sound longer than its clip (a spoken line) fades out at the clip's end.
  const double endFade = static_cast<double>(s.size()) > end ? kEndFadeSeconds * rate : 0;
  const float cutStep = static_cast<float>(1.0 / (kCutFadeSeconds * kRate));
  const float from = v.gain, to = v.want.volume;
  for (int i = 0; i < frames; ++i) {
    if (!loop && v.position >= end) {
      v.done = true;
      break;
    }
    const size_t k = static_cast<size_t>(v.position);
    const float f = static_cast<float>(v.position - static_cast<double>(k));
    const float a = k < s.size() ? s[k] : 0.0f;
    size_t k1 = k + 1;
    if (loop && static_cast<double>(k1) >= end) k1 = 0;
    const float b = k1 < s.size() ? s[k1] : 0.0f;
    float gain = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
    if (endFade > 0 && !loop) gain *= static_cast<float>(std::min(1.0, (end - v.position) / endFade));
    if (v.fading) {
      gain *= v.release;
      v.release -= cutStep;
      if (v.release <= 0) {
        v.done = true;
        break;
      }
    }
    const float sample = (a + (b - a) * f) * gain;
    out[2 * i] += sample;
    out[2 * i + 1] += sample;
    v.position += step;
    if (loop && v.position >= end) v.position = std::fmod(v.position, end);
  }
  v.gain = to;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
  if (TakeHandOver()) Reconcile();
  for (Voice& v : voices_) {
    if (v.done) continue;  // let go while paused: it goes without a sound
    Render(v, out, frames);
    if (v.done && !v.orphan) retired_.push_back(v.want);
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
  voiceCount_.store(voices_.size());
  const float master = master_.load();
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void Mixer::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<Mixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

}  // namespace zaz::sdl
