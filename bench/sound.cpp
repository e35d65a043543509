// Sound at start-up and on the audio thread.
//
//   bench_sound --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// StartUp: every clip the main scene names made into sound as the window
// build does before its first frame (SoundBank::PrepareAll, shared out among
// up to four threads; wall-clock time, target under 100 ms). The spoken lines
// come from the build's assets/voice when espeak-ng made them, else chirps.
// Synthesize/NAME: one sound on one thread, for where the time goes.
// MixBlock: one device callback (1024 frames) with twelve voices sounding,
// the mixer's cost on the audio thread (a callback has 21 ms).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/sound/Sound.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "scene/MainScene.h"
#ifdef ZAZ_WITH_SDL
#include "platform/sdl/Mixer.h"
#endif

namespace {

using namespace zaz;
using content::sound::SoundBank;

std::vector<SoundBank::Request> SceneClips() {
  Scene scene;
  const MainScene refs = BuildMainScene(scene);
  std::vector<SoundBank::Request> clips;
  for (const AudioClipPtr& c : refs.clips) clips.push_back({c->name, c->length});
  return clips;
}

std::string VoiceFolder() {
  const std::string folder = std::string(ZAZ_BUILD_DIR) + "/assets/voice";
  return std::filesystem::exists(folder + "/manifest.json") ? folder : "";
}

void StartUp(benchmark::State& state) {
  const std::vector<SoundBank::Request> clips = SceneClips();
  const std::string voice = VoiceFolder();
  size_t spoken = 0;
  for (auto _ : state) {
    SoundBank bank(voice);
    bank.PrepareAll(clips);
    spoken = bank.voiceFilesRead();
    benchmark::DoNotOptimize(bank.size());
  }
  state.counters["clips"] = static_cast<double>(clips.size());
  state.counters["spoken"] = static_cast<double>(spoken);
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void Synthesize(benchmark::State& state, std::string name, float seconds) {
  for (auto _ : state) benchmark::DoNotOptimize(content::sound::Synthesize(name, seconds).samples.data());
}
BENCHMARK_CAPTURE(Synthesize, music_game, std::string("music_game"), 32.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, music_menu, std::string("music_menu"), 24.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, music_intro, std::string("music_intro"), 16.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, laser_charge, std::string("laser_charge"), 1.0f)->Unit(benchmark::kMillisecond);

#ifdef ZAZ_WITH_SDL
void MixBlock(benchmark::State& state) {
  Scene scene;
  sdl::Mixer mixer;
  std::vector<AudioSource*> sources;
  const std::vector<std::pair<const char*, float>> clips{{"music_game", 32}, {"zaz_move", 0.8f}, {"laser_charge", 1}};
  for (int i = 0; i < 12; ++i) {
    auto& s = scene.CreateObject("speaker").AddComponent<AudioSource>();
    const auto& [name, length] = clips[static_cast<size_t>(i) % clips.size()];
    s.clip = std::make_shared<AudioClip>(AudioClip{name, length});
    s.loop = true;
    s.pitch = 0.9f + 0.02f * static_cast<float>(i);  // resampled, as the game's random pitches are
    s.Play();
  }
  scene.Step(1.0f / 60);
  mixer.Update(scene);
  std::vector<float> out(1024 * sdl::Mixer::kChannels);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(MixBlock)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
