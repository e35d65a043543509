// The mixer follows the scene's audio sources: driven by fixed frames and
// pulled by hand one frame's worth of samples at a time (no device), it
// starts, stops, pauses, resumes, restarts, scales, loops, resamples and
// plays one-shots to their end. Then the real scene: every clip it names has
// sound, and the game's start-up music reaches the mix; and the window's
// mix reaches a device (SDL's disk driver, which writes what it is given).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "XvfbSession.h"
#include "content/sound/Synth.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/WindowApp.h"
#include "scene/MainScene.h"

namespace zaz {
namespace {

using content::sound::Pcm;
using sdl::Mixer;

constexpr int kBlock = Mixer::kRate / 60;  // one frame of samples
constexpr int kCutFade = static_cast<int>(Mixer::kCutFadeSeconds * Mixer::kRate);

Pcm Constant(float seconds, float value) {
  Pcm pcm;
  pcm.samples.assign(static_cast<size_t>(seconds * Mixer::kRate), value);
  return pcm;
}
/// Each sample is its own time in seconds (plus one sample), so the mix
/// shows where in the clip a voice is.
Pcm Ramp(float seconds) {
  Pcm pcm;
  pcm.samples.resize(static_cast<size_t>(seconds * Mixer::kRate));
  for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<float>(i + 1) / Mixer::kRate;
  return pcm;
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest()
      : mixer_([this](const AudioClip& clip) -> const Pcm* {
          auto it = pcms_.find(clip.name);
          return it == pcms_.end() ? nullptr : &it->second;
        }) {
    mixer_.SetMasterVolume(1);
    pcms_["dc"] = Constant(1, 0.5f);
    pcms_["ramp"] = Ramp(1);
    pcms_["blip"] = Constant(0.25f, 0.5f);
  }

  AudioSource& Source(const std::string& clip, float length, bool loop = false) {
    auto& s = scene_.CreateObject("speaker").AddComponent<AudioSource>();
    s.clip = Clip(clip, length);
    s.loop = loop;
    return s;
  }
  static AudioClipPtr Clip(const std::string& name, float length) {
    return std::make_shared<AudioClip>(AudioClip{name, length});
  }

  /// One frame: `work` runs inside it (as the game's controllers do), then
  /// the mixer reads the scene and mixes that frame's samples.
  std::vector<float> Frame(const std::function<void()>& work = {}, int samples = kBlock) {
    if (work) scene_.mainThread.Post(work);
    scene_.Step(1.0f / 60);
    mixer_.Update(scene_);
    std::vector<float> out(static_cast<size_t>(samples) * Mixer::kChannels);
    mixer_.Mix(out.data(), samples);
    return out;
  }
  /// The left channel of `frames` frames end to end.
  std::vector<float> Frames(int frames) {
    std::vector<float> left;
    for (int f = 0; f < frames; ++f) {
      const std::vector<float> b = Frame();
      for (int i = 0; i < kBlock; ++i) left.push_back(b[2 * static_cast<size_t>(i)]);
    }
    return left;
  }

  static float Left(const std::vector<float>& block, int i) { return block[2 * static_cast<size_t>(i)]; }
  static float Peak(const std::vector<float>& samples, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
  }
  static size_t Sounding(const std::vector<float>& left) {
    return static_cast<size_t>(std::count_if(left.begin(), left.end(), [](float s) { return s != 0; }));
  }

  Scene scene_;
  std::map<std::string, Pcm> pcms_;
  Mixer mixer_;
};

TEST_F(MixerTest, PlayStartsTheClipAndStopEndsIt) {
  AudioSource& s = Source("dc", 1);
  EXPECT_EQ(Peak(Frame()), 0) << "nothing plays before Play";
  const std::vector<float> first = Frame([&] { s.Play(); });
  EXPECT_FLOAT_EQ(Left(first, 0), 0.5f) << "heard from the clip's first sample";
  EXPECT_FLOAT_EQ(first[1], 0.5f) << "both channels";
  EXPECT_FLOAT_EQ(Left(first, kBlock - 1), 0.5f);
  const std::vector<float> stopped = Frame([&] { s.Stop(); });
  EXPECT_GT(Left(stopped, 0), 0.4f) << "a short fade, not a click";
  EXPECT_EQ(Peak(stopped, 2 * kCutFade + 2), 0);
  EXPECT_EQ(Peak(Frame()), 0);
  EXPECT_EQ(mixer_.voiceCount(), 0u);

  AudioSource& unknown = Source("no sound for this", 1);
  EXPECT_EQ(Peak(Frame([&] { unknown.Play(); })), 0) << "a clip without sound stays silent";
}

TEST_F(MixerTest, PauseHoldsThePlaceAndPlayAgainRestarts) {
  AudioSource& s = Source("ramp", 1);
  Frame([&] { s.Play(); });
  Frames(5);  // 0.1 s in
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(Peak(Frame(f == 0 ? std::function<void()>([&] { s.Pause(); }) : nullptr)), 0) << "frame " << f;
  }
  EXPECT_EQ(mixer_.voiceCount(), 1u) << "held, not dropped";
  const std::vector<float> resumed = Frame([&] { s.UnPause(); });
  EXPECT_NEAR(Left(resumed, 0), 0.1f, 1e-4f) << "resumes where it paused";
  EXPECT_NEAR(s.time(), 0.1f, 1e-4f) << "the engine agrees: the frame's samples start at its time";

  const std::vector<float> again = Frame([&] { s.Play(); });
  EXPECT_NEAR(Left(again, kBlock - 1), static_cast<float>(kBlock) / Mixer::kRate, 1e-4f)
      << "Play while playing starts over; the old voice fades out";

  Frame([&] { s.Pause(); });
  EXPECT_EQ(Peak(Frame([&] { s.Stop(); })), 0) << "stopped while paused: no sound on the way out";
  EXPECT_EQ(mixer_.voiceCount(), 0u);
}

TEST_F(MixerTest, VolumeAndMasterScaleTheAmplitude) {
  struct Case {
    float volume, master, expected;
  };
  for (const Case c : {Case{1, 1, 0.5f}, {0.5f, 1, 0.25f}, {1, 0.5f, 0.25f}, {0.25f, 0.5f, 0.0625f}}) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", master " << c.master);
    AudioSource& s = Source("dc", 1);
    s.volume = c.volume;
    mixer_.SetMasterVolume(c.master);
    const std::vector<float> b = Frame([&] { s.Play(); });
    EXPECT_FLOAT_EQ(Left(b, 0), c.expected);
    EXPECT_FLOAT_EQ(Left(b, kBlock - 1), c.expected);
    Frame([&] { s.Stop(); });
  }
  mixer_.SetMasterVolume(1);
  AudioSource& s = Source("dc", 1);
  Frame([&] { s.Play(); });
  s.volume = 0.5f;  // a fade tween sets it between frames
  const std::vector<float> gliding = Frame();
  EXPECT_NEAR(Left(gliding, kBlock / 2), 0.375f, 1e-3f) << "the change glides over a frame";
  EXPECT_FLOAT_EQ(Left(Frame(), 0), 0.25f);
}

TEST_F(MixerTest, LoopsWrapAtTheClipsLengthAndOtherClipsEndThere) {
  AudioSource& looping = Source("ramp", 0.1f, true);
  Frame([&] { looping.Play(); });
  const std::vector<float> left = Frames(120);  // 2 s more
  EXPECT_EQ(mixer_.voiceCount(), 1u);
  EXPECT_NEAR(left.back(), 0.0f + static_cast<float>(kBlock) / Mixer::kRate, 1e-3f)
      << "2 s + 1 frame into a 0.1 s loop is one frame past its start";
  EXPECT_LE(Peak(left), 0.1f + 1e-3f) << "never past the loop point";
  Frame([&] { looping.Stop(); });

  AudioSource& once = Source("dc", 1);
  std::vector<float> all;
  const std::vector<float> b = Frame([&] { once.Play(); });
  for (int i = 0; i < kBlock; ++i) all.push_back(Left(b, i));
  const std::vector<float> rest = Frames(70);
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(Sounding(all), static_cast<size_t>(Mixer::kRate)) << "exactly the clip's second";
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(MixerTest, OneShotsPlayToTheirEndOnceEach) {
  auto& s = scene_.CreateObject("speaker").AddComponent<AudioSource>();  // no clip of its own
  s.volume = 0.8f;
  const AudioClipPtr blip = Clip("blip", 0.25f);
  std::vector<float> left;
  auto keep = [&](const std::vector<float>& b) {
    for (int i = 0; i < kBlock; ++i) left.push_back(Left(b, i));
  };
  keep(Frame([&] { s.PlayOneShot(blip, 0.5f); }));
  for (int f = 0; f < 4; ++f) keep(Frame());
  keep(Frame([&] { s.PlayOneShot(blip, 0.5f); }));  // overlaps the first by 10 frames
  for (int f = 0; f < 40; ++f) keep(Frame());
  const size_t clip = static_cast<size_t>(0.25 * Mixer::kRate);
  EXPECT_EQ(Sounding(left), clip + 5 * kBlock) << "each plays to its end, and only once";
  EXPECT_FLOAT_EQ(left[0], 0.2f) << "the source's volume times the shot's";
  EXPECT_FLOAT_EQ(left[5 * kBlock + 10], 0.4f) << "overlapping shots add up";
  EXPECT_TRUE(s.oneShots().empty());
  EXPECT_EQ(mixer_.voiceCount(), 0u);

  Frame([&] { s.PlayOneShot(blip); });
  const std::vector<float> cut = Frame([&] { s.Stop(); });
  EXPECT_EQ(Peak(cut, 2 * kCutFade + 2), 0) << "Stop ends one-shots too";
}

TEST_F(MixerTest, ASoundEndedHereIsNotStartedAgainWhileTheEngineStillListsIt) {
  // The device's clock runs a little fast: the mixer reaches a clip's end
  // a few frames before the engine lets go of it.
  constexpr int kFastBlock = kBlock * 3 / 2;
  AudioSource& s = Source("blip", 0.25f);
  s.volume = 0.5f;
  const std::vector<float> first = Frame(
      [&] {
        s.Play();
        s.PlayOneShot(Clip("blip", 0.25f));
      },
      kFastBlock);
  EXPECT_FLOAT_EQ(first[0], 0.5f) << "clip and one-shot together";
  size_t sounding = Sounding(first);
  for (int f = 0; f < 30; ++f) sounding += Sounding(Frame({}, kFastBlock));
  EXPECT_EQ(sounding, Mixer::kChannels * static_cast<size_t>(0.25 * Mixer::kRate))
      << "heard once, not again at the end";
}

TEST_F(MixerTest, PitchResamplesAndShortensTheClip) {
  AudioSource& s = Source("ramp", 0.2f);
  s.pitch = 2;
  const std::vector<float> b = Frame([&] { s.Play(); });
  EXPECT_NEAR(Left(b, 100), 2 * 100.0f / Mixer::kRate, 1e-4f) << "twice the speed through the clip";
  std::vector<float> left = Frames(20);
  left.insert(left.begin(), kBlock, 1.0f);  // the first frame, all sounding
  EXPECT_EQ(Sounding(left), static_cast<size_t>(0.1 * Mixer::kRate)) << "a 0.2 s clip at double pitch lasts 0.1 s";
}

TEST_F(MixerTest, ASoundLongerThanItsClipFadesOutAtTheClipsEnd) {
  // A spoken line's file may run past the length the game gives the line.
  pcms_["line"] = Constant(1, 0.5f);
  AudioSource& s = Source("line", 0.5f);
  std::vector<float> left;
  const std::vector<float> b = Frame([&] { s.Play(); });
  for (int i = 0; i < kBlock; ++i) left.push_back(Left(b, i));
  const std::vector<float> rest = Frames(40);
  left.insert(left.end(), rest.begin(), rest.end());
  const size_t end = static_cast<size_t>(0.5 * Mixer::kRate);
  const size_t fade = static_cast<size_t>(Mixer::kEndFadeSeconds * Mixer::kRate);
  EXPECT_FLOAT_EQ(left[end - fade - 1], 0.5f);
  EXPECT_NEAR(left[end - fade / 2], 0.25f, 0.01f);
  EXPECT_EQ(Sounding(left), end) << "nothing after the clip's end";
  EXPECT_LT(left[end - 1], 0.01f);
}

TEST_F(MixerTest, ADestroyedSourceFadesOut) {
  AudioSource& s = Source("dc", 1, true);
  Frame([&] { s.Play(); });
  const std::vector<float> b = Frame([&] { scene_.Destroy(s.gameObject()); });
  EXPECT_EQ(Peak(b, 2 * kCutFade + 2), 0);
  EXPECT_EQ(mixer_.voiceCount(), 0u);
}

std::set<std::string> VoiceLines() {
  std::ifstream in(std::string(ZAZ_SOURCE_DIR) + "/data/voice.json");
  const nlohmann::json voice = nlohmann::json::parse(in);
  std::set<std::string> lines;
  for (const auto& [list, entries] : voice.items())
    if (entries.is_array())
      for (const auto& line : entries) lines.insert((line.is_array() ? line[0] : line).get<std::string>());
  return lines;
}

TEST(SceneSound, EveryClipTheSceneNamesHasSoundOfItsLength) {
  Scene scene;
  const MainScene refs = BuildMainScene(scene);
  const std::set<std::string> lines = VoiceLines();
  const std::string voice = std::string(ZAZ_BUILD_DIR) + "/assets/voice";
  const bool spoken = std::filesystem::exists(voice + "/manifest.json");  // espeak-ng was there at build time
  content::sound::SoundBank bank(spoken ? voice : "");
  std::set<std::string> named, lineClips;
  for (const AudioClipPtr& clip : refs.clips) {
    SCOPED_TRACE(clip->name);
    const Pcm& pcm = bank.Prepare(clip->name, clip->length);
    EXPECT_GT(pcm.Rms(), 0.01f);
    EXPECT_LE(pcm.Peak(), 1.0f);
    if (lines.count(clip->name) || clip->name == "…") {
      lineClips.insert(clip->name);
      EXPECT_LE(pcm.seconds(), clip->length + 1e-3) << "a line fits its length";
      EXPECT_GT(pcm.seconds(), 0.3 * clip->length);
    } else {
      named.insert(clip->name);
      EXPECT_TRUE(content::sound::IsSynthName(clip->name)) << "an effect without a recipe";
      EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(content::sound::synth::Samples(clip->length)));
    }
  }
  EXPECT_EQ(lineClips, lines) << "every line of voice.json is a clip";
  const std::vector<std::string>& recipes = content::sound::SynthNames();
  EXPECT_EQ(named, std::set<std::string>(recipes.begin(), recipes.end())) << "every recipe is used";
  if (spoken) {
    EXPECT_EQ(bank.voiceFilesRead(), lines.size()) << "every line was spoken at build time";
  }
}

TEST(SceneSound, TheGamesStartUpMusicReachesTheMix) {
  Scene scene;
  BuildMainScene(scene);
  Mixer mixer;  // its own bank, as in the window build
  mixer.SetMasterVolume(1);
  scene.Step(0);
  double energy = 0;
  std::vector<float> out(kBlock * Mixer::kChannels);
  for (int f = 0; f < 30; ++f) {
    scene.Step(1.0f / 60);
    mixer.Update(scene);
    mixer.Mix(out.data(), kBlock);
    for (float v : out) energy += static_cast<double>(v) * v;
  }
  EXPECT_GE(mixer.voiceCount(), 1u);
  EXPECT_GT(energy, 1.0) << "the intro music plays from the start";
}

/// Runs the window's frames until `done`, or fails after a bound in frames
/// so high only a hung device reaches it. The disk driver runs on its own
/// thread at the sound's pace, so the loop hands the core over between
/// frames rather than spinning against it on a busy machine.
::testing::AssertionResult RunFramesUntil(sdl::WindowApp& app, const std::function<bool()>& done, const char* what) {
  for (int f = 0; f < 2'000'000; ++f) {
    if (done()) return ::testing::AssertionSuccess();
    app.RunFrame();
    std::this_thread::yield();
  }
  return ::testing::AssertionFailure() << "never happened: " << what;
}

TEST(WindowSound, TheWindowsMixReachesTheDevice) {
  XvfbSession display;
  if (display.missing()) GTEST_SKIP() << display.reason();
  ASSERT_TRUE(display.ready()) << display.reason();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zaz_audio_" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  unsetenv("ZAZ_NO_AUDIO");
  Scene scene;
  auto& hum = scene.CreateObject("speaker").AddComponent<AudioSource>();
  hum.clip = std::make_shared<AudioClip>(AudioClip{"zaz_move", 0.8f});
  hum.loop = true;
  hum.Play();
  sdl::WindowOptions options;
  options.width = 180;
  options.height = 320;
  options.vsync = false;
  options.masterVolume = 1;
  constexpr uintmax_t kEnough = 64 * 1024;  // eight of the device's buffers
  uintmax_t humFrom = 0;
  {
    sdl::WindowApp app(scene, options);
    ASSERT_TRUE(app.Open());
    ASSERT_TRUE(app.mixer() && app.mixer()->isOpen()) << scene.log.Lines().back();
    // The device writes silence from the moment it opens, and the hum's
    // sound is made at the first frame: on a busy machine that can take
    // longer than any fixed amount of output. So: wait until the mixing
    // side holds the hum, then for enough output written after that.
    std::error_code ec;
    auto written = [&] { return std::filesystem::file_size(file, ec); };
    ASSERT_TRUE(RunFramesUntil(
        app, [&] { return app.mixer()->voiceCount() >= 1; }, "the mix holds the hum"));
    humFrom = written();
    ASSERT_TRUE(RunFramesUntil(
        app, [&] { return written() >= humFrom + kEnough; }, "the device wrote the hum"));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::vector<float> samples;
  {
    std::ifstream raw(file, std::ios::binary);
    raw.seekg(static_cast<std::streamoff>(humFrom));
    float v;
    while (raw.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  }
  std::filesystem::remove(file);
  ASSERT_GE(samples.size(), kEnough / sizeof(float));
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  EXPECT_GT(std::sqrt(sum / static_cast<double>(samples.size())), 0.05) << "the hum is in what the device got";
}

}  // namespace
}  // namespace zaz
