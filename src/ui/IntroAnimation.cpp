// The intro and tutorial of a new player: the large Zaz introduces himself,
// the small one takes over for five practice moves, then one laser to dodge
// (retried until dodged), and the conclusion starts the first real game.
#include <string>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {

// Every shake of a figure's scale: only its length changes.
tween::Tween ShakeFigure(RectTransform* figure, float seconds) {
  if (!figure) return {};
  return tween::DOShakeScale(figure->transform(), seconds, Vector3{0.1f, 0.1f, 0}, 10, 90, false);
}

tween::Tween AnchorY(RectTransform* r, float y, float seconds) {
  if (!r) return {};
  return tween::DOAnchorPos(*r, {r->anchoredPosition().x, y}, seconds);
}

Transform* Child(RectTransform* r, int i) { return r ? r->transform().GetChild(i) : nullptr; }

void SetActive(Transform* t, bool on) {
  if (t) t->gameObject().SetActive(on);
}

AudioClipPtr Line(ZazVoiceController* zaz, size_t i) {
  return zaz && i < zaz->TutoClip.size() ? zaz->TutoClip[i] : nullptr;
}

// The first laser found under "LaserParent", at any depth.
Laser* FirstLaser(Transform* t) {
  if (!t) return nullptr;
  for (Transform* c : t->children()) {
    if (c->gameObject().pendingDestroy()) continue;
    if (Laser* l = c->gameObject().GetComponent<Laser>()) return l;
    if (Laser* l = FirstLaser(c)) return l;
  }
  return nullptr;
}

// The figures hold the top of the screen, where Zaz's subtitles usually go:
// during the tutorial they sit between the laser's slot and the arrows.
constexpr float kTutorialSubtitleY = -1290;

RectTransform* SubtitlePlate(ZazVoiceController* zaz) {
  return zaz && zaz->subtitlePanel ? zaz->subtitlePanel->GetComponent<RectTransform>() : nullptr;
}

// Where the figures wait above the screen before the intro calls them down.
constexpr float kBigWaitingY = 600;
constexpr float kSmallWaitingY = 400;

}  // namespace

void UIManager::StartIntroAnimation() { tutoRunner_->StartRoutine(IntroAnimation()); }
void UIManager::StartIntroAnimation2() { tutoRunner_->StartRoutine(IntroAnimation2()); }
void UIManager::StartIntroAnimation3() { tutoRunner_->StartRoutine(IntroAnimation3()); }
void UIManager::StartRetryLaser() { tutoRunner_->StartRoutine(RetryLaser()); }

Routine UIManager::IntroAnimation() {
  // 1. The mask comes down over the menu.
  playingTuto = true;
  tutoPhase = "Introduction";
  skipAsked = false;
  if (SkipText) SkipText->text = "PASSER";
  if (IntroZaz && IntroZaz->transform().parent()) IntroZaz->transform().parent()->gameObject().SetActive(true);
  if (RectTransform* plate = SubtitlePlate(ZAZ)) {
    subtitleY_ = plate->anchoredPosition().y;
    plate->SetAnchoredPosition({plate->anchoredPosition().x, kTutorialSubtitleY});
  }
  if (IntroMask) {
    IntroMask->gameObject().SetActive(true);
    tween::DOFade(*IntroMask, 1, 1);
  }
  co_await Wait(1);

  // 2. The mask lifts on the large Zaz coming down.
  if (introCanvas) introCanvas->transform().localPosition = {0, 0, 0};
  if (IntroMask) {
    Image* mask = IntroMask;
    tween::DOFade(*IntroMask, 0, 1).OnComplete(*tutoRunner_, [mask] { mask->gameObject().SetActive(false); });
  }
  co_await AnchorY(IntroZaz, -382, 1);

  // 3. Line 0 and the chain up to line 8, the large figure trembling.
  if (ZAZ) ZAZ->Speak(nullptr, nullptr, "INTRO", Line(ZAZ, 0));
  co_await ShakeFigure(IntroZaz, 8.3f);

  // 4. The small figure takes over; the board is built under it, the avatar
  // held until the arrows come.
  if (SkipButton) SkipButton->gameObject().SetActive(true);
  SetActive(IntroZaz2 ? &IntroZaz2->transform() : nullptr, true);
  AnchorY(IntroZaz2, -225, 1);
  const tween::Tween bigLeaves = AnchorY(IntroZaz, 555, 0.8f);
  if (gameManager) {
    gameManager->PlayGame();
    gameManager->isGamePlaying = false;
  }
  co_await bigLeaves;

  // 5.
  co_await ShakeFigure(IntroZaz2, 5.5f);

  // 6. Practice: five moves, counted on the small figure.
  tutoPhase = "Practice";
  ShowArrow(true);
  if (gameManager) gameManager->isGamePlaying = true;
  SetActive(Child(IntroZaz2, 0), false);
  SetActive(Child(IntroZaz2, 1), true);
  if (TutoCounterText && gameManager) TutoCounterText->text = std::to_string(gameManager->tutoMoveCount) + "/5";
}

void UIManager::ShowTutoCount(int count) {
  if (TutoCounterText) TutoCounterText->text = std::to_string(count) + "/5";
  Transform* counter = Child(IntroZaz2, 1);
  if (!counter) return;
  tween::Kill(*counter);
  counter->localScale = {1, 1, 1};
  Transform* c = counter;
  tween::DOScale(*counter, 1.1f, 0.1f).OnComplete(*tutoRunner_, [c] { tween::DOScale(*c, 1.0f, 0.1f); });
}

Routine UIManager::IntroAnimation2() {
  // 1. Line 9: the warning; the avatar is held for 1.5 s.
  tutoPhase = "LaserWarning";
  if (gameManager) gameManager->isGamePlaying = false;
  playingTuto = true;
  ShowArrow(true);
  SetActive(Child(IntroZaz2, 0), true);
  SetActive(Child(IntroZaz2, 1), false);
  if (ZAZ) {
    ZAZ->Speak(nullptr, nullptr, "", Line(ZAZ, 9));
    if (Intro2ZazFace && !ZAZ->IntroExpression.empty()) Intro2ZazFace->sprite = ZAZ->IntroExpression[0];
  }
  ShakeFigure(IntroZaz2, 1);
  if (ZAZ) ++ZAZ->IntroIndex;
  co_await Wait(1.5);

  // 2. Line 10 and its chain; the laser charges along the avatar's column.
  ShakeFigure(IntroZaz2, 5.3f);
  if (ZAZ) ZAZ->Speak(nullptr, nullptr, "INTRO", Line(ZAZ, 10));
  if (gameManager) gameManager->isGamePlaying = true;
  SpawnTutorialLaser();
  co_await Wait(6.7);

  // 3. Fire; the laser's outcome decides what follows.
  SceneObject* parent = scene().Find("LaserParent");
  if (Laser* laser = FirstLaser(parent ? &parent->transform() : nullptr)) laser->ThrowLaser();
}

// Up the avatar's column from the slot below it. Mid-fall or respawning the
// avatar is off the board; the cell it comes back to gives the column then.
void UIManager::SpawnTutorialLaser() {
  if (!gameAlgo || !tileManager) return;
  const int n = tileManager->actualLevelSize;
  int c = 0, r = 0;
  gameAlgo->PlayerCell(c, r);
  Player* avatar = gameAlgo->player;
  const bool onBoard = c >= 0 && c < n && r >= 0 && r < n && avatar && !avatar->dead;
  if (!onBoard && avatar) tileManager->CellOf(avatar->lastPos.x, avatar->lastPos.y, c, r);
  if (c < 0 || c >= n) c = n / 2;
  const int slot = 2 * c + 1;
  // Marked like a wave's laser, so the laser's end frees what it took.
  gameAlgo->SetLaserPos(slot, true);
  gameAlgo->SpawnLaser(gameAlgo->GetLaserPos(slot), gameAlgo->GetLaserRot(slot), slot, false, true);
}

Routine UIManager::RetryLaser() {
  // 1-2. The screen goes dark.
  tutoPhase = "Retry";
  if (ZAZ) ZAZ->IntroIndex = 10;
  if (IntroMask) {
    IntroMask->gameObject().SetActive(true);
    co_await tween::DOFade(*IntroMask, 1, 1);
  }

  // 3. Behind the mask: the camera back, the laser gone, the avatar back
  // where it stood before its last move.
  if (gameManager) gameManager->ResetCam();
  SceneObject* parent = scene().Find("LaserParent");
  if (Laser* laser = FirstLaser(parent ? &parent->transform() : nullptr)) {
    tween::Kill(laser->transform());
    laser->DestroyLaser();  // frees its slot and its lines in the table
  }
  if (gameAlgo && gameAlgo->player) gameAlgo->player->Respawn();
  if (IntroMask) co_await tween::DOFade(*IntroMask, 0, 1);

  // 4. The warning again.
  if (IntroMask) IntroMask->gameObject().SetActive(false);
  co_await IntroAnimation2();
}

Routine UIManager::IntroAnimation3() {
  // 1. Dodged: line 14 and every line after it.
  tutoPhase = "Conclusion";
  if (SkipButton) SkipButton->gameObject().SetActive(false);  // it ends by itself now
  if (gameManager) gameManager->isGamePlaying = false;
  ShowArrow(false);
  if (ZAZ) {
    ++ZAZ->IntroIndex;
    ZAZ->Speak(nullptr, nullptr, "INTRO", Line(ZAZ, 14));
  }
  tutoRunner_->StartRoutine(TutorialConclusion(ShakeFigure(IntroZaz2, 10)));
  co_await Wait(7.3);

  // 2.
  if (IntroZaz2) tween::DOShakePosition(IntroZaz2->transform(), 0.7f, 1, 90, 180, false, false);
}

Routine UIManager::TutorialConclusion(tween::Tween shake) {
  co_await shake;
  // A. The board goes, the small figure comes to the middle.
  if (IntroZaz2) tween::DOLocalMoveX(IntroZaz2->transform(), 0, 1);
  if (tileManager) tileManager->DeleteAllTile();
  if (gameAlgo && gameAlgo->player) tween::DOScale(gameAlgo->player->transform(), 0.0f, 0.5f);
  const AudioClipPtr six = Line(ZAZ, 6);
  co_await ShakeFigure(IntroZaz2, (six ? six->length : 0) + 0.1f);

  // B. He leaves upwards and the first game starts.
  if (IntroZaz2) tween::DOLocalMoveY(IntroZaz2->transform(), 1500, 0.5f);
  FinishTutorial();
}

void UIManager::PutSubtitleBack() {
  if (RectTransform* plate = SubtitlePlate(ZAZ); plate && subtitleY_)
    plate->SetAnchoredPosition({plate->anchoredPosition().x, *subtitleY_});
  subtitleY_.reset();
}

// Every laser spawned scores a point, the tutorial's too; those points and
// its deaths are no game's, neither the first game's nor the records'.
void UIManager::DropTutorialScore() {
  if (!gameManager) return;
  if (gameManager->Score) gameManager->UpdateScore(-gameManager->Score);
  gameManager->BrokenRecord = false;
  gameManager->CurrentGameMoveCount = 0;
  if (gameAlgo && gameAlgo->player) {
    gameAlgo->player->DeathCause.clear();
    gameAlgo->player->KilledBy.clear();
  }
}

void UIManager::FinishTutorial() {
  PutSubtitleBack();
  DropTutorialScore();
  playingTuto = false;
  tutoPhase.clear();
  if (SkipButton) SkipButton->gameObject().SetActive(false);
  ShowArrow(true);
  ShowScore(true);
  if (IntroZaz && IntroZaz->transform().parent()) IntroZaz->transform().parent()->gameObject().SetActive(false);
  if (gameManager) {
    gameManager->GD.AlreadyPlayed = true;
    gameManager->SaveGameData();
  }
}

// Puts the tutorial back as a new player finds it: nothing it started goes
// on, and the next play request runs it from its first step.
static void ResetIntroFigures(UIManager& ui) {
  auto park = [](RectTransform* r, float y) {
    if (!r) return;
    tween::Kill(r->transform());
    r->transform().localScale = {1, 1, 1};
    r->SetAnchoredPosition({0, y});
  };
  park(ui.IntroZaz, kBigWaitingY);
  park(ui.IntroZaz2, kSmallWaitingY);
  SetActive(Child(ui.IntroZaz2, 0), true);
  if (Transform* counter = Child(ui.IntroZaz2, 1)) {
    tween::Kill(*counter);
    counter->localScale = {1, 1, 1};
    counter->gameObject().SetActive(false);
  }
  if (ui.IntroZaz2) ui.IntroZaz2->gameObject().SetActive(false);
  if (ui.TutoCounterText) ui.TutoCounterText->text = "0/5";
  if (ui.IntroMask) {
    tween::Kill(ui.scene(), ui.IntroMask);
    ui.IntroMask->color.a = 0;
    ui.IntroMask->gameObject().SetActive(false);
  }
  if (ui.SkipButton) ui.SkipButton->gameObject().SetActive(false);
  if (ui.SkipText) ui.SkipText->text = "PASSER";
  ui.skipAsked = false;
}

void UIManager::QuitTutorial() {
  if (!playingTuto && tutoPhase.empty()) return;
  tutoRunner_->StopAllRoutines();
  SceneObject* parent = scene().Find("LaserParent");
  while (Laser* laser = FirstLaser(parent ? &parent->transform() : nullptr)) {
    tween::Kill(laser->transform());
    laser->DestroyLaser();
  }
  if (ZAZ) {
    ZAZ->DropGameActions();  // the "INTRO" chain
    ZAZ->IntroIndex = 0;
  }
  if (gameManager) gameManager->tutoMoveCount = 0;
  DropTutorialScore();
  ResetIntroFigures(*this);
  PutSubtitleBack();
  if (IntroZaz && IntroZaz->transform().parent()) IntroZaz->transform().parent()->gameObject().SetActive(false);
  playingTuto = false;
  tutoPhase.clear();
  scene().log.Write("tutoriel : quitte avant la fin, il reprendra au debut");
}

void UIManager::SkipTutorial() {
  if (!playingTuto) return;
  tutoRunner_->StopAllRoutines();
  SceneObject* parent = scene().Find("LaserParent");
  while (Laser* laser = FirstLaser(parent ? &parent->transform() : nullptr)) {
    tween::Kill(laser->transform());
    laser->DestroyLaser();
  }
  if (ZAZ) ZAZ->DropGameActions();
  if (gameManager) gameManager->isGamePlaying = false;
  tutoPhase = "Conclusion";
  tutoRunner_->StartRoutine(SkipToFirstGame());
}

// As the conclusion ends: the board cleared, then the first game.
Routine UIManager::SkipToFirstGame() {
  if (SkipButton) SkipButton->gameObject().SetActive(false);
  ShowArrow(false);
  if (tileManager && tileManager->HasBoard()) {
    tileManager->DeleteAllTile();
    if (gameAlgo && gameAlgo->player) tween::DOScale(gameAlgo->player->transform(), 0.0f, 0.5f);
    co_await Wait(0.7);  // the tiles' flight away
  }
  if (IntroZaz) tween::Kill(IntroZaz->transform());
  if (IntroZaz2) {
    tween::Kill(IntroZaz2->transform());
    tween::DOLocalMoveY(IntroZaz2->transform(), 1500, 0.5f);
  }
  FinishTutorial();
}

}  // namespace zaz
