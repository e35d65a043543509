#include "game/GameManager.h"

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "game/save/SaveWriter.h"
#include "player/Player.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

thread_local GameManager* GameManager::instance = nullptr;

void GameManager::Awake() { instanceClaim_.Take(instance, this); }

void GameManager::OnDestroy() {
  // The interface may already be gone: the write is waited for, its report
  // not shown (the window build flushes and reports before it closes).
  if (saveWriter) saveWriter->Flush();
  instanceClaim_.Release(instance, this);
}

void GameManager::Update() {
  CollectSaveReports();
  recorder.WatchScreen(scene());
}

void GameManager::Start() {
  player = Player::instance;
  tileManager = TileManager::Instance;
  gameAlgo = GameAlgorithm::instance;
  UI = UIManager::instance;
  ZAZ = ZazVoiceController::instance;
  Cam = scene().mainCamera;
  if (Cam) BasicCamSize = Cam->orthographicSize;
  LoginGameServices();
  perstitentDataPath = filesFolder ? filesFolder() : std::string();
  LoadGameData();
  LoadBestReplay();
}

void GameManager::PlayGame() {
  EndLastGame();
  inPlay_ = true;
  isGamePlaying = true;
  if (player) player->SetBasePlayer({0, 0}, false);
  if (gameAlgo) gameAlgo->IniTializeGame();
  CurrentGameMoveCount = 0;
  if (!(UI && UI->playingTuto)) {
    if (ZAZ) ZAZ->EntryAnimation();
    ++gameCount;
  }
}

// Nothing the last game left waiting may reach into the next one: its death
// line's game over, the death's camera and avatar effects, a respawn under
// way, its wave loop, the reset's music fade.
void GameManager::EndLastGame() {
  StopAllRoutines();  // the reset's switch back to the menu music
  if (player) player->StopDeathEffects();
  // The tutorial builds its board while Zaz's chain of lines goes on.
  if (ZAZ && !(UI && UI->playingTuto)) ZAZ->DropGameActions();
  if (gameAlgo) {
    gameAlgo->StopAllRoutines();
    gameAlgo->StopWaveRoutine();
  }
}

void GameManager::ResetCam() {
  // A death's zoom and turn still to come would undo the reset.
  if (player) player->StopDeathCamera();
  if (!Cam || !tileManager) return;
  tween::DOMove(Cam->transform(), tileManager->camBasePos, 0.5f);
  tween::DOOrthoSize(*Cam, tileManager->CamSize, 0.5f);
  tween::DORotate(Cam->transform(), {0, 0, 0}, 0.5f);
}

void GameManager::NewCommentary(const std::string& message, const std::vector<std::string>& array) {
  if (!CommentaryPrefrab || !GameUI || !Cam || !player || !tileManager) return;
  SceneObject& popup = scene().Instantiate(CommentaryPrefrab, GameUI);
  const Vector3 p = player->transform().position();
  const float s = tileManager->tileSize;
  popup.transform().SetPosition(Cam->WorldToScreenPoint({p.x, p.y + 0.5f * s, 0}));
  Text* text = popup.GetComponent<Text>();
  if (!message.empty()) {
    Vector3 to = Cam->WorldToScreenPoint({p.x, p.y + s, 0});
    to.z = 0;
    tween::DOMove(popup.transform(), to, 0.5f);
    tween::DOScale(popup.transform(), 1.0f, 0.2f).SetEase(tween::Ease::InOutBack);
    if (text) text->text = message;
  } else if (!array.empty()) {
    tween::DOShakeScale(popup.transform(), 0.2f, 0.3f, 30, 90, false);
    tween::DOScale(popup.transform(), 1.0f, 0.3f).SetEase(tween::Ease::InOutBack);
    tween::DOShakeScale(popup.transform(), 0.2f, 0.3f, 30, 90, false).SetDelay(0.2f);
    if (text) text->text = array[static_cast<size_t>(scene().random.Range(0, static_cast<int>(array.size())))];
  }
  const ObjectHandle h = popup.handle();
  tween::DOScale(popup.transform(), 0.0f, 0.3f)
      .SetEase(tween::Ease::InOutBack)
      .SetDelay(0.5f)
      .OnComplete(*this, [h] {  // the handle alone: held without an allocation
        if (SceneObject* o = h.Get()) o->scene().Destroy(*o);
      });
}

}  // namespace zaz
