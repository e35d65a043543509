/*
 * Turns a clip's name into samples and keeps the result. A name in the recipe table is
 * synthesised; any other is taken as a spoken line, read from the voice folder if a file with
 * samples is there and chirped otherwise. SoundBank makes sounds without holding its mutex and
 * locks to look up or store, so two threads may make the same sound and the first one stored wins.
 * PrepareAll spreads a batch over threads and stores the results once they have all finished.
 */
#include "content/sound/Sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

#include "content/sound/Recipes.h"
#include "content/sound/Synth.h"
#include "content/sound/Voice.h"

namespace zaz::content::sound {

namespace {

struct Recipe {
  const char* name;
  std::function<Pcm(float)> make;
};

// The table is built on the first call, which C++ makes wait if several threads arrive at once.
// Its order is the one SynthNames returns.
const std::vector<Recipe>& Recipes() {
  using namespace recipes;
  static const std::vector<Recipe> table{
      {"move", Move},
      {"money", Money},
      {"shield_get", ShieldGet},
      {"shield_break", ShieldBreak},
      {"fall", Fall},
      {"laser_death", LaserDeath},
      {"laser_charge", LaserCharge},
      {"laser_shot", LaserShot},
      {"wall_break1", [](float s) { return WallBreak(s, 1); }},
      {"wall_break2", [](float s) { return WallBreak(s, 2); }},
      {"glitch", Glitch},
      {"record", Record},
      {"zaz_activated", ZazActivated},
      {"simulation_change", SimulationChange},
      {"zaz_move", ZazMove},
      {"button_click1", [](float s) { return ButtonClick(s, 1); }},
      {"button_click2", [](float s) { return ButtonClick(s, 2); }},
      {"music_intro", MusicIntro},
      {"music_menu", MusicMenu},
      {"music_game", MusicGame},
  };
  return table;
}

const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& r : Recipes())
    if (name == r.name) return &r;
  return nullptr;
}

// Setting bit 0x20 lower-cases an ASCII letter. The first byte of any longer UTF-8 character
// counts as a vowel, so an accented consonant does too.
bool IsVowel(unsigned char c) {
  switch (c | 0x20) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
      return true;
    default:
      return c >= 0xC0;  // the first byte of an accented letter
  }
}

}  // namespace

const std::vector<std::string>& SynthNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Recipe& r : Recipes()) out.push_back(r.name);
    return out;
  }();
  return names;
}

bool IsSynthName(std::string_view name) { return FindRecipe(name) != nullptr; }

Pcm Synthesize(std::string_view name, float seconds) {
  const Recipe* recipe = FindRecipe(name);
  // Written as a negation so that NaN also gives an empty result.
  if (!recipe || !(seconds > 0)) return {};
  return recipe->make(seconds);
}

Pcm Chirp(std::string_view text, float seconds) {
  using namespace synth;
  Pcm pcm;
  pcm.samples.assign(static_cast<size_t>(std::max(1, Samples(seconds))), 0.0f);
  // One blip a syllable (a run of vowels), pitch led by the punctuation.
  struct Blip {
    float pitch;
    float formant;
  };
  std::vector<Blip> blips;
  // Seeding from the text gives the same line the same chirp each time.
  Noise noise(static_cast<uint32_t>(TextHash(text)) | 1);
  bool inVowel = false;
  float lift = 0;
  for (unsigned char c : text) {
    // The lift acts on vowels after the mark and halves with each blip: 0.25, then 0.125.
    if (c == '?' || c == '!') lift = 0.25f;
    if (c == '.') lift = -0.15f;
    // inVowel is left alone here, so a two-byte letter still counts once.
    if ((c & 0xC0) == 0x80) continue;  // inside an accented letter
    const bool vowel = IsVowel(c);
    // A blip starts where a run of vowels starts: "hello" gives two, "queue" one.
    if (vowel && !inVowel) {
      blips.push_back({1 + 0.18f * noise.Next() + lift, 700 + 900 * noise.Uniform()});
      lift *= 0.5f;
    }
    inVowel = vowel;
  }
  if (blips.empty()) blips.push_back({1, 900});
  // Leaves 0.15 s of quiet at the end when there is room. For 1.35 s and two blips, each slot is
  // 0.6 s, of which 0.48 s sounds.
  const float speech = std::max(0.1f, seconds - 0.15f);
  const float slot = speech / static_cast<float>(blips.size());
  Osc voice, ring;
  Svf formant;
  for (size_t b = 0; b < blips.size(); ++b) {
    formant.Set(blips[b].formant, 3);
    const size_t from = static_cast<size_t>(Samples(slot * static_cast<float>(b)));
    const float length = slot * 0.8f;
    // The bound on the buffer matters for clips under 0.1 s, where the minimum speech length is
    // longer than the clip.
    for (int i = 0; i < Samples(length) && from + static_cast<size_t>(i) < pcm.samples.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float hz = 150 * blips[b].pitch * (1 + 0.1f * t / length);
      formant.Run(voice.Next(hz, Wave::Pulse));
      const float env = std::min(1.0f, t / 0.005f) * Tail(t, length, 0.02f);
      pcm.samples[from + static_cast<size_t>(i)] =
          Crush(formant.band * (0.6f + 0.4f * ring.Next(55, Wave::Sine)) * env, 12);
    }
  }
  Declick(pcm);
  Normalize(pcm, 0.6f);
  return pcm;
}

SoundBank::SoundBank(std::string voiceFolder) : voiceFolder_(std::move(voiceFolder)) {}

// Touches no member the mutex guards, so it can run unlocked. source tells Keep which counter to
// raise.
Pcm SoundBank::Make(const std::string& name, float seconds, Source& source) const {
  if (IsSynthName(name)) {
    source = Source::Synth;
    return Synthesize(name, seconds);
  }
  if (!voiceFolder_.empty()) {
    std::optional<Pcm> spoken = ReadWavFile(voiceFolder_ + "/" + VoiceFileName(name));
    if (spoken && !spoken->samples.empty()) {
      // Shaped at build time: played as it is, so its length is the one the
      // manifest gives the scene.
      source = Source::VoiceFile;
      return Resample(*spoken, kSampleRate);
    }
  }
  source = Source::Chirp;
  return Chirp(name, seconds);
}

// The caller must hold mutex_. If the name is already kept, the new samples are dropped and the
// counters stay as they are.
const Pcm& SoundBank::Keep(const std::string& name, Pcm pcm, Source source) {
  const auto [it, fresh] = sounds_.try_emplace(name);
  if (!fresh) return *it->second;
  it->second = std::make_unique<Pcm>(std::move(pcm));
  if (source == Source::VoiceFile) ++voiceFiles_;
  if (source == Source::Chirp) ++chirps_;
  return *it->second;
}

const Pcm& SoundBank::Prepare(const std::string& name, float seconds) {
  {
    std::lock_guard lock(mutex_);
    // The length is not compared: a name already kept comes back as first made, whatever seconds
    // asks for.
    if (auto it = sounds_.find(name); it != sounds_.end()) return *it->second;
  }
  const auto start = std::chrono::steady_clock::now();
  Source source = Source::Synth;
  Pcm pcm = Make(name, seconds, source);  // outside the lock: other sounds stay at hand meanwhile
  std::lock_guard lock(mutex_);
  milliseconds_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return Keep(name, std::move(pcm), source);
}

size_t SoundBank::size() const {
  std::lock_guard lock(mutex_);
  return sounds_.size();
}

size_t SoundBank::voiceFilesRead() const {
  std::lock_guard lock(mutex_);
  return voiceFiles_;
}

size_t SoundBank::chirps() const {
  std::lock_guard lock(mutex_);
  return chirps_;
}

double SoundBank::milliseconds() const {
  std::lock_guard lock(mutex_);
  return milliseconds_;
}

void SoundBank::PrepareAll(const std::vector<Request>& clips, const std::atomic<bool>* stop) {
  const auto start = std::chrono::steady_clock::now();
  struct Job {
    const Request* request;
    Pcm pcm;
    Source source = Source::Synth;
  };
  std::vector<Job> jobs;
  std::unique_lock lock(mutex_);
  for (const Request& r : clips) {
    // Repeats within the batch are dropped too, so the first request for a name sets its length.
    const bool seen = sounds_.count(r.name) ||
                      std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.request->name == r.name; });
    if (!seen) jobs.push_back({&r, {}, {}});
  }
  lock.unlock();
  // Longest first, so the music loops start at once and the rest fill in.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const Job& a, const Job& b) { return a.request->seconds > b.request->seconds; });
  std::atomic<size_t> next{0};
  // One byte a job lets threads set neighbouring flags at the same time; vector<bool> would pack
  // them into shared storage.
  std::vector<char> made(jobs.size(), 0);
  auto work = [&] {
    // stop is tested before an index is taken, so a clip once started is finished. fetch_add gives
    // each index to one thread.
    for (size_t i; (!stop || !stop->load()) && (i = next.fetch_add(1)) < jobs.size();) {
      jobs[i].pcm = Make(jobs[i].request->name, jobs[i].request->seconds, jobs[i].source);
      made[i] = 1;
    }
  };
  // hardware_concurrency may return 0, which becomes 1. The pool is one smaller than this number,
  // as the calling thread works too.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < threads && t < jobs.size(); ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: this one does a larger share.
  }
  work();
  for (auto& thread : pool) thread.join();
  lock.lock();
  // Clips skipped after a stop are not stored, so a later Prepare can still make them.
  for (size_t i = 0; i < jobs.size(); ++i)
    if (made[i]) Keep(jobs[i].request->name, std::move(jobs[i].pcm), jobs[i].source);
  milliseconds_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const Pcm* SoundBank::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second.get();
}

}  // namespace zaz::content::sound
