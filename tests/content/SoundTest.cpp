// Sound made by code: the synthesiser is deterministic and fills each clip's
// length, loops meet their start, WAV files read back, spoken lines are
// trimmed and resampled, and the bank finds voice files by the text's hash.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>

#include "content/sound/Sound.h"
#include "content/sound/Synth.h"
#include "content/sound/Voice.h"

namespace zaz::content::sound {
namespace {

namespace fs = std::filesystem;

// Makes sounds from names, from texts and from files, then checks the samples themselves.
// Determinism is tested by making a sound twice and comparing the rate, the count and the bits of
// the samples, with no tolerance. WAV reading is tested on files built by hand and on EncodeWav's
// own output. The Bank fixture gives each test a temporary voice folder, filled under the names
// that VoiceFileName gives. A SoundBank over that folder makes sounds through Prepare or
// PrepareAll, and Find hands out only what has been made.
bool SameSamples(const Pcm& a, const Pcm& b) {
  return a.rate == b.rate && a.samples.size() == b.samples.size() &&
         std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

// Gives 0 for fewer than two samples. The jump from the last sample to the first is not included,
// so the loop test can compare that jump with this value.
float LargestStep(const Pcm& pcm) {
  float step = 0;
  for (size_t i = 1; i < pcm.samples.size(); ++i) step = std::max(step, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
  return step;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsMusic(const std::string& name) { return name.rfind("music_", 0) == 0; }

// The phase is computed afresh from the index in double precision, so no error builds up along the
// tone. The number of samples is rounded down.
Pcm Tone(int rate, float seconds, float hz, float amplitude) {
  Pcm pcm;
  pcm.rate = rate;
  pcm.samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] =
        amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return pcm;
}

TEST(Synth, EverySoundIsDeterministicAudibleInRangeAndAsLongAsAsked) {
  ASSERT_GE(SynthNames().size(), 18u);
  for (const std::string& name : SynthNames()) {
    SCOPED_TRACE(name);
    // Music is asked for at a longer length than the effects.
    const float seconds = IsMusic(name) ? 8.0f : 0.45f;
    const Pcm a = Synthesize(name, seconds);
    EXPECT_TRUE(SameSamples(a, Synthesize(name, seconds)));
    EXPECT_EQ(a.rate, kSampleRate);
    // The expected count comes from the synthesiser's own conversion, so both sides round the
    // length alike.
    EXPECT_EQ(a.samples.size(), static_cast<size_t>(synth::Samples(seconds)));
    EXPECT_GT(a.Rms(), 0.02f);
    EXPECT_LE(a.Peak(), 1.0f);
    // Comparisons with NaN are false, so a running maximum can pass over one; each sample is
    // therefore tested by itself.
    EXPECT_TRUE(std::all_of(a.samples.begin(), a.samples.end(), [](float s) { return std::isfinite(s); }));
  }
  // Numbered variants of a sound must differ, or playing them in turn would sound like one.
  EXPECT_FALSE(SameSamples(Synthesize("wall_break1", 0.45f), Synthesize("wall_break2", 0.45f)));
  // An unknown name gives a clip without samples, not an exception.
  EXPECT_TRUE(Synthesize("no_such_sound", 1).samples.empty());
  EXPECT_FALSE(IsSynthName("no_such_sound"));
}

TEST(Synth, LoopsEndWhereTheyStart) {
  // The jump from the last sample back to the first is no larger than the
  // largest step inside the loop: nothing is cut off at the seam.
  for (auto [name, seconds] : {std::pair{"music_game", 32.0f}, {"music_menu", 24.0f}, {"zaz_move", 0.8f}}) {
    SCOPED_TRACE(name);
    const Pcm loop = Synthesize(name, seconds);
    // front() and back() need samples, so an empty clip has to stop the test here.
    ASSERT_GT(loop.samples.size(), 2u);
    EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), LargestStep(loop));
  }
}

TEST(Synth, OneShotsStartAndEndQuietly) {
  for (const std::string& name : SynthNames()) {
    // Loops are exempt because their ends need only meet each other, not fall silent. The other
    // music pieces are held to the rule like any effect.
    if (name == "zaz_move" || name == "music_game" || name == "music_menu") continue;  // loops
    SCOPED_TRACE(name);
    const Pcm pcm = Synthesize(name, IsMusic(name) ? 16.0f : 0.5f);
    // A clip that starts or stops well away from zero is heard as a click.
    EXPECT_LT(std::abs(pcm.samples.front()), 0.01f);
    EXPECT_LT(std::abs(pcm.samples.back()), 0.01f);
  }
}

TEST(Chirp, FillsTheLineAndFollowsTheText) {
  // The accented text checks that characters beyond ASCII are accepted as well.
  const Pcm a = Chirp("Une pièce ! Ramasse-la.", 1.6f);
  EXPECT_EQ(a.samples.size(), static_cast<size_t>(synth::Samples(1.6f)));
  EXPECT_GT(a.Rms(), 0.02f);
  EXPECT_TRUE(SameSamples(a, Chirp("Une pièce ! Ramasse-la.", 1.6f)));
  EXPECT_FALSE(SameSamples(a, Chirp("Le temps presse !", 1.6f)));
  EXPECT_GT(Chirp("…", 1.5f).Rms(), 0.02f) << "a line with no letters still chirps";
}

TEST(Voice, FileNamesAreTheFnv1aHashOfTheText) {
  // The build tool and the game must agree on these names, across builds.
  EXPECT_EQ(TextHash(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(TextHash("a"), 0xaf63dc4c8601ec8cull);
  // The name is the hash in lower-case hexadecimal followed by the extension.
  EXPECT_EQ(VoiceFileName("a"), "af63dc4c8601ec8c.wav");
  // The hash runs over bytes, so a single accent leads to another file. Changing a line's spelling
  // means its voice file must be made again.
  EXPECT_NE(VoiceFileName("Le vide t'a avalé."), VoiceFileName("Le vide t'a avale."));
}

// A WAV file built by hand: header fields as given, then the data bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, uint32_t dataSize) {
  std::vector<uint8_t> b;
  // WAV fields are little-endian: the low byte goes first here, and the low half first in u32, so
  // 22050 = 0x5622 is written as 22 56 00 00.
  auto u16 = [&](uint16_t v) { b.insert(b.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); };
  auto u32 = [&](uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // This size counts what follows it: the 36 header bytes that remain, then the data.
  u32(36 + static_cast<uint32_t>(data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Bytes per second, then bytes per frame: 22050 Hz in 16-bit stereo gives 88200 and 4.
  u32(rate * channels * bits / 8);
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  // The declared size is passed apart from the data so that a case can make the two disagree.
  u32(dataSize);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Voice, WavFilesDecodeToMono) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<float> expected;  // empty: not read
    int rate;
  };
  const std::vector<uint8_t> stereo16{0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0xFF, 0x7F};  // (0.5,-0.5) (1,1)
  // Samples are scaled by half their range. In 24 bits, 00 00 C0 is 0xC00000, or -4194304 /
  // 8388608 = -0.5. 8-bit samples are unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5.
  // The stereo pairs average to (0.5 - 0.5) / 2 = 0 and to 32767 / 32768.
  const std::vector<Case> cases{
      {"16-bit stereo averages the channels", Wav(1, 2, 22050, 16, stereo16, 8), {0.0f, 32767 / 32768.0f}, 22050},
      {"a pipe's unknown size reads to the end",
       Wav(1, 2, 22050, 16, stereo16, 0xFFFFFFFF),
       {0.0f, 32767 / 32768.0f},
       22050},
      {"24-bit mono", Wav(1, 1, 48000, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}, 6), {-0.5f, 0.5f}, 48000},
      {"8-bit mono", Wav(1, 1, 8000, 8, {0x80, 0xC0}, 2), {0.0f, 0.5f}, 8000},
      {"a-law is not read", Wav(6, 1, 8000, 8, {0x80, 0xC0}, 2), {}, 0},
      {"not a WAV", std::vector<uint8_t>(64, 7), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Pcm> pcm = DecodeWav(c.bytes);
    // Cases without expected samples must be refused outright; an empty clip in return would not
    // do.
    if (c.expected.empty()) {
      EXPECT_FALSE(pcm);
      continue;
    }
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, c.rate);
    ASSERT_EQ(pcm->samples.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(pcm->samples[i], c.expected[i], 1e-4f);
  }
  const Pcm tone = Tone(22050, 0.1f, 440, 0.7f);
  const std::optional<Pcm> back = DecodeWav(EncodeWav(tone));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->samples.size(), tone.samples.size());
  // The tolerance is just over one 16-bit step of 1 / 32768, so the trip through the file may cost
  // rounding and nothing more.
  for (size_t i = 0; i < tone.samples.size(); ++i) EXPECT_NEAR(back->samples[i], tone.samples[i], 1.0f / 32000);
}

TEST(Voice, SpokenLinesAreTrimmedAndBroughtTo48k) {
  // 0.3 s of silence, 0.5 s of speech, 0.2 s of silence at espeak's rate.
  Pcm spoken = Tone(22050, 1.0f, 220, 0.5f);
  // The bounds are 0.3 s and 0.8 s at 22050 Hz: samples 6615 and 17640.
  for (size_t i = 0; i < spoken.samples.size(); ++i)
    if (i < 6615 || i >= 17640) spoken.samples[i] = 0;
  const Pcm line = Robotise(spoken);
  EXPECT_EQ(line.rate, kSampleRate);
  // The 0.5 s of speech plus 10 ms on either side make 0.52 s, measured at the new rate.
  EXPECT_NEAR(line.seconds(), 0.52, 0.01) << "10 ms kept at each end";
  // The tone goes in with an RMS of about 0.35, so the bound leaves room for the effect to reshape
  // it but not to lose it.
  EXPECT_GT(line.Rms(), 0.1f);
  EXPECT_LE(line.Peak(), 1.0f);
}

class Bank : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so tests that run side by side do not see each
    // other's voice files.
    dir_ =
        fs::temp_directory_path() / ("zaz-voice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The file is closed when the statement ends, so a bank can read it straight afterwards.
  void WriteLine(const std::string& text, const Pcm& pcm) {
    const std::vector<uint8_t> bytes = EncodeWav(pcm);
    std::ofstream(dir_ / VoiceFileName(text), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_;
};

TEST_F(Bank, ReadsSpokenLinesByHashAndChirpsTheMissingOnes) {
  WriteLine("Joli costume.", Tone(22050, 0.6f, 200, 0.5f));
  SoundBank bank(dir_.string());
  // The reference is used again after another sound has been added, so the bank must not move the
  // sounds it already holds.
  const Pcm& spoken = bank.Prepare("Joli costume.", 1.2f);
  EXPECT_NEAR(spoken.seconds(), 0.6, 0.02) << "the file's own length, not the clip's";
  const Pcm& chirp = bank.Prepare("Le temps presse !", 1.4f);
  EXPECT_EQ(chirp.samples.size(), static_cast<size_t>(synth::Samples(1.4f)));
  // The same address means the kept sound was returned. The counters below confirm that the file
  // was not read a second time.
  EXPECT_EQ(&bank.Prepare("Joli costume.", 1.2f), &spoken) << "made once";
  EXPECT_EQ(bank.voiceFilesRead(), 1u);
  EXPECT_EQ(bank.chirps(), 1u);
  // Find does not make anything: a sound that was never prepared gives null, even if the
  // synthesiser knows its name.
  EXPECT_EQ(bank.Find("laser_shot"), nullptr);
}

TEST_F(Bank, SharedOutAmongThreadsGivesTheSameSound) {
  WriteLine("Joli costume.", Tone(22050, 0.6f, 200, 0.5f));
  // The list mixes music, an effect, a line with a voice file and a line without one. laser_shot
  // appears twice, so five requests leave four sounds.
  const std::vector<SoundBank::Request> clips{
      {"music_menu", 24}, {"laser_shot", 0.4f}, {"Joli costume.", 1.2f}, {"…", 1.5f}, {"laser_shot", 0.4f}};
  // The second bank makes each sound on its own in the loop below and so serves as the reference.
  SoundBank together(dir_.string()), alone(dir_.string());
  together.PrepareAll(clips);
  EXPECT_EQ(together.size(), 4u);
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(together.Find(c.name), nullptr);
    EXPECT_TRUE(SameSamples(*together.Find(c.name), alone.Prepare(c.name, c.seconds)));
  }
  EXPECT_EQ(together.voiceFilesRead(), 1u);
  EXPECT_EQ(together.chirps(), 1u);
}

// The window makes its effects and music on a thread of their own while the
// game asks for sounds as they play: a sound both make is kept once, the
// first one asked for stays the one handed out, and a stop ends the making.
TEST_F(Bank, PreparedFromTwoThreadsAtOnceEachSoundIsKeptOnce) {
  WriteLine("Joli costume.", Tone(22050, 0.6f, 200, 0.5f));
  const std::vector<SoundBank::Request> clips{
      {"music_game", 32}, {"laser_shot", 0.4f}, {"money", 0.3f}, {"Joli costume.", 1.2f}};
  SoundBank shared(dir_.string()), alone(dir_.string());
  std::thread maker([&] { shared.PrepareAll(clips); });
  std::vector<const Pcm*> asked;
  // Both threads go through the same list at once, so either may make a given sound first. The
  // addresses are taken while the other thread may still be adding sounds.
  for (const auto& c : clips) asked.push_back(&shared.Prepare(c.name, c.seconds));
  // The counts and the lookups below are final only once the maker has finished.
  maker.join();
  EXPECT_EQ(shared.size(), clips.size());
  EXPECT_EQ(shared.voiceFilesRead(), 1u) << "a line read by both threads counts once";
  for (size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE(clips[i].name);
    EXPECT_EQ(shared.Find(clips[i].name), asked[i]) << "the sound handed out is the one kept";
    EXPECT_TRUE(SameSamples(*asked[i], alone.Prepare(clips[i].name, clips[i].seconds)));
  }
  // The flag is already set when the work begins, so not even the first sound may be made.
  const std::atomic<bool> stop{true};
  SoundBank stopped(dir_.string());
  stopped.PrepareAll(clips, &stop);
  EXPECT_EQ(stopped.size(), 0u);
}

}  // namespace
}  // namespace zaz::content::sound
