// The options panel on simulated time: pause and continue with and without a
// line being said, music on and off; the commentator switch and its lines;
// the load bringing the buttons in line; the music switch on the pause page
// and elsewhere; quitting from the pause page; the keys, the focus loss and
// the window's close; the credits link.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "GameFixture.h"
#include "game/save/GameDataFile.h"

namespace zaz::testing {
namespace {

// Drives the pause, settings and credits pages through the UI object's own calls, queued input
// events or scripted presses, then reads the results from the scene, its log, the save file or a
// dump. The fixture adds shortcuts to the voice source, the panel's height and the number of
// saves, and a way to reach a running game with nobody speaking. Simulated time moves only through
// the waits, so a check with no wait before it tests what the call did at once. The last test
// leaves the fixture aside and runs the real program twice, since only a second process can show
// that the switches survive a restart.
class OptionsPanel : public GameFixture {
 public:
  using GameFixture::ui;
  AudioSource& Voice() { return *zaz().ZazAudioSource; }
  // The panel's place doubles as its open state: 0 is in view, 1920 is parked off screen.
  float Container() { return ui().OptionsContainer()->localPosition.y; }
  // A running total over the scene's log, matched on the whole line. To test a single action, take
  // the count before it and compare afterwards.
  int Saves() {
    int n = 0;
    for (const std::string& l : scene().log.Lines()) n += l == "on a save";
    return n;
  }
  /// A game under way with its wave loop stopped, nothing being said.
  void Playing() {
    StartQuietGame();
    Wait(3);  // the start line is over
    // A failed ASSERT leaves only this helper, not the test that called it: the test is marked as
    // failed but runs on.
    ASSERT_FALSE(Voice().isPlaying());
  }
  void Say() { zaz().Speak(&zaz().MoneyClip, nullptr, ""); }
};

// Speaking and music are crossed in four rows because pause treats them separately: the line is
// held whatever the music setting, and the volume changes only with music on.
TEST_F(OptionsPanel, PauseHoldsTheGameAndTheLineWhereTheyStandAndContinueTakesThemUpAgain) {
  struct Row {
    const char* name;
    bool speaking;
    bool musicOn;
  };
  for (const Row& row : {Row{"mid-line, music on", true, true}, Row{"silent, music on", false, true},
                         Row{"mid-line, music off", true, false}, Row{"silent, music off", false, false}}) {
    SCOPED_TRACE(row.name);
    Build(1);
    gm().GD.musicOn = row.musicOn;
    Playing();
    AudioSource& music = *zaz().GameSource;
    // A marker value. With music on, pause replaces it with PausedVolume and continue brings it to
    // inGameVolume; with music off it must still read 0.42 at the end, which shows that neither
    // step touched it.
    music.volume = 0.42f;
    if (row.speaking) {
      Say();
      Wait(0.3);
    }
    // Taken just before the pause, about 0.3 s into the line in the speaking rows. Both the
    // standstill and the resume are measured against it.
    const float heard = Voice().time();
    ui().OpenPausesMenu();
    EXPECT_EQ(scene().time.timeScale, 0);
    EXPECT_EQ(ui().pausedWhileVL, row.speaking);
    EXPECT_EQ(music.volume, row.musicOn ? zaz().PausedVolume : 0.42f);
    EXPECT_EQ(Container(), 0) << "in view at once, no slide";
    EXPECT_EQ(ui().MaskTransform->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE");
    EXPECT_TRUE(ui().PauseMenu->gameObject().activeSelf());
    const Vector3 avatar = player().transform().position();
    // Frames still run during this wait, but at time scale 0. The comparisons below are exact
    // because nothing may advance, not even by one frame.
    Wait(2);
    EXPECT_EQ(Voice().time(), heard) << "the line waits where it was";
    EXPECT_EQ(Voice().isPaused(), row.speaking);
    EXPECT_EQ(player().transform().position(), avatar);
    // The avatar is at rest, so its wanted position equals the position noted above; an accepted
    // move would set wantedPos one tile (3 units) higher.
    gm().MoveCharacter("Up");
    Wait(0.5);
    EXPECT_EQ(player().wantedPos, avatar) << "a paused game takes no moves";

    ui().OnClickContinueGame();
    EXPECT_EQ(scene().time.timeScale, 1);
    EXPECT_FALSE(ui().pausedWhileVL);
    EXPECT_EQ(Container(), 1920) << "parked at the game-over panel's height";
    EXPECT_EQ(ui().MaskTransform->localScale, Vector3(0, 0, 0));
    // Tells a resume from a restart: a line held at about 0.3 s now reads about 0.4 s, while one
    // started over would read about 0.1 s and fail the check against heard.
    Wait(0.1);
    if (row.speaking) {
      EXPECT_TRUE(Voice().isPlaying());
      EXPECT_GT(Voice().time(), heard);
      EXPECT_LT(Voice().time(), heard + 0.2f) << "from where it stopped, not from the start";
    } else {
      EXPECT_FALSE(Voice().isPlaying()) << "nothing to resume";
    }
    // Makes 0.6 s since continue, just past the 0.5 s the music takes to come back to its in-game
    // volume.
    Wait(0.5);
    EXPECT_NEAR(music.volume, row.musicOn ? zaz().inGameVolume : 0.42f, 1e-4);
  }
}

TEST_F(OptionsPanel, TheCommentatorSwitchSaysItsLineAroundTheChangeAndSavesAtOnce) {
  TempDir dir;
  Build(1, dir.path.string());
  Wait(0.6);  // the load's selection has settled
  ASSERT_TRUE(gm().GD.ZazOn);
  ui().OpenSettingsMenu();
  const size_t lines = zaz().linesSaid;
  const int saves = Saves();
  ui().SetZAZState(true);
  EXPECT_EQ(zaz().linesSaid, lines) << "already selected: no line";
  EXPECT_EQ(Saves(), saves) << "already selected: no save";

  struct Step {
    bool state;
    AudioClipPtr line;
  };
  // Off must come first: the switch stands at on here, and choosing the state already selected
  // says and saves nothing, so the other order would fail on its first step.
  for (const Step& s : {Step{false, ui().ZazOffSOund.clip}, Step{true, ui().ZazOnSound.clip}}) {
    SCOPED_TRACE(s.state ? "on" : "off");
    const size_t before = zaz().linesSaid;
    ui().SetZAZState(s.state);
    EXPECT_EQ(zaz().linesSaid, before + 1) << "said even when switching him off";
    EXPECT_EQ(Voice().clip, s.line);
    EXPECT_EQ(gm().GD.ZazOn, s.state);
    Log quiet;
    // Read back from the file rather than from memory, with no frame run since the switch, so the
    // write must have happened inside SetZAZState itself.
    EXPECT_EQ(LoadGameDataFile(SaveFilePath(dir.path.string() + "/"), GameData{}, quiet).ZazOn, s.state)
        << "saved at once";
    // Lets the buttons finish their change, since the scales and colours below are compared with
    // their end values.
    Wait(0.6);
    Image* chosen = s.state ? ui().ZazOnButton : ui().ZazOffButton;
    Image* other = s.state ? ui().ZazOffButton : ui().ZazOnButton;
    EXPECT_EQ(chosen->transform().localScale.x, 1);
    EXPECT_EQ(chosen->color.a, 1);
    EXPECT_EQ(other->transform().localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(other->color.a, 0.7f);
    // The choice reads at a glance: the chosen one in its colour with a
    // tick, the other grey without one.
    Color fill = s.state ? ui().ZazOnColor : ui().ZazOffColor, grey = ui().SwitchIdleColor;
    // The idle button's tint and its dimming are compared as one colour, so the expected grey
    // needs the same 0.7 alpha. The chosen button must match its fill colour as it is, alpha
    // included.
    grey.a = 0.7f;
    EXPECT_EQ(chosen->color, fill);
    EXPECT_EQ(other->color, grey);
    // rfind with position 0 can match only at the start, so this asks whether the label begins
    // with the tick; the next check looks for a tick anywhere in the other label.
    EXPECT_EQ(chosen->gameObject().GetComponentInChildren<Text>()->text.rfind("✓ ", 0), 0u);
    EXPECT_EQ(other->gameObject().GetComponentInChildren<Text>()->text.find("✓"), std::string::npos);
    // The next step then starts with the voice silent, so the clip it finds there is its own line.
    Wait(4);  // the line ends
  }
}

// The settings page reached from the pause page: the switch must not stand
// still with the game (it would show the old choice and refuse the other).
TEST_F(OptionsPanel, TheCommentatorSwitchWorksOnAPausedGame) {
  Playing();
  ui().OpenPausesMenu();
  ui().OpenSettingsMenu();
  // No wait follows either switch on this page. At time scale 0 an animation on game time would
  // never finish, so the scale has to be right as soon as the call returns.
  ui().SetZAZState(false);
  EXPECT_FALSE(gm().GD.ZazOn);
  EXPECT_EQ(ui().ZazOffButton->transform().localScale.x, 1);
  ui().SetZAZState(true);
  EXPECT_TRUE(gm().GD.ZazOn) << "the other button answers at once";
  EXPECT_EQ(ui().ZazOnButton->transform().localScale.x, 1);
  ui().CloseSettings();
  EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE") << "back to the pause page, still paused";
  EXPECT_EQ(scene().time.timeScale, 0);
}

TEST_F(OptionsPanel, TheLoadBringsTheButtonsInLineWithoutAWordOrASave) {
  TempDir dir;
  GameData saved;
  saved.ActualSkinName = "Classique";
  saved.UnlockedSkinName = {"Classique"};
  saved.AlreadyPlayed = true;
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "all on" : "all off");
    saved.soundOn = saved.musicOn = saved.ZazOn = on;
    Log quiet;
    const std::string file = SaveFilePath(dir.path.string() + "/");
    ASSERT_TRUE(SaveGameDataFile(file, saved, quiet));
    // Reads the whole file as raw bytes, so that even a rewrite with the same settings in another
    // layout would show as a difference.
    auto bytes = [&file] {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // Arrives at the first frame instead of the idle menu, so anything said or saved while loading
    // falls within the checks.
    BuildArriving(1, dir.path.string());
    // Long enough for the buttons to settle, yet well before the menu music joins in at about 7.75
    // s, so with music on only the intro may be playing.
    Wait(1.2);
    EXPECT_EQ(gm().GD.ZazOn, on);
    EXPECT_EQ(zaz().linesSaid, 0u) << "nothing said";
    EXPECT_EQ(Saves(), 0) << "nothing saved";
    EXPECT_EQ(bytes(), before);
    // In both sprite pairs index 0 is the on picture and index 1 the off picture.
    EXPECT_EQ(ui().SoundButton->sprite, ui().SoundButtonSprite[on ? 0 : 1]);
    EXPECT_EQ(ui().MusicButton->sprite, ui().MusicButtonSprite[on ? 0 : 1]);
    for (Image* icon : {ui().SoundButton, ui().MusicButton})
      EXPECT_EQ(icon->color, on ? Color::white() : ui().SwitchIdleColor) << "an off switch is greyed";
    EXPECT_EQ((on ? ui().ZazOnButton : ui().ZazOffButton)->transform().localScale.x, 1);
    EXPECT_EQ((on ? ui().ZazOffButton : ui().ZazOnButton)->transform().localScale.x, 0.9f);
    EXPECT_EQ(zaz().IntroSource->isPlaying(), on) << "the music starts or stays silent to match";
    EXPECT_FALSE(zaz().MenuSource->isPlaying()) << "the intro's, not the menu's on top of it";
  }
}

TEST_F(OptionsPanel, MusicSwitchedOnPlaysTheGamesMusicOverAPausedGameAndTheMenusElsewhere) {
  struct Row {
    const char* where;
    std::function<void(OptionsPanel&)> open;
    bool game;
  };
  const std::vector<Row> rows = {
      {"the pause page",
       [](OptionsPanel& t) {
         t.Playing();
         t.ui().OpenPausesMenu();
       },
       true},
      {"the settings page of a paused game",
       [](OptionsPanel& t) {
         t.Playing();
         t.ui().OpenPausesMenu();
         t.ui().OpenSettingsMenu();
       },
       true},
      {"the settings page over the menu", [](OptionsPanel& t) { t.ui().OpenOptionsFromMenu(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    Build(1);
    row.open(*this);
    // The argument is not the new state: the same call with true switches music off here and on
    // again below. The outcome depends on the state before the call.
    ui().ChangeMusicstate(true);  // off
    for (AudioSource* s : {zaz().GameSource, zaz().MenuSource, zaz().IntroSource}) EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(ui().MusicButton->sprite, ui().MusicButtonSprite[1]);
    ui().ChangeMusicstate(true);  // on again
    EXPECT_EQ(zaz().GameSource->isPlaying(), row.game);
    // Just one of the two may play: the game's music over a paused game, the menu's otherwise.
    EXPECT_EQ(zaz().MenuSource->isPlaying(), !row.game);
    EXPECT_EQ(ui().MusicButton->sprite, ui().MusicButtonSprite[0]);
  }
}

TEST_F(OptionsPanel, QuittingFromThePausePageEndsTheGameOnRunningTimeAndTakesThePanelAndTheLineAway) {
  Playing();
  // The purse starts at 0, so the 7 coins must show up there as exactly 7 once quitting has ended
  // the game.
  gm().gameMoney = 7;
  Say();
  Wait(0.3);
  ui().OpenPausesMenu();
  ASSERT_TRUE(ui().pausedWhileVL);
  ui().QuitFromPause();
  EXPECT_EQ(scene().time.timeScale, 1) << "restored before the game is ended";
  EXPECT_FALSE(gm().isGamePlaying);
  EXPECT_EQ(gm().GD.MoneyCount, 7) << "the game's coins went to the purse";
  EXPECT_EQ(gm().GD.TotalGame, 1);
  EXPECT_EQ(Container(), 1920) << "the pause page does not stay over the menu";
  EXPECT_EQ(ui().MaskTransform->localScale.x, 0);
  EXPECT_FALSE(Voice().isPaused() || Voice().isPlaying()) << "the paused line is let go";
  EXPECT_FALSE(ui().pausedWhileVL);
  EXPECT_FALSE(gm().gameOverShown) << "no game-over panel";
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 1)) << "the menu comes back in running time";

  // The next game's first pause has no stale line to resume.
  gm().GD.ZazOn = false;
  // With Zaz switched off no start line is said, so pausedWhileVL can be true at the next pause
  // only if it was left over from the game that was quit.
  StartQuietGame();
  ui().OpenPausesMenu();
  EXPECT_FALSE(ui().pausedWhileVL);
  ui().OnClickContinueGame();
  EXPECT_FALSE(Voice().isPlaying());
}

TEST_F(OptionsPanel, KeysAndFocusPauseAGameOnlyAndStepBackThroughThePages) {
  // PushInput only queues the event; the one frame run after it is what lets the UI act on it
  // before the next check. focusLost works the same way.
  auto key = [&](Key k) {
    InputEvent e;
    e.key = k;
    scene().PushInput(e);
    Wait(1.0 / 60);
  };
  auto focusLost = [&] {
    InputEvent e;
    e.type = InputEvent::Type::FocusLost;
    scene().PushInput(e);
    Wait(1.0 / 60);
  };
  // On the menu nothing pauses.
  focusLost();
  key(Key::Escape);
  key(Key::Pause);
  EXPECT_EQ(scene().time.timeScale, 1);
  EXPECT_FALSE(ui().gamePaused());
  EXPECT_TRUE(ui().onMenu);

  Playing();
  focusLost();
  EXPECT_TRUE(ui().gamePaused());
  focusLost();  // already paused: nothing more
  EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE");
  key(Key::Escape);
  EXPECT_FALSE(ui().gamePaused()) << "Escape on the pause page continues";
  key(Key::Escape);
  EXPECT_TRUE(ui().gamePaused()) << "Escape during a game pauses";
  // Stacks settings and credits on the pause page. Escape then goes back one page at a time,
  // credits to settings to pause, with the game paused throughout, whereas the Pause key used from
  // the pause page goes straight back to the game.
  ui().OpenSettingsMenu();
  ui().OpenCredits();
  key(Key::Escape);
  EXPECT_EQ(ui().ZazMenuTitle->text, "OPTIONS") << "credits, back to the settings";
  key(Key::Escape);
  EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE") << "settings, back to the pause page";
  EXPECT_TRUE(ui().gamePaused());
  key(Key::Pause);
  EXPECT_FALSE(ui().gamePaused()) << "Start continues";
  key(Key::Pause);
  EXPECT_TRUE(ui().gamePaused()) << "and pauses";
  // Continues first, so that the game over below comes on running time and a pause seen afterwards
  // could only come from the focus loss or the key.
  ui().OnClickContinueGame();

  // A game over is no game under way.
  gm().GameOver(false);
  focusLost();
  key(Key::Escape);
  EXPECT_FALSE(ui().gamePaused());
}

// His answer to being muted used to be drawn under the panel, behind its
// title: the line and his figure are drawn over every panel, and a line said
// over the menu's panel stands clear of it at the top of the screen.
TEST_F(OptionsPanel, ZazsAnswerToBeingMutedIsSeenOverThePanel) {
  ui().OpenOptionsFromMenu();
  Wait(0.7);
  ui().SetZAZState(false);
  Wait(0.1);
  SceneObject& plate = *zaz().subtitlePanel;
  ASSERT_TRUE(plate.activeSelf());
  EXPECT_EQ(zaz().subtitle->text, ui().ZazOffSOund.clip->name);
  Transform* container = ui().OptionsContainer();
  // Sibling order decides what is drawn on top, later over earlier, but the indices can be
  // compared only under one parent. This has to hold before the checks below mean anything.
  ASSERT_EQ(plate.transform().parent(), container->parent());
  EXPECT_GT(plate.transform().GetSiblingIndex(), container->GetSiblingIndex()) << "drawn over the panel";
  EXPECT_GT(zaz().ZazTransform->transform().GetSiblingIndex(), container->GetSiblingIndex());
  for (Transform* panel : {ui().GameOverTransform, gm().leaderboardMenu})
    EXPECT_GT(plate.transform().GetSiblingIndex(), panel->GetSiblingIndex());
  Vector2 lo, hi, frameLo, frameHi;
  plate.GetComponent<RectTransform>()->ScreenRect(lo, hi);
  scene().Find("OptionsFrame")->GetComponent<RectTransform>()->ScreenRect(frameLo, frameHi);
  // Screen y grows upwards: the plate's lower edge must be at or above the frame's upper edge, and
  // the next check keeps the plate's top on the screen.
  EXPECT_GE(lo.y, frameHi.y) << "clear of the panel, above it";
  EXPECT_LE(hi.y, scene().screenHeight);
  EXPECT_TRUE(zaz().subtitleFace->gameObject().activeInHierarchy()) << "his face beside the line, his figure away";
}

TEST_F(OptionsPanel, TheBackKeyClosesThePanelOverTheMenu) {
  ui().OpenOptionsFromMenu();
  // Over the menu the panel needs time to slide in and out, unlike the pause page, which is in
  // view at once; hence a wait after opening and another after the key.
  Wait(0.7);
  ASSERT_EQ(Container(), 0);
  InputEvent e;
  e.key = Key::Escape;
  scene().PushInput(e);
  Wait(0.7);
  EXPECT_EQ(Container(), 1920);
  EXPECT_TRUE(ui().onMenu);
  EXPECT_FALSE(ui().gamePaused());
}

TEST_F(OptionsPanel, ClosingTheWindowMidGameSavesItsCoinsAndItsRecord) {
  TempDir dir;
  Build(1, dir.path.string());
  gm().GD.AlreadyPlayed = true;
  Playing();
  gm().gameMoney = 5;
  // 12 beats the best score of a fresh save, so it must be stored as the record.
  gm().Score = 12;
  ui().OpenPausesMenu();  // closed while paused, even
  // No frame runs between this call and the read below, just as a closing window grants none:
  // coins, record and game count must be on disk when it returns.
  ui().EndGameForExit();
  Log quiet;
  const GameData saved = LoadGameDataFile(SaveFilePath(dir.path.string() + "/"), GameData{}, quiet);
  EXPECT_EQ(saved.MoneyCount, 5);
  EXPECT_EQ(saved.BestScore, 12);
  EXPECT_EQ(saved.TotalGame, 1);
  EXPECT_EQ(scene().time.timeScale, 1);

  // On the menu there is nothing to end.
  const int saves = Saves();
  ui().EndGameForExit();
  EXPECT_EQ(Saves(), saves);
}

TEST_F(OptionsPanel, OnlyWebLinksAreHandedToTheOpenerAndHeadlessTheLinkIsLogged) {
  // No opener has been set yet, so the link only goes to the log. Once urlOpener is set below, the
  // accepted links are collected in opened instead.
  ui().OpenURL(ui().creditsLink);
  EXPECT_TRUE(scene().log.Contains("lien a ouvrir : " + ui().creditsLink));
  ASSERT_EQ(ui().creditsLink.rfind("https://", 0), 0u) << "the credits link is a web link";

  std::vector<std::string> opened;
  ui().urlOpener = [&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // Covers other schemes, text shaped like a command-line option, and https links broken by a
  // space or a line break.
  for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", "https://a b", "https://a\nb", ""})
    ui().OpenURL(bad);
  EXPECT_TRUE(opened.empty());
  // The query characters, the semicolon among them, must reach the opener exactly as given,
  // neither cut nor escaped.
  ui().OpenURL("https://zaz.invalid/a?b=c;d");
  EXPECT_EQ(opened, std::vector<std::string>{"https://zaz.invalid/a?b=c;d"});
}

// Every control of the panel has its name for `press`, and each one clicks.
TEST_F(OptionsPanel, EveryControlIsPressableByNameAndClicks) {
  // Walks the panel from the menu, then again from a paused game. Sound and music are pressed
  // twice and Zaz is switched off and on, so all three must end as they began: on. The closing
  // QuitButton explains the rest of the dump: time scale 1, not paused, on the menu.
  const std::string dump =
      Run("press OptionsButton\nwait 0.7\npress SoundButton\npress SoundButton\npress MusicButton\npress MusicButton\n"
          "press ZazOffButton\nwait 0.6\npress ZazOnButton\npress CreditsButton\npress CreditsLink\npress CreditsBack\n"
          "press OptionsClose\nwait 0.7\ncall GameManager.PlayGame\nwait 1.5\npress PauseButton\n"
          "press PauseSettingsButton\npress OptionsClose\npress ContinueButton\npress PauseButton\npress QuitButton\n"
          "wait 1\ndump\n");
  const nlohmann::json d = nlohmann::json::parse(dump);
  EXPECT_EQ(d["UIManager"]["SoundButton"], "on");
  EXPECT_EQ(d["UIManager"]["MusicButton"], "on");
  EXPECT_EQ(d["UIManager"]["timeScale"], 1.0);
  EXPECT_EQ(d["UIManager"]["gamePaused"], false);
  EXPECT_EQ(d["UIManager"]["onMenu"], true);
  EXPECT_EQ(d["GameManager"]["GD"]["ZazOn"], true);
  EXPECT_TRUE(scene().log.Contains("lien a ouvrir : "));

  // A click is heard with each press (the sound switch on).
  Run("press OptionsButton\nwait 0.7");
  // The earlier presses clicked too, so only growth from this count shows that the credits button
  // made a sound of its own.
  const size_t before = zaz().soundSource->oneShots().size();
  Run("press CreditsButton");
  ASSERT_GT(zaz().soundSource->oneShots().size(), before);
  EXPECT_EQ(zaz().soundSource->oneShots().back().clip->name.rfind("button_click", 0), 0u);
}

// The credits page shows the data file's makers and libraries, and the file
// names every library the program itself links (beyond the C and C++ runtime).
TEST_F(OptionsPanel, TheCreditsNameEveryLinkedLibraryAndThePageShowsThemFromTheFile) {
  std::ifstream in(std::string(ZAZ_SOURCE_DIR) + "/data/credits.json");
  const nlohmann::json credits = nlohmann::json::parse(in);
  std::vector<std::string> shown;
  // Gathers the text of the page's direct children only; a name nested deeper would count as not
  // shown. The match is on the whole string.
  for (Transform* t : ui().CreditsMenu->children())
    if (const Text* text = t->gameObject().GetComponent<Text>()) shown.push_back(text->text);
  auto isShown = [&](const std::string& s) { return std::find(shown.begin(), shown.end(), s) != shown.end(); };
  ASSERT_FALSE(credits["makers"].empty());
  for (const auto& maker : credits["makers"]) EXPECT_TRUE(isShown(maker["name"].get<std::string>())) << maker;
  std::vector<std::string> links;
  for (const auto& library : credits["libraries"]) {
    EXPECT_TRUE(isShown(library["name"].get<std::string>())) << library;
    EXPECT_TRUE(isShown(library["licence"].get<std::string>())) << library;
    // These are the beginnings of shared library names and are matched as prefixes further down,
    // so an entry need not carry the version suffix.
    for (const auto& l : library["links"]) links.push_back(l.get<std::string>());
  }
  for (const char* named : {"SDL2", "SDL2_image", "SDL2_ttf", "Police DejaVu Sans", "Voix française d'espeak-ng"})
    EXPECT_TRUE(isShown(named)) << named;

  std::string needed;
  // readelf -d lists the libraries the program asks the loader for directly, not those they pull
  // in themselves. Its errors are dropped, so if it cannot run the text stays empty and the count
  // at the end fails the test.
  if (FILE* pipe = ::popen(("readelf -d " + std::string(ZAZ_BINARY) + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) needed.append(buffer, n);
    ::pclose(pipe);
  }
  std::istringstream lines(needed);
  int libraries = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find("Shared library: [");
    if (open == std::string::npos) continue;
    // 17 is the length of "Shared library: [", so a line ending in "[libm.so.6]" yields
    // "libm.so.6".
    const std::string soname = line.substr(open + 17, line.find(']') - open - 17);
    // Counted before the runtimes are skipped: the total proves that readelf gave output, not that
    // there was a library to credit.
    ++libraries;
    bool runtime = false;
    // The C and C++ runtimes, and the sanitizers' in a sanitizer build: the
    // toolchain's, not libraries the game ships.
    for (const char* system : {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libpthread.so",
                               "libasan.so", "libubsan.so", "liblsan.so"})
      runtime = runtime || soname.rfind(system, 0) == 0;
    if (runtime) continue;
    bool credited = false;
    for (const std::string& l : links) credited = credited || soname.rfind(l, 0) == 0;
    EXPECT_TRUE(credited) << soname << " is linked but not in data/credits.json";
  }
  EXPECT_GT(libraries, 0) << "readelf read the program's libraries";
}

// Each switch outlives the process: changed with its button, the game quit,
// a new process reads it off the file and shows it on the button.
TEST(OptionsRestart, EverySwitchSurvivesARestart) {
  TempDir dir;
  const std::string script1 = (dir.path / "change.zaz").string(), script2 = (dir.path / "read.zaz").string();
  // The temporary stream closes at the end of the statement, so the script is fully written before
  // the program is started to read it.
  std::ofstream(script1) << "wait 1\npress OptionsButton\nwait 0.7\npress SoundButton\npress MusicButton\n"
                            "press ZazOffButton\nwait 0.6\ndump\n";
  std::ofstream(script2) << "wait 1\ndump\n";
  const std::string folder = (dir.path / "files").string();
  std::filesystem::create_directories(folder);
  // Runs the program to its end and returns the first output line that starts with a brace,
  // parsed. If there is none, or the program cannot start, the result is a null value, which the
  // is_object checks catch.
  auto run = [&](const std::string& script) {
    const std::string command =
        std::string(ZAZ_BINARY) + " headless --seed 1 --data-dir " + folder + " --script " + script + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] == '{') return nlohmann::json::parse(line);
    return nlohmann::json();
  };
  const nlohmann::json changed = run(script1);
  ASSERT_TRUE(changed.is_object());
  // Makes sure the first process really changed the switch; otherwise a failure in the second
  // could not be blamed on saving or loading.
  ASSERT_EQ(changed["UIManager"]["SoundButton"], "off");
  // This script only waits and dumps, so whatever it shows was read from the folder the first
  // process left behind.
  const nlohmann::json read = run(script2);
  ASSERT_TRUE(read.is_object());
  const nlohmann::json& ui = read["UIManager"];
  EXPECT_EQ(ui["SoundButton"], "off");
  EXPECT_EQ(ui["MusicButton"], "off");
  EXPECT_EQ(ui["ZazOffButton"]["scale"], 1.0);
  // 0.9 has no exact binary form, and a float widened to double differs from the double 0.9, hence
  // the tolerance; 1.0 is exact and can be compared directly.
  EXPECT_NEAR(ui["ZazOnButton"]["scale"].get<double>(), 0.9, 1e-6);
  Log quiet;
  const GameData file = LoadGameDataFile(SaveFilePath(folder + "/"), GameData{}, quiet);
  EXPECT_FALSE(file.soundOn);
  EXPECT_FALSE(file.musicOn);
  EXPECT_FALSE(file.ZazOn);
}

}  // namespace
}  // namespace zaz::testing
