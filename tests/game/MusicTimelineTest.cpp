// The music timeline on simulated time: each moment the game drives the
// three music sources and the glitch, with the playing state and volume of
// every source checked at the times that matter, music on and off.
#include <fstream>
#include <functional>
#include <sstream>

#include "GameFixture.h"

namespace zaz::testing {
namespace {

class MusicTimeline : public GameFixture {
 public:
  // The table's steps act on the game through these.
  using GameFixture::algo;
  using GameFixture::gm;
  using GameFixture::RunUntil;
  using GameFixture::ui;
  using GameFixture::Wait;
  using GameFixture::zaz;
  enum Source { Game, Intro, Menu };
  AudioSource& Of(Source s) {
    return s == Game ? *zaz().GameSource : s == Intro ? *zaz().IntroSource : *zaz().MenuSource;
  }
  int Glitches() {
    int n = 0;
    for (const AudioSource::Voice& v : zaz().soundSource->oneShots()) n += v.clip == zaz().GlitchSound;
    return n;
  }
};

struct Expect {
  double at;  ///< seconds after the moment
  MusicTimeline::Source source;
  bool playing;
  float volume;  ///< < 0: not checked
};

struct Row {
  const char* moment;
  std::function<void(MusicTimeline&)> before;  ///< set-up, then the clock starts
  std::function<void(MusicTimeline&)> moment_;
  int glitches;  ///< glitch one-shots started by the moment
  std::vector<Expect> expect;
};

TEST_F(MusicTimeline, EveryMomentDrivesTheSourcesAsTheTimelineSays) {
  const float inGame = zaz().inGameVolume, paused = zaz().PausedVolume;
  auto playing = [](MusicTimeline& t) {  // a game under way, its music on
    t.gm().PlayGame();
    t.Wait(1.5);
    t.algo().StopWaveRoutine();
  };
  auto onTheMenu = [](MusicTimeline& t) { ASSERT_TRUE(t.RunUntil([&] { return t.ui().onMenu; }, 5)); };
  const std::vector<Row> rows = {
      // The leaving animation takes 0.4 s; the fade (0.5 s) then runs until
      // the "Play" line's action stops both sources 0.8 s after the line.
      {"play request within the intro, returning player",
       onTheMenu,
       [](MusicTimeline& t) { t.ui().OnClickPlay(); },
       1,
       {{0.35, Intro, true, 1}, {1.0, Intro, true, 0.1f}, {1.0, Menu, false, -1}, {8.5, Menu, false, -1}}},
      {"play request over the menu music, returning player",
       [&](MusicTimeline& t) {
         onTheMenu(t);
         t.Wait(8);
       },
       [](MusicTimeline& t) { t.ui().OnClickPlay(); },
       1,
       {{0.35, Menu, true, 1}, {1.0, Menu, true, 0.1f}, {1.0, Intro, true, 1}, {1.3, Menu, false, -1}}},
      {"play request, very first game",
       [&](MusicTimeline& t) {
         t.gm().GD.AlreadyPlayed = false;
         onTheMenu(t);
       },
       [](MusicTimeline& t) { t.ui().OnClickPlay(); },
       0,  // the tutorial follows; its first game's glitch comes at its end
       {{0.35, Intro, true, -1}, {0.95, Intro, false, -1}}},
      {"application start (nothing else starts)",
       nullptr,
       [](MusicTimeline&) {},
       0,
       {{0.1, Intro, true, -1}, {7.7, Menu, false, -1}, {7.85, Menu, true, -1}, {7.85, Intro, true, -1}}},
      {"game start with the Play line",
       nullptr,
       [](MusicTimeline& t) { t.gm().PlayGame(); },
       0,
       {{0.28, Game, false, -1},
        {0.32, Game, true, inGame},
        {0.78, Intro, true, -1},
        {0.82, Intro, false, -1},
        {8, Menu, false, -1}}},
      {"game start with the Play line, Zaz muted",
       [](MusicTimeline& t) { t.gm().GD.ZazOn = false; },
       [](MusicTimeline& t) { t.gm().PlayGame(); },
       0,
       {{0.28, Game, false, -1}, {0.32, Game, true, inGame}, {0.82, Intro, false, -1}}},
      {"first game after the tutorial",
       [](MusicTimeline& t) { t.gm().GD.AlreadyPlayed = false; },
       [](MusicTimeline& t) { t.gm().PlayGame(); },
       1,
       {{0.02, Game, true, inGame}, {0.02, Intro, false, -1}, {0.02, Menu, false, -1}}},
      {"record beaten at 20 points",
       playing,
       [](MusicTimeline& t) {
         t.gm().Score = 19;
         t.gm().BrokenRecord = false;
         t.gm().UpdateScore(1);
       },
       1,
       {{0.02, Game, true, -1}}},
      {"game over",
       playing,
       [](MusicTimeline& t) { t.gm().GameOver(false); },
       0,
       {{0.25, Game, true, -1}, {0.55, Game, true, paused}}},
      {"second chance",
       [&](MusicTimeline& t) {
         playing(t);
         t.gm().GameOver(false);
         t.Wait(1);
       },
       [](MusicTimeline& t) { t.gm().RespawnPlayer(); },
       0,
       {{0.55, Game, true, inGame}}},
      {"pause",
       playing,
       [](MusicTimeline& t) { t.ui().OpenPausesMenu(); },
       0,
       {{0.02, Game, true, paused}, {1, Game, true, paused}}},
      {"continue",
       [&](MusicTimeline& t) {
         playing(t);
         t.ui().OpenPausesMenu();
         t.Wait(1);
       },
       [](MusicTimeline& t) { t.ui().OnClickContinueGame(); },
       0,
       {{0.25, Game, true, -1}, {0.55, Game, true, inGame}}},
      {"return to the menu",
       [&](MusicTimeline& t) {
         playing(t);
         t.gm().GameOver(false);
         t.Wait(1);
       },
       [](MusicTimeline& t) { t.gm().ResetGame(); },
       1,
       {{0.25, Game, true, -1},
        {0.25, Menu, false, -1},
        {0.35, Game, false, -1},
        {0.35, Menu, true, -1},
        {0.6, Menu, true, 0.25f}}},
  };
  for (bool musicOn : {true, false})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.moment) + (musicOn ? "" : ", music off"));
      // The launch is timed from the first frame; every other moment from the idle menu.
      if (std::string(row.moment).rfind("application start", 0) == 0) {
        BuildArriving(1);
        gm().GD.AlreadyPlayed = true;
      } else {
        Build(1);
      }
      if (!musicOn) {
        // Switched off in the options: every music source stops, whatever
        // the launch had started.
        gm().GD.musicOn = false;
        for (Source s : {Game, Intro, Menu}) Of(s).Stop();
      }
      if (row.before) row.before(*this);
      // What the moment itself starts: the set-up's own sources and glitches are history.
      const size_t heardBefore = zaz().events.size();
      const uint64_t gameSerial = zaz().GameSource->playSerial();
      row.moment_(*this);
      if (!musicOn && row.expect.front().source == Intro) zaz().StartRoutine(zaz().SetMusic(zaz().IntroSource));
      if (std::string(row.moment).rfind("record", 0) == 0 && musicOn) {
        EXPECT_GT(zaz().GameSource->playSerial(), gameSerial) << "the game music starts over";
      }
      double now = 0;
      for (const Expect& e : row.expect) {
        Wait(e.at - now);
        now = e.at;
        if (!musicOn) {
          // Off, nothing starts (what was playing before the switch stays stopped too).
          if (e.playing) {
            EXPECT_FALSE(Of(e.source).isPlaying()) << "at " << e.at;
          }
          continue;
        }
        EXPECT_EQ(Of(e.source).isPlaying(), e.playing) << "source " << e.source << " at " << e.at;
        if (e.volume >= 0) {
          EXPECT_NEAR(Of(e.source).volume, e.volume, 1e-3) << "source " << e.source << " at " << e.at;
        }
      }
      Wait(1.0 / 60);  // the sound log notes a glitch the frame after
      int glitches = 0;
      for (size_t i = heardBefore; i < zaz().events.size(); ++i) glitches += zaz().events[i].text == "glitch";
      EXPECT_EQ(glitches, musicOn ? row.glitches : 0);
    }
}

TEST_F(MusicTimeline, PauseContinueAndTheMusicSwitchDriveTheGameAndMenuMusic) {
  gm().PlayGame();
  Wait(1.5);
  ASSERT_TRUE(zaz().GameSource->isPlaying());
  ui().OpenPausesMenu();
  EXPECT_FLOAT_EQ(zaz().GameSource->volume, zaz().PausedVolume) << "at once";
  ui().ChangeMusicstate(true);  // off: every music source stops
  for (Source s : {Game, Intro, Menu}) EXPECT_FALSE(Of(s).isPlaying()) << s;
  ui().ChangeMusicstate(true);  // on with the pause page open: the game's music
  EXPECT_TRUE(zaz().GameSource->isPlaying());
  EXPECT_FALSE(zaz().MenuSource->isPlaying());
  ui().OnClickContinueGame();
  Wait(0.25);
  EXPECT_GT(zaz().GameSource->volume, zaz().PausedVolume);
  EXPECT_LT(zaz().GameSource->volume, zaz().inGameVolume);
  Wait(0.3);
  EXPECT_NEAR(zaz().GameSource->volume, zaz().inGameVolume, 1e-3) << "back in 0.5 s";

  Build(1);
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 5));
  ui().ChangeMusicstate(true);
  for (Source s : {Game, Intro, Menu}) EXPECT_FALSE(Of(s).isPlaying()) << s;
  ui().ChangeMusicstate(true);  // on, on the menu: the menu's music
  EXPECT_TRUE(zaz().MenuSource->isPlaying());
  EXPECT_FALSE(zaz().GameSource->isPlaying());
}

TEST_F(MusicTimeline, ThePlayRequestWithinTheIntroKeepsTheMenuMusicFromStarting) {
  Wait(3);
  gm().PlayGame();
  Wait(6);
  EXPECT_FALSE(zaz().MenuSource->isPlaying()) << "a game had started by 7.75 s";
  EXPECT_TRUE(zaz().GameSource->isPlaying());
}

TEST_F(MusicTimeline, TheGlitchIsGatedByMusicNotByEffects) {
  gm().GD.soundOn = false;
  gm().GD.AlreadyPlayed = false;
  gm().PlayGame();
  EXPECT_EQ(Glitches(), 1) << "effects off, music on: the glitch still marks the change";
  EXPECT_TRUE(zaz().GameSource->isPlaying());
  zaz().SetZazMoveSound(true);
  EXPECT_FALSE(zaz().ZazMoveSource->isPlaying()) << "the sliding sound is an effect";
}

}  // namespace
}  // namespace zaz::testing

namespace zaz::testing {
namespace {

// The one-minute scripted game prints what a player hears, in order.
TEST(HeardRun, AMinuteOfPlayPrintsEveryLineAndEveryMusicStep) {
  HeadlessOptions o;
  o.seed = 3;
  ScriptedGame game(o);
  std::ifstream script(std::string(ZAZ_SOURCE_DIR) + "/data/scripts/heard-60s.zaz");
  std::ostringstream out, err;
  ASSERT_TRUE(game.RunScript(script, out, err)) << err.str();
  std::vector<std::string> steps;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    ASSERT_GE(f.size(), 4u) << line;
    if (f[1] == "line") {
      ASSERT_EQ(f.size(), 5u) << "time, kind, occasion, text, length: " << line;
      steps.push_back(f[2]);
    } else {
      steps.push_back(f[2] + " " + f[3].substr(0, f[3].find(' ')));
    }
  }
  const std::vector<std::string> expected{
      "PlayClip",          "GameSource play",    "IntroSource stop", "RecordClip",      "LaserDeathClip",
      "GameSource volume", "soundSource glitch", "GameSource stop",  "MenuSource play", "MenuSource volume"};
  size_t at = 0;
  for (const std::string& s : steps)
    if (at < expected.size() && s == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "missing " << (at < expected.size() ? expected[at] : "") << " in\n" << out.str();
}

}  // namespace
}  // namespace zaz::testing
