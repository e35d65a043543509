// The options panel: one container, three pages under one title. The
// settings page holds the sound, music and commentator switches (each saved
// at once), the credits page a link, and the pause page stops a game where it
// stands (time scale 0, Zaz's line paused) until it continues or quits.
#include <algorithm>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {

void SetTitle(Text* title, const char* text) {
  if (title) title->text = text;
}

void SetActive(Transform* page, bool active) {
  if (page) page->gameObject().SetActive(active);
}

// Only web links leave the game: a link from the data that named a file, a
// program or an option of the opener would be handed on as it stands.
bool IsWebLink(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.size() > 2000) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

GameManager* UIManager::Game() const { return gameManager ? gameManager : GameManager::instance; }

ZazVoiceController* UIManager::Voice() const { return ZAZ ? ZAZ : ZazVoiceController::instance; }

bool UIManager::Active(const Transform* page) const { return page && page->gameObject().activeInHierarchy(); }

void UIManager::ChangeSoundState(bool change) {
  GameManager* gm = Game();
  if (!gm) return;
  if (change) {
    gm->recorder.Note(scene(), replay::InputKind::SoundToggle);
    gm->GD.soundOn = !gm->GD.soundOn;
    gm->SaveGameData();
  }
  if (SoundButton && SoundButtonSprite.size() >= 2) SoundButton->sprite = SoundButtonSprite[gm->GD.soundOn ? 0 : 1];
  if (SoundButton) SoundButton->color = gm->GD.soundOn ? Color::white() : SwitchIdleColor;
}

void UIManager::ChangeMusicstate(bool change) {
  GameManager* gm = Game();
  if (!gm) return;
  if (change) {
    gm->recorder.Note(scene(), replay::InputKind::MusicToggle);
    gm->GD.musicOn = !gm->GD.musicOn;
    gm->SaveGameData();
  }
  if (MusicButton && MusicButtonSprite.size() >= 2) MusicButton->sprite = MusicButtonSprite[gm->GD.musicOn ? 0 : 1];
  if (MusicButton) MusicButton->color = gm->GD.musicOn ? Color::white() : SwitchIdleColor;
  ZazVoiceController* zaz = Voice();
  if (!zaz) return;
  if (gm->GD.musicOn) {
    // The settings page reached from the pause page stands over a paused
    // game too: its music is the game's, not the menu's.
    AudioSource* music = (Active(PauseMenu) || gamePaused_) ? zaz->GameSource : zaz->MenuSource;
    if (music) music->Play();
    return;
  }
  for (AudioSource* music : {zaz->MenuSource, zaz->IntroSource, zaz->GameSource})
    if (music) music->Stop();
}

// The chosen button stands full size and in its colour with a tick, the
// other smaller, fainter and grey: the choice reads at a glance. While the
// game is paused a tween would stand still until it continues, leaving the
// switch showing the old choice and its other button dead: the look is then
// set at once.
void UIManager::SetZazButtonLook(Image* button, bool chosen) {
  const float scale = chosen ? 1.0f : 0.9f;
  Color fill = chosen ? (button == ZazOnButton ? ZazOnColor : ZazOffColor) : SwitchIdleColor;
  fill.a = chosen ? 1.0f : 0.7f;
  if (Text* caption = button->gameObject().GetComponentInChildren<Text>()) {
    static const std::string kTick = "✓ ";
    const bool ticked = caption->text.rfind(kTick, 0) == 0;
    if (chosen && !ticked) caption->text = kTick + caption->text;
    if (!chosen && ticked) caption->text.erase(0, kTick.size());
  }
  if (scene().time.timeScale == 0) {
    tween::Kill(button->transform());
    tween::Kill(scene(), button);
    button->transform().localScale = {scale, scale, scale};
    button->color = fill;
    return;
  }
  tween::DOScale(button->transform(), scale, 0.5f);
  tween::DOColor(*button, fill, 0.5f);
}

void UIManager::SetZAZState(bool state) { ChooseZaz(state, Active(SettingsMenu)); }

void UIManager::ChooseZaz(bool state, bool fromPage) {
  Image* chosen = state ? ZazOnButton : ZazOffButton;
  Image* other = state ? ZazOffButton : ZazOnButton;
  if (!chosen || !other) return;
  if (chosen->transform().localScale.x != 0.9f) return;  // already selected
  SetZazButtonLook(other, false);
  SetZazButtonLook(chosen, true);
  // The load brings the buttons in line with the settings page closed:
  // nothing is said and nothing saved then.
  if (!fromPage) return;
  GameManager* gm = Game();
  ZazVoiceController* zaz = Voice();
  if (!gm) return;
  gm->recorder.Note(scene(), state ? replay::InputKind::ZazOn : replay::InputKind::ZazOff);
  if (state) {
    gm->GD.ZazOn = true;
    if (zaz) zaz->Speak(nullptr, nullptr, "", ZazOnSound.clip);
  } else {
    // Said while he is still on, so he says it.
    if (zaz) zaz->Speak(nullptr, nullptr, "", ZazOffSOund.clip);
    gm->GD.ZazOn = false;
  }
  gm->SaveGameData();
}

void UIManager::OpenSettingsMenu() {
  SetTitle(ZazMenuTitle, "OPTIONS");
  SetActive(SettingsMenu, true);
  SetActive(PauseMenu, false);
}

void UIManager::OpenCredits() {
  SetTitle(ZazMenuTitle, "CRÉDITS");
  SetActive(SettingsMenu, false);
  SetActive(CreditsMenu, true);
}

void UIManager::CloseCredits() {
  SetTitle(ZazMenuTitle, "OPTIONS");
  SetActive(SettingsMenu, true);
  SetActive(CreditsMenu, false);
}

void UIManager::OpenPausesMenu() {
  GameManager* gm = Game();
  if (gm) gm->recorder.Note(scene(), replay::InputKind::Pause);
  ZazVoiceController* zaz = Voice();
  if (gm && gm->GD.musicOn && zaz && zaz->GameSource) zaz->GameSource->volume = zaz->PausedVolume;
  SetTitle(ZazMenuTitle, "PAUSE");
  SetActive(SettingsMenu, false);
  SetActive(CreditsMenu, false);  // a page left open would show through
  SetActive(PauseMenu, true);
  if (Transform* container = OptionsContainer()) {
    tween::Kill(*container);  // a slide under way would carry it off again
    container->localPosition = {container->localPosition.x, 0, 0};
    panels.Open(container);
    panels.Settle(container);
  }
  if (MaskTransform) MaskTransform->localScale = {1, 1, 1};
  if (zaz && zaz->ZazAudioSource && zaz->ZazAudioSource->isPlaying()) {
    pausedWhileVL = true;
    zaz->ZazAudioSource->Pause();
  }
  scene().time.timeScale = 0;
  gamePaused_ = true;
}

void UIManager::OnClickContinueGame() {
  if (GameManager* gm = Game()) gm->recorder.Note(scene(), replay::InputKind::Continue);
  if (Transform* container = OptionsContainer()) {
    auto* rect = GameOverTransform ? GameOverTransform->gameObject().GetComponent<RectTransform>() : nullptr;
    const float h = rect ? rect->rectSize().y : static_cast<float>(ScreenHeight);
    container->localPosition = {container->localPosition.x, h, 0};
    panels.Close(container);
  }
  ZazVoiceController* zaz = Voice();
  if (pausedWhileVL) {
    pausedWhileVL = false;
    if (zaz && zaz->ZazAudioSource) zaz->ZazAudioSource->UnPause();
  }
  if (MaskTransform) MaskTransform->localScale = {0, 0, 0};
  scene().time.timeScale = 1;
  gamePaused_ = false;
  GameManager* gm = Game();
  if (gm && gm->GD.musicOn && zaz && zaz->GameSource) tween::DOFade(*zaz->GameSource, zaz->inGameVolume, 0.5f);
}

void UIManager::QuitToMenu() {
  GameManager* gm = Game();
  if (gm) gm->isGamePlaying = false;
  scene().time.timeScale = 1;
  gamePaused_ = false;
  if (gm) gm->GameOver(true);
  ReturnToMenu(0);
}

// QuitToMenu alone would leave the pause page over the menu and the paused
// line waiting, to be resumed by the next game's first pause.
void UIManager::QuitFromPause() {
  QuitToMenu();
  if (Transform* container = OptionsContainer()) {
    container->localPosition = {container->localPosition.x, static_cast<float>(ScreenHeight), 0};
    panels.Close(container);
  }
  if (MaskTransform) MaskTransform->localScale = {0, 0, 1};
  ZazVoiceController* zaz = Voice();
  if (zaz && zaz->ZazAudioSource && zaz->ZazAudioSource->isPaused()) zaz->ZazAudioSource->Stop();
  pausedWhileVL = false;
}

void UIManager::OpenURL(const std::string& url) {
  if (!IsWebLink(url)) {
    scene().log.Write("lien refusé (http ou https seulement) : " + url.substr(0, 200));
    return;
  }
  if (!urlOpener) {
    scene().log.Write("lien a ouvrir : " + url);
    return;
  }
  if (!urlOpener(url)) scene().log.Write("le lien n'a pas pu etre ouvert : " + url);
}

void UIManager::PlayRandomButtonSound() {
  ZazVoiceController* zaz = Voice();
  if (!zaz || ButtonSound.empty()) return;
  const int i = scene().random.Range(0, static_cast<int>(ButtonSound.size()));
  zaz->PlaySound(ButtonSound[static_cast<size_t>(i)]);
}

// Controls and keys ------------------------------------------------------------

void UIManager::OpenOptionsFromMenu() {
  Transform* container = OptionsContainer();
  if (!container || !onMenu) return;
  OpenSettingsMenu();
  ShowMenuFromTop(container);
}

void UIManager::CloseSettings() {
  if (gamePaused_) {
    OpenPausesMenu();
    return;
  }
  if (Transform* container = OptionsContainer()) HideMenuFromTop(container);
}

bool UIManager::CanPause() const {
  if (gamePaused_) return false;
  const GameManager* gm = Game();
  return (gm && gm->isGamePlaying) || playingTuto;
}

void UIManager::OnBackKey() {
  // During a watch the panels on screen are the watched game's: back is
  // back to the menu.
  if (watching()) return StopWatching();
  if (panels.Back()) return;
  if (CanPause()) OpenPausesMenu();
}

void UIManager::OnPauseKey() {
  if (watching()) return;  // a pause the record does not hold would change the game
  if (gamePaused_)
    OnClickContinueGame();
  else if (CanPause())
    OpenPausesMenu();
}

void UIManager::OnFocusLost() {
  if (watching()) return;
  if (CanPause()) OpenPausesMenu();
}

void UIManager::EndGameForExit() {
  GameManager* gm = Game();
  if (!gm || playingTuto || !tileManager || !tileManager->HasBoard()) return;
  scene().log.Write("fermeture en pleine partie : la partie est terminée et sauvegardée");
  QuitFromPause();
  // A menu still on its way back takes no return: the game is reset here.
  if (tileManager->HasBoard()) gm->ResetGame();
}

}  // namespace zaz
