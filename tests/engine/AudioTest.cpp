// Audio sources follow unscaled time: play, pause, loop, one-shots.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneFixture.h"
#include "engine/Audio.h"

namespace zaz::test {
namespace {

// Plays clips on an AudioSource in a simulated scene and checks its clock and its playing state.
// The clips are just a name and a length, so what counts is how time passes: RunFor advances the
// scene by seconds and Step by frames. The main clip and the one-shots keep separate times, but
// Pause holds both and Stop ends both.
class Audio : public JournalFixture {
 protected:
  AudioSource& Source() { return scene().CreateObject("speaker").AddComponent<AudioSource>(); }
  static AudioClipPtr Clip(float seconds) { return std::make_shared<AudioClip>(AudioClip{"clip", seconds}); }
};

TEST_F(Audio, PlayPauseUnPauseStopFollowTime) {
  AudioSource& s = Source();
  s.clip = Clip(1);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  RunFor(0.5);
  EXPECT_NEAR(s.time(), 0.5, 1e-4);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  RunFor(2);
  EXPECT_NEAR(s.time(), 0.5, 1e-4);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  // 0.5 + 0.45 = 0.95 s is just short of the clip's end; the next 0.05 s reach it.
  RunFor(0.45);
  EXPECT_TRUE(s.isPlaying());
  RunFor(0.05);
  EXPECT_FALSE(s.isPlaying()) << "a clip that is not looping ends at its length";
  s.Play();
  RunFor(0.2);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
  s.UnPause();
  EXPECT_FALSE(s.isPlaying()) << "resuming a stopped source plays nothing";
}

TEST_F(Audio, LoopingClipKeepsPlayingAndWraps) {
  AudioSource& s = Source();
  s.clip = Clip(1);
  s.loop = true;
  s.Play();
  RunFor(2.25);
  EXPECT_TRUE(s.isPlaying());
  // Two whole passes are taken off: 2.25 - 2 * 1 = 0.25.
  EXPECT_NEAR(s.time(), 0.25, 1e-3);
}

TEST_F(Audio, PauseOfTheGameDoesNotPauseSound) {
  AudioSource& s = Source();
  s.clip = Clip(1);
  s.Play();
  // On scaled time the clip would stay at 0 and play on; it ends only because the source ignores
  // the scale.
  scene().time.timeScale = 0;
  RunFor(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, PlayedInsideAFrameItRunsItsFullLength) {
  auto& rec = scene().CreateObject("player").AddComponent<Recorder>(j, "player");
  AudioSource& s = rec.gameObject().AddComponent<AudioSource>();
  s.clip = Clip(0.5f);
  AudioClipPtr shot = Clip(0.25f);
  Step();
  // The sounds start in the middle of a frame, whose own length must not be counted.
  rec.onceUpdate = [&] {
    s.Play();
    s.PlayOneShot(shot);
  };
  Step();
  EXPECT_EQ(s.time(), 0) << "the frame it starts in is not heard yet";
  ASSERT_EQ(s.oneShots().size(), 1u);
  EXPECT_EQ(s.oneShots()[0].time, 0);
  // 15 frames of 1/60 s make the one-shot's 0.25 s, 30 the clip's 0.5 s.
  Step(14);
  EXPECT_EQ(s.oneShots().size(), 1u);
  // 14 frames are 0.233 s, so the one-shot is still there; the 15th completes 0.25 s.
  Step();
  EXPECT_TRUE(s.oneShots().empty());
  Step(14);
  EXPECT_TRUE(s.isPlaying());
  // This is the 30th frame after the start; 29 frames are only 0.483 s.
  Step();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, OneShotsEndOnTheirOwnAndStopEndsThem) {
  AudioSource& s = Source();
  s.PlayOneShot(Clip(0.5f), 0.8f);
  s.PlayOneShot(Clip(1.0f));
  // A null clip is ignored and takes no place in the list.
  s.PlayOneShot(nullptr);
  ASSERT_EQ(s.oneShots().size(), 2u);
  // Ids tell apart one-shots that play at the same time on one source.
  EXPECT_NE(s.oneShots()[0].id, s.oneShots()[1].id);
  RunFor(0.5);
  ASSERT_EQ(s.oneShots().size(), 1u);
  EXPECT_NEAR(s.oneShots()[0].time, 0.5, 1e-4);
  s.Pause();
  RunFor(1);
  EXPECT_EQ(s.oneShots().size(), 1u) << "pausing the source holds its one-shots";
  s.UnPause();
  RunFor(0.5);
  EXPECT_TRUE(s.oneShots().empty());
  s.PlayOneShot(Clip(1));
  s.Stop();
  EXPECT_TRUE(s.oneShots().empty());
}

}  // namespace
}  // namespace zaz::test
