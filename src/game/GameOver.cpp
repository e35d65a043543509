// The end of a game: the game-over panel with its second-chance offer, the
// second chance paid with coins, and the reset on the way back to the menu.
#include <algorithm>

#include "ads/AdsManager.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Saturating.h"
#include "game/GameManager.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {
int Price(const GameManager& gm) {
  if (gm.RespawnMoneyList.empty()) return 0;
  // The index is a field anyone can set: read inside the list whatever it holds.
  const int i = std::clamp(gm.actualRespawnMoenyIndex, 0, static_cast<int>(gm.RespawnMoneyList.size()) - 1);
  return gm.RespawnMoneyList[static_cast<size_t>(i)];
}
}  // namespace

void GameManager::GameOver(bool quit) {
  // 1-2. Price and affordability, shown on the label inside the retry button.
  const int p = Price(*this);
  if (RespawnMoneyText) {
    RespawnMoneyText->text = "Acheter : " + std::to_string(p);
    const bool affordable = CoinsTogether(gameMoney, GD.MoneyCount) >= p;
    Transform* labelParent = RespawnMoneyText->transform().parent();
    Button* button = RespawnMoneyText->gameObject().GetComponentInParent<Button>();
    Image* image = nullptr;
    if (labelParent)
      if (Transform* second = labelParent->GetChild(1)) image = second->gameObject().GetComponent<Image>();
    if (!affordable && RespawnMoneyText->color == canBuyColor) {
      RespawnMoneyText->color = CantBuyColor;
      if (button) button->interactable = false;
      if (image) image->color = {1, 1, 1, 0.7f};
    } else if (affordable && RespawnMoneyText->color == CantBuyColor) {
      RespawnMoneyText->color = canBuyColor;
      if (button) button->interactable = true;
      if (image) image->color = Color::white();
    }
  }
  // 3. Music.
  if (GD.musicOn && ZAZ && ZAZ->GameSource) tween::DOFade(*ZAZ->GameSource, ZAZ->PausedVolume, 0.5f);
  // 4-5. Flags and the director's routines.
  firstGame = true;
  inPlay_ = false;
  isLaserPlaying = false;
  isGamePlaying = false;
  if (gameAlgo) {
    gameAlgo->StopAllRoutines();
    gameAlgo->StopWaveRoutine();
  }
  // 6. The avatar goes off screen to the right.
  if (player) {
    tween::Kill(player->transform());
    player->transform().SetPosition({tileManager ? tileManager->MaxX : 20.0f, 0, 0});
    player->transform().localScale = {1, 1, 0};
  }
  // 7. Lasers go; coins, shields and bombs stay for a second chance.
  if (gameAlgo && gameAlgo->LaserParent) {
    const auto children = gameAlgo->LaserParent->children();
    for (Transform* child : children) {
      Laser* laser = child->gameObject().GetComponent<Laser>();
      if (!laser) continue;
      tween::Kill(*child);
      if (child->childCount() > 1) tween::Kill(*child->GetChild(1));
      laser->DestroyLaser();
    }
  }
  // 8. The board table is cleared of every laser line. The hazards that stay
  // on the board for a second chance keep their counts: zeroing them too
  // would let the next waves read a wall or a hole as a safe cell.
  if (gameAlgo) gameAlgo->ClearLaserMarks();
  // 9. Title and panel content.
  const bool lost = RespawnMoneyText && RespawnMoneyText->color == CantBuyColor && !quit;
  if (lost) {
    if (UI && UI->GamerOverTitle) UI->GamerOverTitle->text = "Perdu !";
    if (FinalMoneyText) FinalMoneyText->text = std::to_string(gameMoney);
    if (TotalGOMoney) TotalGOMoney->text = std::to_string(SaturatingAdd(gameMoney, GD.MoneyCount));
    if (FinalScoreText) FinalScoreText->text = std::to_string(Score);
    if (statInfo) statInfo->SetActive(true);
    if (retryButton) retryButton->SetActive(false);
  } else {
    if (UI && UI->GamerOverTitle) UI->GamerOverTitle->text = "Continuer ?";
    if (statInfo) statInfo->SetActive(false);
    if (retryButton) retryButton->SetActive(true);
  }
  // 10-11. HUD, commentator and the panel.
  if (UI) UI->ShowArrow(false);
  if (ZAZ) ZAZ->ExitAnimation();
  if (!quit && UI) UI->ShowMenuFromTop(UI->GameOverTransform);
  gameOverShown = !quit;
}

void GameManager::ResetGame() {
  gameOverShown = false;
  // The game is over: its lines' pending actions go with it (a death line's
  // game over would otherwise open the panel over the menu or the next game).
  if (ZAZ) ZAZ->DropGameActions();
  EndPlayAtReset();
  if (AdsManager* ads = AdsManager::instance)
    if (!watchingBest && ads->_interstitialAd && gameCount % 2 == 0 && ads->_interstitialAd->CanShowAd())
      ads->ShowInterstitialAd();
  ResetCam();
  BrokenRecord = false;
  if (Cam) {
    tween::Kill(*Cam);
    tween::DOOrthoSize(*Cam, BasicCamSize, 0.5f);
  }
  if (GD.BestScore < Score) {
    GD.BestScore = Score;
    // A watched game's record is the record's, not a new one of the player's.
    if (!watchingBest) CheckLeaderBoardUpdate();
    SaveGameData();
  }
  if (gameAlgo && gameAlgo->LaserParent)
    for (Transform* child : gameAlgo->LaserParent->children()) scene().Destroy(child->gameObject());
  if (UI) UI->ShowScore(false);
  if (player) {
    if (player->DeathCause == "Void") GD.VoidDeath = SaturatingAdd(GD.VoidDeath, 1);
    if (player->DeathCause == "Laser") GD.LaserDeath = SaturatingAdd(GD.LaserDeath, 1);
  }
  GD.TotalScore = SaturatingAdd(GD.TotalScore, Score);
  GD.TotalMoney = SaturatingAdd(GD.TotalMoney, gameMoney);
  GD.TotalGame = SaturatingAdd(GD.TotalGame, 1);
  GD.TraveledDistance = SaturatingAdd(GD.TraveledDistance, CurrentGameMoveCount);
  UpdateScore(-Score);
  UpdateSavedMoney(gameMoney);
  UpdateGameMoney(-gameMoney);
  if (tileManager) tileManager->DeleteAllTile();
  if (gameAlgo) {
    gameAlgo->ElementOccupedPos.clear();
    gameAlgo->BonusPos.clear();
    gameAlgo->AlreadyLaserPerShotCount.clear();
    gameAlgo->CountedHazards.clear();
  }
  if (player && player->idleSequence) player->idleSequence.Kill();
  if (GD.musicOn && ZAZ) {
    if (ZAZ->soundSource) ZAZ->soundSource->PlayOneShot(ZAZ->GlitchSound);
    if (ZAZ->GameSource) StartRoutine(MenuMusicBack(*ZAZ->GameSource));
  }
}

// Whatever the game still had going ends with it: a second chance pressed
// just before the return (its respawn would set isGamePlaying on the menu,
// its wave loop fire over it and leave a laser for the next game), or a
// return called mid-game.
void GameManager::EndPlayAtReset() {
  isGamePlaying = false;
  isLaserPlaying = false;
  if (gameAlgo) {
    gameAlgo->StopAllRoutines();
    gameAlgo->StopWaveRoutine();
  }
  if (player) player->StopDeathEffects();  // the respawn's growth and its routine too
  if (!inPlay_) return;                    // the game over has put the rest away
  inPlay_ = false;
  if (player) {
    player->transform().SetPosition({tileManager ? tileManager->MaxX : 20.0f, 0, 0});
    player->transform().localScale = {1, 1, 0};
  }
  if (UI) UI->ShowArrow(false);
  if (ZAZ) ZAZ->ExitAnimation();
}

Routine GameManager::MenuMusicBack(AudioSource& game) {
  co_await tween::DOFade(game, 0.1f, 0.3f);
  if (!ZAZ) co_return;
  game.Stop();
  if (ZAZ->MenuSource) {
    tween::DOFade(*ZAZ->MenuSource, 0.25f, 0.2f);
    ZAZ->MenuSource->Play();
  }
}

void GameManager::OnClickMoneyToRespawn() {
  const int p = Price(*this);
  if (CoinsTogether(gameMoney, GD.MoneyCount) < p) return;
  // One press per opening of the panel: a second tap would pay a second
  // price for the same chance, and a tap once MENU has sent the panel away
  // would bring the game back over the menu.
  if (UI && !UI->TakePanelPress(UI->GameOverTransform)) return;
  recorder.Note(scene(), replay::InputKind::SecondChance);
  gameMoney -= p;
  if (gameMoney < 0) {
    GD.MoneyCount = SaturatingAdd(GD.MoneyCount, gameMoney);
    gameMoney = 0;
  }
  if (actualRespawnMoenyIndex + 1 < static_cast<int>(RespawnMoneyList.size())) ++actualRespawnMoenyIndex;
  UpdateGameMoney(0);
  SaveGameData();
  RespawnPlayer();
}

void GameManager::RespawnPlayer() {
  gameOverShown = false;
  inPlay_ = true;
  if (GD.musicOn && ZAZ && ZAZ->GameSource) tween::DOFade(*ZAZ->GameSource, ZAZ->inGameVolume, 0.5f);
  ResetCam();
  if (ZAZ) ZAZ->EntryAnimation();
  if (UI) {
    UI->HideMenuFromTop(UI->GameOverTransform);
    UI->ShowArrow(true);
  }
  // Play resumes when the avatar's respawn has finished (it sets
  // isGamePlaying then): a move pressed before would start from where the
  // avatar died, since its logical position is put back only at that end.
  if (player)
    player->Respawn();
  else
    isGamePlaying = true;
  if (ZAZ) ZAZ->Speak(&ZAZ->ReplayClip, &ZAZ->ViciousExpression, "");
  if (gameAlgo) gameAlgo->StartWaveRoutine(1, true);
}

}  // namespace zaz
