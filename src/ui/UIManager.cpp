// The menu flow: start-up arrival, the idle loop, the play request and its
// leaving animation, the return from a game, and the panels that slide down
// from the top. The HUD half lives in UIManagerHud.cpp.
#include "ui/UIManager.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "skins/SKinManager.h"

namespace zaz {

thread_local UIManager* UIManager::instance = nullptr;

namespace {
Transform* Prompt(RectTransform* zaz) { return zaz ? zaz->transform().GetChild(0) : nullptr; }
}  // namespace

void UIManager::Awake() { instanceClaim_.Take(instance, this); }

void UIManager::OnDestroy() {
  scene().beforeStep = nullptr;
  instanceClaim_.Release(instance, this);
}

Transform* UIManager::OptionsContainer() const {
  Transform* page = SettingsMenu ? SettingsMenu->parent() : nullptr;
  return page ? page->parent() : nullptr;
}

void UIManager::Start() {
  gameManager = GameManager::instance;
  tileManager = TileManager::Instance;
  ZAZ = ZazVoiceController::instance;
  gameAlgo = GameAlgorithm::instance;
  if (Menu_ZAZ) {
    ZazBasePos = Menu_ZAZ->transform().localPosition;
    ZazMenuPos = {ZazBasePos.x - 950, ZazBasePos.y - 200, 0};
  }
  tutoRunner_ = &gameObject().AddComponent<TutorialRunner>();
  arriving_ = true;
  RefreshMenuTexts();
  StartRoutine(ZazArrives(0.2f));
  StartRoutine(BlockArrives());
  SetUI();
  RegisterPanels();
  // A watched game's inputs go in before each step, as a replay's do.
  scene().beforeStep = [this] {
    if (watch_) WatchStep();
  };
}

// The back step of each panel: the options panel a page back (credits to
// settings, settings away or back to the pause page, the pause page on with
// the game), the shop and the leaderboard away, the game-over panel as its
// MENU button, the loading panel given up.
void UIManager::RegisterPanels() {
  panels.Register(OptionsContainer(), [this] {
    if (Active(CreditsMenu))
      CloseCredits();
    else if (Active(SettingsMenu))
      CloseSettings();
    else if (gamePaused_)
      OnClickContinueGame();
    else
      HideMenuFromTop(OptionsContainer());
  });
  if (SKinManager* shop = SKinManager::instance; shop && shop->skinMenu)
    panels.Register(&shop->skinMenu->transform(), [shop] { shop->ShowSKinMenu(false); });
  if (gameManager) {
    GameManager* game = gameManager;
    panels.Register(gameManager->leaderboardMenu, [game] { game->HideLeaderboard(); });
    panels.Register(LoadingMask, [game] { game->CloseLoadingScreen(true); });
  }
  panels.Register(GameOverTransform, [this] {
    if (TakePanelPress(GameOverTransform)) ReturnToMenu(0);
  });
  // The watch's bar lies under the watched game's own panels, whose presses
  // are the record's: its RETOUR takes the player's press whatever stands
  // over it, for as long as the watch lasts.
  panels.Register(WatchBar, [this] { StopWatching(); });
  if (WatchBackButton) WatchBackButton->acceptsPress = [this] { return watching(); };
  RefreshWatchButtons();
}

// The menu shows the saved purse and best score as they are now (a second
// chance paid from the purse, a record, a shop purchase all change them).
void UIManager::RefreshMenuTexts() {
  if (!gameManager) return;
  if (MenuBestScoreText) MenuBestScoreText->text = "MEILLEUR SCORE : " + std::to_string(gameManager->GD.BestScore);
  if (gameManager->MainMoneyText)
    gameManager->MainMoneyText->text = "VOUS AVEZ : " + std::to_string(gameManager->GD.MoneyCount);
}

// Zaz drops in and tilts over `duration`, then settles back a little.
Routine UIManager::ZazArrives(float duration) {
  if (!Menu_ZAZ) co_return;
  Transform& zaz = Menu_ZAZ->transform();
  tween::DOLocalMove(zaz, ZazMenuPos, duration);
  co_await tween::DOLocalRotate(zaz, {0, 0, -5}, duration);
  const Vector3 p = zaz.localPosition;
  tween::DOLocalMove(zaz, {p.x + 20, p.y + 10, 0}, 0.2f);
  tween::DOLocalRotate(zaz, {0, 0, 0}, 0.2f).SetEase(tween::Ease::OutSine);
}

// The block of buttons comes up past its place and back; its last tween
// makes the menu Idle.
Routine UIManager::BlockArrives() {
  if (Menu_MovingObj) {
    co_await tween::DOAnchorPos(*Menu_MovingObj, {0, -817}, 0.2f).SetEase(tween::Ease::OutSine);
    co_await tween::DOAnchorPos(*Menu_MovingObj, {0, -717}, 0.2f).SetEase(tween::Ease::OutSine);
  }
  EnterIdle();
}

// The last tween of an arrival. A panel opened meanwhile (the game-over
// panel of a game that ended late, say) keeps the menu from taking taps.
void UIManager::EnterIdle() {
  arriving_ = false;
  RefreshMenuTexts();
  justClicked = false;
  if (!panels.Empty()) return;
  // Nor does a game started while the menu was still coming in (a script's
  // PlayGame): the menu under it must not take taps.
  if (tileManager && tileManager->HasBoard()) return;
  onMenu = true;
  DoPlaySequence();
}

void UIManager::SetUI() {
  const int w = static_cast<int>(scene().screenWidth);
  const int h = static_cast<int>(scene().screenHeight);
  ScreenWidth = w >= 1080 ? w : 1150;
  ScreenHeight = h >= 1920 ? h : 2000;
  const float sw = static_cast<float>(ScreenWidth), sh = static_cast<float>(ScreenHeight);
  if (SKinManager* skins = SKinManager::instance; skins && skins->skinMenu)
    skins->skinMenu->transform().localPosition = {sw, 0, 0};
  if (GameOverTransform) GameOverTransform->localPosition = {0, sh, 0};
  if (gameManager && gameManager->leaderboardMenu) gameManager->leaderboardMenu->localPosition = {0, sh, 0};
  if (Transform* options = OptionsContainer()) options->localPosition = {0, sh, 0};
}

void UIManager::DoPlaySequence() {
  if (!Menu_ZAZ) return;
  tween::DOShakePosition(Menu_ZAZ->transform(), 10, Vector3{2, 5, 1}, 2, 90, false, false).SetLoops(-1);
  Transform* prompt = Prompt(Menu_ZAZ);
  if (!prompt) return;
  TapToPlaySequence.Kill();
  prompt->localScale = {1, 1, 0};
  TapToPlaySequence = tween::NewSequence(scene(), prompt, prompt->gameObject().handle());
  TapToPlaySequence.Append(tween::DOScale(*prompt, 0.0f, 0.01f).SetDelay(0.5f));
  TapToPlaySequence.Append(tween::DOScale(*prompt, 1.0f, 0.01f).SetDelay(0.5f));
  TapToPlaySequence.SetLoops(-1, tween::LoopType::Restart);
}

void UIManager::OnClickPlay() {
  if (!onMenu || justClicked) return;
  onMenu = false;
  justClicked = true;
  if (tileManager && tileManager->HasBoard()) {
    // A board left standing (a game started behind the menu): refuse this
    // request but keep the menu alive for the next one.
    onMenu = true;
    justClicked = false;
    scene().log.Write("menu : une partie est encore en place, demande de jeu ignoree");
    return;
  }
  // A returning player's game is recorded from here; the tutorial's is not.
  if (gameManager && gameManager->GD.AlreadyPlayed)
    gameManager->recorder.Begin(scene(), gameManager->GD, gameManager->firstGame, gameManager->actualRespawnMoenyIndex);
  if (ZAZ) ZAZ->SetZazMoveSound(true);
  if (Menu_ZAZ) tween::Kill(Menu_ZAZ->transform());  // ends the idle shake
  StartRoutine(ZazLeaves());
  StartRoutine(BlockLeaves());
}

// Zaz crouches, then flies off back towards where he was laid out.
Routine UIManager::ZazLeaves() {
  if (!Menu_ZAZ) co_return;
  Transform& zaz = Menu_ZAZ->transform();
  const Vector3 p = zaz.localPosition;
  tween::DOLocalMove(zaz, {p.x - 20, p.y - 10, 0}, 0.2f);
  co_await tween::DOLocalRotate(zaz, {0, 0, -5}, 0.2f).SetEase(tween::Ease::OutSine);
  const Vector3 q = zaz.localPosition;
  tween::DOLocalMove(zaz, {q.x + 950, q.y + 200, 0}, 0.2f);
  tween::DOLocalRotate(zaz, {0, 0, 15}, 0.2f);
}

// The block dips and leaps away; then the play step.
Routine UIManager::BlockLeaves() {
  if (Menu_MovingObj) {
    Transform& block = Menu_MovingObj->transform();
    co_await tween::DOMoveY(block, block.position().y - 100, 0.2f).SetEase(tween::Ease::OutSine);
    co_await tween::DOMoveY(block, block.position().y + 300, 0.2f).SetEase(tween::Ease::OutSine);
  }
  PlayStep();
}

void UIManager::PlayStep() {
  const bool returning = gameManager && gameManager->GD.AlreadyPlayed;
  if (returning) {
    if (RespawnAdButton) {
      RespawnAdButton->interactable = true;
      if (Image* image = RespawnAdButton->gameObject().GetComponentInChildren<Image>()) image->color = Color::white();
      // With no advertising service the button could only ever end in an error.
      const bool service = AdsManager::instance && AdsManager::instance->HasService();
      RespawnAdButton->gameObject().SetActive(service);
    }
    if (IntroZaz && IntroZaz->transform().parent()) IntroZaz->transform().parent()->gameObject().SetActive(false);
    ShowArrow(true);
    ShowScore(true);
  }
  FadeMenuMusic(!returning);
  if (!returning) {
    // Nothing slides into the intro to end the request's sliding sound (a
    // returning player's Zaz ends it as he arrives): it ends with the menu.
    if (ZAZ) ZAZ->StopZazMoveSound();
    // The intro comes up over the music's fade, not after it.
    StartIntroAnimation();
  }
  if (MainMenu) MainMenu->gameObject().SetActive(false);
  TapToPlaySequence.Kill();
  justClicked = false;
}

// The menu (or, early on, the intro) music makes way: down to 0.1 for a
// returning player, whose game music comes with Zaz's "Play" line; faded out
// and stopped as the intro begins, even with music off.
void UIManager::FadeMenuMusic(bool firstGame) {
  if (!ZAZ || !gameManager) return;
  AudioSource* source = (ZAZ->MenuSource && ZAZ->MenuSource->isPlaying()) ? ZAZ->MenuSource : ZAZ->IntroSource;
  if (!firstGame) {
    if (!gameManager->GD.musicOn) return;
    if (source) tween::DOFade(*source, 0.1f, 0.5f);
    if (ZAZ->soundSource) ZAZ->soundSource->PlayOneShot(ZAZ->GlitchSound);
    return;
  }
  if (!source) return;
  // The fade goes with the source's object, so the source outlives it.
  tween::DOFade(*source, 0.0f, 0.5f).OnComplete(*this, [source] { source->Stop(); });
}

void UIManager::ReturnToMenu(float time) {
  // A second press while the menu is already on its way back would reset the
  // finished game twice (its statistics counted twice).
  if (arriving_) return;
  if (gameManager && gameManager->recorder.recording()) gameManager->FinishRecord();
  // Back to the menu mid-tutorial (the pause page's quit): it starts over
  // at the next play request.
  QuitTutorial();
  arriving_ = true;
  if (MainMenu) MainMenu->gameObject().SetActive(true);
  HideMenuFromTop(GameOverTransform);
  if (gameManager) gameManager->ResetGame();
  RefreshMenuTexts();
  const float d = time + 0.2f;
  if (Menu_ZAZ) {
    tween::Kill(Menu_ZAZ->transform());
    Menu_ZAZ->transform().localPosition = ZazBasePos;
  }
  StartRoutine(ZazArrives(d));
  StartRoutine(BlockReturns(d));
}

// The block comes down past its place over the first half and back up.
Routine UIManager::BlockReturns(float firstHalf) {
  if (Menu_MovingObj) {
    Transform& block = Menu_MovingObj->transform();
    co_await tween::DOMoveY(block, block.position().y - 300, firstHalf).SetEase(tween::Ease::OutSine);
    co_await tween::DOMoveY(block, block.position().y + 100, 0.2f).SetEase(tween::Ease::OutSine);
  }
  EnterIdle();
}

bool UIManager::MenuMayIdle() const {
  return MainMenu && MainMenu->gameObject().activeInHierarchy() && !arriving_ && !justClicked && panels.Empty();
}

// A slide replaces the panel's previous one (killing its tween ends that
// routine), so an earlier slide's end never runs after a newer one started.
Routine UIManager::SlidePanel(Transform* Menu, float y, bool hiding) {
  co_await tween::DOLocalMoveY(*Menu, y, 0.6f).SetEase(tween::Ease::InOutQuad);
  if (!hiding) panels.Settle(Menu);
  // Only a menu that is otherwise idle takes taps again: not one still
  // arriving, leaving, or under another panel.
  if (hiding && MenuMayIdle()) {
    onMenu = true;
    if (!TapToPlaySequence.IsActive()) DoPlaySequence();
  }
  if (ZAZ) ZAZ->StopZazMoveSound();
}

void UIManager::ShowMenuFromTop(Transform* Menu) {
  if (!Menu) return;
  if (ZAZ) ZAZ->SetZazMoveSound(false);
  if (Menu == GameOverTransform || (gameManager && Menu == gameManager->leaderboardMenu)) RefreshWatchButtons();
  panels.Open(Menu);  // a new opening takes a press again
  tween::Kill(*Menu);
  StartRoutine(SlidePanel(Menu, 0, false));
  if (MaskTransform) MaskTransform->localScale = {1, 1, 1};
  onMenu = false;
}

void UIManager::HideMenuFromTop(Transform* Menu) {
  if (!Menu) return;
  if (ZAZ) ZAZ->SetZazMoveSound(false);
  panels.Close(Menu);
  tween::Kill(*Menu);
  StartRoutine(SlidePanel(Menu, static_cast<float>(ScreenHeight), true));
  if (MaskTransform) MaskTransform->localScale = {0, 0, 1};
}

bool UIManager::TakePanelPress(const Transform* panel) {
  if (!panels.TakeOnePress(panel)) {
    scene().log.Write("menu : appui sur un panneau déjà servi ou qui s'en va, ignoré");
    return false;
  }
  return true;
}

void UIManager::MenuAnimation_Open(Transform* obj) {
  if (!obj) return;
  tween::DOScale(*obj, 1.0f, 0.2f);
  if (MaskTransform) MaskTransform->localScale = {1, 1, 1};
}

void UIManager::MenuAnimation_Close(Transform* obj) {
  if (!obj) return;
  tween::DOScale(*obj, 0.0f, 0.2f);
  if (MaskTransform) MaskTransform->localScale = {0, 0, 1};
}

}  // namespace zaz
