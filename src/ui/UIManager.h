#pragma once
// Menus and HUD: the main menu with Zaz's figure and its blinking prompt, the
// play and return animations, the panels that slide down from the top, the
// in-game HUD (arrow pad, score panel, shield icons, error message) and the
// way into the intro.
//
// The menu moves through five states, carried by onMenu, justClicked and
// MainMenu's visibility:
//   Arriving  (shown, onMenu false, justClicked false)  start-up, ReturnToMenu
//   Idle      (shown, true,  false)                       end of an arrival
//   Panel     (shown, false, false)                       ShowMenuFromTop ...
//   Leaving   (shown, false, true)                        a play request
//   In game   (hidden, false, false)                      the play step
// A play request is taken only in Idle.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commentator/Sound.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "tween/Tween.h"
#include "ui/PanelStack.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;
class TileManager;
class ZazVoiceController;
class GameAlgorithm;

/// Owns the tutorial's routines, apart from the menus' own, so that a quit
/// mid-tutorial stops them all at once and nothing else.
class TutorialRunner : public Component {};

class UIManager : public Component {
 public:
  /// Its names for the headless scripts (UIManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local UIManager* instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Fetched from their instances at the first update.
  GameManager* gameManager = nullptr;
  TileManager* tileManager = nullptr;
  ZazVoiceController* ZAZ = nullptr;
  GameAlgorithm* gameAlgo = nullptr;

  // Everything from here to TapToPlaySequence comes from the scene.
  std::vector<Image*> ShieldUIObject;  ///< the three shield icons
  Color NoShieldCOlor{1, 1, 1, 0.15f};
  Text* BestScoreText = nullptr;
  Text* ErrorText = nullptr;  ///< its parent is the message's frame
  Text* GamerOverTitle = nullptr;
  Transform* GameOverTransform = nullptr;
  Transform* MaskTransform = nullptr;  ///< scale (1, 1, 1) shows it, (0, 0, 1) hides it
  Transform* arrowMenu = nullptr;
  Transform* scoreMenu = nullptr;
  Transform* LoadingMask = nullptr;
  Transform* MainMenu = nullptr;
  Button* RespawnAdButton = nullptr;
  bool onMenu = false;
  bool pausedWhileVL = false;
  bool playingTuto = false;
  bool justClicked = false;
  /// Pages of the options panel; their parent's parent is what slides.
  Transform* SettingsMenu = nullptr;
  Transform* PauseMenu = nullptr;
  Transform* CreditsMenu = nullptr;
  RectTransform* Menu_MovingObj = nullptr;
  RectTransform* Menu_ZAZ = nullptr;  ///< its first child is the tap-to-play prompt
  Image* ZazOnButton = nullptr;
  Image* ZazOffButton = nullptr;
  Image* SoundButton = nullptr;
  Image* MusicButton = nullptr;
  std::vector<SpritePtr> SoundButtonSprite;  ///< 0 on, 1 off
  std::vector<SpritePtr> MusicButtonSprite;
  /// scene: the commentator buttons' fill when chosen, and the grey both take
  /// when not (also the tint of a sound or music switch that is off).
  Color ZazOnColor{0.35f, 0.95f, 1.0f, 1};
  Color ZazOffColor{1.0f, 0.45f, 0.6f, 1};
  Color SwitchIdleColor{0.42f, 0.44f, 0.52f, 1};
  Text* ZazMenuTitle = nullptr;
  Sound ZazOnSound;
  Sound ZazOffSOund;
  Image* IntroMask = nullptr;
  Image* IntroZazFace = nullptr;
  Image* Intro2ZazFace = nullptr;
  RectTransform* IntroZaz = nullptr;  ///< its parent is the intro layer
  RectTransform* introCanvas = nullptr;
  RectTransform* IntroZaz2 = nullptr;
  tween::Sequence TapToPlaySequence;
  std::vector<Sound> ButtonSound;

  int ScreenWidth = 1080;
  int ScreenHeight = 1920;
  Vector3 ZazBasePos;
  Vector3 ZazMenuPos;

  // Menu flow.
  void SetUI();
  void DoPlaySequence();
  void OnClickPlay();
  void ReturnToMenu(float time);
  void ShowMenuFromTop(Transform* Menu);
  void HideMenuFromTop(Transform* Menu);
  /// A press on a button of a panel slid in from the top: true for the first
  /// press of each opening, false for any other and once the panel has begun
  /// to leave (a second tap, or a tap on its other button, would act twice).
  bool TakePanelPress(const Transform* panel);
  /// Every panel over the menu or the game, the top one last.
  PanelStack panels;
  /// Each panel with its back step, once the scene is wired (UIManager::Start).
  void RegisterPanels();
  void MenuAnimation_Open(Transform* obj);
  void MenuAnimation_Close(Transform* obj);

  // HUD.
  void ShowArrow(bool State);
  void ShowScore(bool State);
  void SetShieldUI(int index, bool Show);
  void ErrorMessage(const std::string& text, Text* textObj);

  // Intro and tutorial (the first plays on a device, until one is finished;
  // IntroAnimation.cpp). The routines run on the tutorial's own runner, so a
  // quit stops them and nothing else of the menus.
  Routine IntroAnimation();
  Routine IntroAnimation2();
  Routine IntroAnimation3();
  Routine RetryLaser();
  /// Start the routine of the same name on the tutorial's runner.
  void StartIntroAnimation();
  void StartIntroAnimation2();
  void StartIntroAnimation3();
  void StartRetryLaser();
  /// The practice counter after a counted move: "n/5" and a pulse.
  void ShowTutoCount(int count);
  /// The pause page's quit during the tutorial: everything the tutorial
  /// started is stopped and put back, so the next play request starts it over.
  void QuitTutorial();
  /// The "PASSER" control, after its confirmation: ends the tutorial the way
  /// the conclusion does.
  void SkipTutorial();
  /// "", "Introduction", "Practice", "LaserWarning", "Retry" or "Conclusion".
  std::string tutoPhase;
  /// Scene: the counter's text (in IntroZaz2's second child) and the skip
  /// control with its text.
  Text* TutoCounterText = nullptr;
  Button* SkipButton = nullptr;
  Text* SkipText = nullptr;
  bool skipAsked = false;  ///< the first tap on "PASSER" was taken

  // Options panel: settings, pause and credits (UIManagerOptions.cpp).
  void ChangeSoundState(bool change);
  void ChangeMusicstate(bool change);
  void SetZAZState(bool state);
  /// Zaz on or off; from the settings page he says so and the choice is saved.
  void ChooseZaz(bool state, bool fromPage);
  void OpenSettingsMenu();
  void OpenCredits();
  void CloseCredits();
  void OpenPausesMenu();
  void OnClickContinueGame();
  void QuitToMenu();
  void OpenURL(const std::string& url);
  void PlayRandomButtonSound();
  /// Its names for the headless scripts (UIManagerOptionsScript.cpp).
  static void RegisterOptionsScript(script::Registry& registry);

  /// Scene: the link on the credits page.
  std::string creditsLink;
  /// The platform's way of opening a link in the browser; empty (headless):
  /// the link is only logged.
  std::function<bool(const std::string&)> urlOpener;
  /// The menu's options button: the settings page, slid in from the top.
  void OpenOptionsFromMenu();
  /// The settings page's close control: back to the pause page during a
  /// paused game, otherwise the panel slides away.
  void CloseSettings();
  /// The pause page's quit control: QuitToMenu, then the panel leaves with
  /// the line it paused.
  void QuitFromPause();
  /// The back key (Escape, a phone's back, a gamepad's B): one page back,
  /// continue from the pause page, pause during a game.
  void OnBackKey();
  /// A gamepad's Start: pauses a game, continues a paused one.
  void OnPauseKey();
  /// The window lost the focus or went to the background.
  void OnFocusLost();
  /// The HUD's pause control and the keys pause only a game (or the
  /// tutorial) under way, never the menu.
  bool CanPause() const;
  bool gamePaused() const { return gamePaused_; }
  /// The window is closing (or the system ends the app): a game under way
  /// ends as the pause page's quit ends it, so its coins and record are saved.
  void EndGameForExit();

  /// The menu's arrival (start-up or return) has not finished yet.
  bool arriving() const { return arriving_; }
  /// Scene: the HUD's column of score, best line and shields, kept to the
  /// side Zaz is not on so his figure never covers it.
  Transform* ScoreColumn = nullptr;
  void Update() override;
  /// Scene: the menu's best-score line, refreshed whenever the menu arrives.
  Text* MenuBestScoreText = nullptr;

  // Watching the best game (UIManagerWatch.cpp). The game-over panel's and
  // the leaderboard's "REVOIR MON RECORD" play best.zazreplay in this game:
  // back on the menu, the record's start is set and its inputs are fed at
  // their steps, the player's own taps and keys ignored; RETOUR, the back
  // key or the record's end bring the menu back as it was. Nothing of the
  // watched game is kept (GameManager::watchingBest).
  /// The watch button of `panel` (the game-over panel or the leaderboard),
  /// taken only while that panel is on top and settled, once per opening.
  void OnClickWatchBest(Transform* panel);
  /// RETOUR and the back key during a watch: it ends at the next step (once
  /// a game that has just been asked for has begun).
  void StopWatching();
  /// There is a best game this build can play (or the game on the game-over
  /// panel is about to become it), and no watch under way.
  bool CanWatchBest() const;
  /// A watch asked for or under way: the player's input is not the game's.
  bool watching() const { return watch_ != nullptr; }
  /// The watched game is playing (its record started).
  bool watchPlaying() const;
  /// How the last watch ended: the record's game played again as recorded
  /// (its final score the recorded one), or why not.
  std::string lastWatchVerdict;
  int lastWatchScore = -1;
  /// Scene: the veil and bar over a watched game (shown only then), its
  /// RETOUR button, and the panels' watch buttons.
  Transform* WatchBar = nullptr;
  Button* WatchBackButton = nullptr;
  std::vector<SceneObject*> WatchBestButtons;
  /// The options panel's container, the one that slides.
  Transform* OptionsContainer() const;

 private:
  InstanceClaim<UIManager> instanceClaim_;
  void RefreshMenuTexts();
  Routine ZazArrives(float duration);
  Routine BlockArrives();
  Routine ZazLeaves();
  Routine BlockLeaves();
  Routine BlockReturns(float firstHalf);
  void PlayStep();
  void FadeMenuMusic(bool firstGame);
  bool MenuMayIdle() const;
  void EnterIdle();
  Routine SlidePanel(Transform* Menu, float y, bool hiding);

  Routine TutorialConclusion(tween::Tween shake);
  Routine SkipToFirstGame();
  void SpawnTutorialLaser();
  void FinishTutorial();
  void PutSubtitleBack();
  void DropTutorialScore();
  std::optional<float> subtitleY_;  ///< the subtitle's own place, while the tutorial moves it
  Component* tutoRunner_ = nullptr;

  bool arriving_ = false;
  float columnSide_ = 0;  ///< where the score column was last sent: +1 right, -1 left
  // Options panel helpers (UIManagerOptions.cpp). The load runs before this
  // object's first update, so they find the controllers themselves.
  GameManager* Game() const;
  ZazVoiceController* Voice() const;
  bool Active(const Transform* page) const;
  void SetZazButtonLook(Image* button, bool chosen);
  bool gamePaused_ = false;

  struct Watch;
  std::shared_ptr<Watch> watch_;  ///< shared: the step that ends a watch holds it while it runs
  void WatchStep();
  bool BeginWatch(Watch& w);
  void LeaveWatchedGame(Watch& w);
  void EndWatch();
  void RefreshWatchButtons();
};

}  // namespace zaz
