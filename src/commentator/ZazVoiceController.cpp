#include "commentator/ZazVoiceController.h"

#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

ZazVoiceController* ZazVoiceController::instance = nullptr;
Vector3 ZazVoiceController::BaseScale{0.5f, 0.5f, 1};

void ZazVoiceController::Awake() { instance = this; }

void ZazVoiceController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ZazVoiceController::Start() {
  tileManager = TileManager::Instance;
  gameAlgo = GameAlgorithm::instance;
  gameManager = GameManager::instance;
  UI = UIManager::instance;
  if (ZazTransform) BaseScale = ZazTransform->transform().localScale;
  StartRoutine(SetMusic(IntroSource));
}

bool ZazVoiceController::Voiced() const {
  const bool zazOn = gameManager && gameManager->GD.ZazOn;
  return zazOn || (UI && UI->playingTuto);
}

namespace {
template <class T>
T PickRandom(Scene& scene, const std::vector<T>& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(scene.random.Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void ZazVoiceController::Speak(const ClipList* Reason, const FaceList* ZazExpression,
                               const std::string& ToDoWhenFinished, AudioClipPtr _clip) {
  if (!Voiced()) {
    if (!ToDoWhenFinished.empty()) StartRoutine(CheckIfSoundIsFinished(2, ToDoWhenFinished));
    return;
  }
  if (ImportantSpeaking && ToDoWhenFinished != "ShowGameOver") return;  // refused, action dropped

  AudioClipPtr clip = _clip ? _clip : (Reason ? PickRandom(scene(), *Reason) : nullptr);
  spokenLines.push_back(clip ? clip->name : std::string("(silence)"));
  const float length = clip ? clip->length : 1.0f;

  if (ZazTransform && ZazTransform->transform().localScale != BaseScale) {
    // Still in the pose of a line that was cut short: snap back first.
    if (ZazFrontShadow) ZazFrontShadow->color = Color::clear();
    ZazTransform->transform().localScale = {0.5f, 0.5f, 1};
    tween::Kill(ZazTransform->transform());
    if (ZazFrontShadow) tween::Kill(scene(), ZazFrontShadow);
  }
  if (ZazExpression && UI && !UI->onMenu && ZazTransform) {
    if (ZazFace) ZazFace->sprite = PickRandom(scene(), *ZazExpression);
    Transform& figure = ZazTransform->transform();
    tween::DOScale(figure, 0.7f, 0.2f);
    if (ZazFrontShadow) tween::DOFade(*ZazFrontShadow, 0.0f, 0.2f);
    tween::DOShakeScale(figure, std::max(0.0f, length - 0.4f), 0.1f, 10, 90, false)
        .SetDelay(0.2f)
        .OnComplete(*this, [this, h = gameObject().handle()] {
          if (!h.Alive() || !ZazTransform) return;
          Transform& f = ZazTransform->transform();
          tween::DOScale(f, 0.6f, 0.3f).OnComplete(*this, [this] {
            if (ZazTransform) ZazTransform->transform().localScale = BaseScale;
          });
          if (ZazFrontShadow) tween::DOFade(*ZazFrontShadow, 0.5f, 0.3f);
          if (ZazFace) ZazFace->sprite = normalZazFace;
        });
  }
  if (ZazAudioSource) {
    ZazAudioSource->clip = clip;
    ZazAudioSource->Play();
  }
  if (ToDoWhenFinished.empty()) return;
  ImportantSpeaking = true;
  const float wait = ToDoWhenFinished == "ShowGameOver" ? 2.5f : length;
  StartRoutine(CheckIfSoundIsFinished(wait, ToDoWhenFinished));
}

Routine ZazVoiceController::CheckIfSoundIsFinished(float time, std::string toDo) {
  if (toDo == "ShowGameOver") {
    if (UI && UI->playingTuto) {
      ImportantSpeaking = false;
      co_return;
    }
    co_await Wait(time - 1);
    if (!(UI && UI->onMenu) && gameManager) gameManager->GameOver(false);
  } else if (toDo == "Laser") {
    struct Pending {
      int& n;
      explicit Pending(int& c) : n(c) { ++n; }
      ~Pending() { --n; }
    } pending(pendingLaserActions);
    co_await Wait(time - 0.2f);
    if (gameAlgo) gameAlgo->StartWaveRoutine(*gameAlgo, 0, true);
  } else if (toDo == "BestScore") {
    co_await Wait(time - 0.2f);
    if (gameManager && gameManager->newRecordText) gameManager->newRecordText->gameObject().SetActive(false);
    if (ZazFace) ZazFace->gameObject().SetActive(true);
  } else if (toDo == "Play") {
    if (gameManager && gameManager->GD.musicOn) {
      co_await Wait(0.3);
      if (GameSource) {
        GameSource->volume = inGameVolume;
        GameSource->Play();
      }
      co_await Wait(0.5);
      if (MenuSource) MenuSource->Stop();
      if (IntroSource) IntroSource->Stop();
    }
  }
  ImportantSpeaking = false;
}

float ZazVoiceController::OffscreenX() const {
  const float maxX = tileManager ? tileManager->MaxX : 15.0f;
  Camera* cam = scene().mainCamera;
  return cam ? cam->WorldToScreenPoint({-10 - maxX, 0, 0}).x : -1000.0f;
}

void ZazVoiceController::EntryAnimation() {
  if (!ZazTransform) return;
  Transform& figure = ZazTransform->transform();
  const float sx = OffscreenX();
  Transform* second = figure.GetChild(1);
  Vector2 target;
  Vector3 targetRot;
  if (scene().random.value() > 0.5f) {
    figure.localEulerAngles = {};
    if (second) second->localEulerAngles = {};
    figure.localPosition = {sx, 700, 0};
    target = {-227, -190};
  } else {
    figure.localPosition = {-sx, 700, 0};
    figure.localEulerAngles = {0, 180, 0};
    if (second) second->localEulerAngles = {0, 180, 0};
    target = {227, -190};
    targetRot = {0, 180, 0};
  }
  tween::DOAnchorPos(*ZazTransform, target, 0.5f);
  tween::DOLocalRotate(figure, targetRot, 0.5f).OnComplete(*this, [this] { IdleAnimation(); });
}

void ZazVoiceController::IdleAnimation() {
  if (!ZazTransform) return;
  idleSequence = tween::NewSequence(scene(), &ZazTransform->transform(), ZazTransform->gameObject().handle());
  idleSequence.Append(tween::DOShakePosition(ZazTransform->transform(), 10, Vector3{0, 2, 1}, 2, 90, false, false));
  idleSequence.SetLoops(-1, tween::LoopType::Restart);
  StopZazMoveSound();
}

void ZazVoiceController::ExitAnimation() {
  if (!ZazTransform) return;
  Transform& figure = ZazTransform->transform();
  const float sx = OffscreenX();
  if (figure.localPosition.x < 0) {
    tween::DOLocalMove(figure, {sx, 700, 0}, 0.5f);
    tween::DOLocalRotate(figure, {0, 0, -15}, 0.5f);
  } else {
    tween::DOLocalMove(figure, {-sx, 700, 0}, 0.5f);
    tween::DOLocalRotate(figure, {0, 180, 15}, 0.5f);
  }
  idleSequence.Kill();
}

void ZazVoiceController::PlaySound(const Sound& clip) {
  if (!gameManager || !gameManager->GD.soundOn || !soundSource) return;
  soundSource->volume = clip.Volume;
  soundSource->PlayOneShot(clip.clip);
}

void ZazVoiceController::SetZazMoveSound(bool PlayActivation) {
  if (!gameManager || !gameManager->GD.soundOn) return;
  if (PlayActivation) PlaySound(ZazActivatedSOund);
  if (!ZazMoveSource) return;
  ZazMoveSource->volume = 0.3f;
  ZazMoveSource->pitch = 1 + scene().random.Range(-0.2f, 0.2f);
  ZazMoveSource->Play();
}

void ZazVoiceController::StopZazMoveSound() {
  if (!gameManager || !gameManager->GD.soundOn || !ZazMoveSource) return;
  tween::DOFade(*ZazMoveSource, 0.0f, 0.2f).OnComplete(*this, [this] {
    if (ZazMoveSource) ZazMoveSource->Stop();
  });
}

Routine ZazVoiceController::SetMusic(AudioSource* audio) {
  if (!audio || !gameManager || !gameManager->GD.musicOn) co_return;
  audio->Play();
  if (audio != IntroSource) co_return;
  co_await Wait(7.75);
  const bool gameOn = gameManager->isGamePlaying;
  if (!gameOn && !(GameSource && GameSource->isPlaying()) && !(UI && UI->playingTuto) &&
      !(MenuSource && MenuSource->isPlaying()))
    StartRoutine(SetMusic(MenuSource));
}

}  // namespace zaz
