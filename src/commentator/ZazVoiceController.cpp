#include "commentator/ZazVoiceController.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

thread_local ZazVoiceController* ZazVoiceController::instance = nullptr;
Vector3 ZazVoiceController::BaseScale{0.5f, 0.5f, 1};

namespace {
constexpr size_t kEventText = 47;  // room for a clip's or an occasion's name
}  // namespace

void ZazVoiceController::Awake() {
  instanceClaim_.Take(instance, this);
  actions_ = &gameObject().AddComponent<LineActions>();
  // The event log's room, made once: an event then costs no allocation.
  events.reserve(2 * kKeptEvents + 1);
  droppedEvents_.resize(2 * kKeptEvents + 1);
  for (Event& e : droppedEvents_) {
    e.what.reserve(kEventText);
    e.text.reserve(kEventText);
  }
  spokenLines.reserve(kKeptLines);
  spareLines_.resize(kKeptLines);
  for (std::string& line : spareLines_) line.reserve(kEventText);
}

void ZazVoiceController::OnDestroy() { instanceClaim_.Release(instance, this); }

void ZazVoiceController::Start() {
  tileManager = TileManager::Instance;
  gameAlgo = GameAlgorithm::instance;
  gameManager = GameManager::instance;
  UI = UIManager::instance;
  if (ZazTransform) BaseScale = ZazTransform->transform().localScale;
  StartRoutine(SetMusic(IntroSource));
}

void ZazVoiceController::Update() {
  UpdateSubtitle();
  WatchMusic();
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

// A line with no clip at all (scene data missing) still takes some time, so
// its action comes after a pause rather than at once.
constexpr float kNoClipLength = 1.0f;
}  // namespace

void ZazVoiceController::Speak(const ClipList* Reason, const FaceList* ZazExpression,
                               const std::string& ToDoWhenFinished, AudioClipPtr _clip) {
  if (!Voiced()) {
    if (!ToDoWhenFinished.empty()) actions_->StartRoutine(CheckIfSoundIsFinished(2, ToDoWhenFinished));
    return;
  }
  if (ImportantSpeaking && ToDoWhenFinished != "ShowGameOver") return;  // refused, action dropped

  AudioClipPtr clip = _clip ? _clip : (Reason ? PickRandom(scene(), *Reason) : nullptr);
  // The newest kKeptLines; once full, the oldest line's room takes the newest.
  const std::string_view said = clip ? std::string_view(clip->name) : std::string_view("(silence)");
  if (!spokenLines.empty() && spokenLines.size() >= kKeptLines) {
    std::rotate(spokenLines.begin(), spokenLines.begin() + 1, spokenLines.end());
    spokenLines.back().assign(said);
  } else {
    spokenLines.push_back(spareLines_.empty() ? std::string() : std::move(spareLines_.back()));
    if (!spareLines_.empty()) spareLines_.pop_back();
    spokenLines.back().assign(said);
  }
  ++linesSaid;
  const float length = clip ? clip->length : kNoClipLength;
  Record(scene().time.unscaledTime, "line", OccasionOf(Reason, clip), clip ? std::string_view(clip->name) : "", length);

  if (ZazTransform && ZazTransform->transform().localScale != BaseScale) ResetPose();
  if (ZazExpression && !(UI && UI->onMenu) && ZazTransform) {
    if (ZazFace) ZazFace->sprite = PickRandom(scene(), *ZazExpression);
    Transform& figure = ZazTransform->transform();
    tween::DOScale(figure, 0.7f, 0.2f);
    if (ZazFrontShadow) tween::DOFade(*ZazFrontShadow, 0.0f, 0.2f);
    // The tremble ends 0.2 s before the line does; then he relaxes.
    tween::DOShakeScale(figure, std::max(0.0f, length - 0.4f), Vector3{0.1f, 0.2f, 0}, 10, 90, false)
        .SetDelay(0.2f)
        .OnComplete(*this, [this] {
          if (!ZazTransform) return;
          tween::DOScale(ZazTransform->transform(), 0.6f, 0.3f).OnComplete(*this, [this] {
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
  UpdateSubtitle();
  if (ToDoWhenFinished.empty()) return;
  ImportantSpeaking = true;
  const float wait = ToDoWhenFinished == "ShowGameOver" ? 2.5f : length;
  actions_->StartRoutine(CheckIfSoundIsFinished(wait, ToDoWhenFinished));
}

void ZazVoiceController::Record(double time, std::string_view kind, std::string_view what, std::string_view text,
                                float length) {
  // A dropped event's strings take the new one's text: no allocation an event.
  Event e;
  if (!droppedEvents_.empty()) {
    e = std::move(droppedEvents_.back());
    droppedEvents_.pop_back();
  }
  e.time = time;
  e.kind.assign(kind);
  e.what.assign(what);
  e.text.assign(text);
  e.length = length;
  events.push_back(std::move(e));
  if (events.size() <= 2 * kKeptEvents) return;
  // Trimmed in halves, so the copy is rare.
  const size_t drop = events.size() - kKeptEvents;
  const auto cut = events.begin() + static_cast<std::ptrdiff_t>(drop);
  std::move(events.begin(), cut, std::back_inserter(droppedEvents_));
  events.erase(events.begin(), cut);
  eventsDropped += drop;
}

void ZazVoiceController::DropGameActions() {
  actions_->StopAllRoutines();
  ImportantSpeaking = false;
  if (gameManager && gameManager->newRecordText) gameManager->newRecordText->gameObject().SetActive(false);
  if (ZazFace) ZazFace->gameObject().SetActive(true);
  // The reset's fade would switch to the menu music over the next game.
  if (GameSource) tween::Kill(scene(), GameSource);
}

// Zaz is still in the pose of a line that was cut short: snap back and drop
// the pose's tweens. The idle float is a sequence of its own and stays.
void ZazVoiceController::ResetPose() {
  if (ZazFrontShadow) ZazFrontShadow->color = Color::clear();
  Transform& figure = ZazTransform->transform();
  figure.localScale = {0.5f, 0.5f, 1};
  const bool sliding = slide_.active && scene().time.time < slide_.endsAt;
  tween::Kill(figure);
  tween::Kill(scene(), ZazTransform);
  if (ZazFrontShadow) tween::Kill(scene(), ZazFrontShadow);
  // The kill takes the entry or exit slide with it; left there, Zaz would
  // stay half-way (off screen after a quick second chance) with no float.
  if (sliding) StartSlide(slide_, static_cast<float>(slide_.endsAt - scene().time.time));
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
    if (gameAlgo) gameAlgo->StartWaveRoutine(0, true);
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
  } else if (toDo == "INTRO") {
    // The small figure's face once it is on screen, the large one's before.
    Image* face = nullptr;
    if (UI) {
      const bool small = UI->IntroZaz2 && UI->IntroZaz2->gameObject().activeInHierarchy();
      face = small ? UI->Intro2ZazFace : UI->IntroZazFace;
    }
    if (face && IntroIndex >= 0 && IntroIndex < static_cast<int>(IntroExpression.size()))
      face->sprite = IntroExpression[static_cast<size_t>(IntroIndex)];
    ++IntroIndex;
    co_await Wait(time);
    ImportantSpeaking = false;
    // 9 and 13 are where the tutorial takes over again (the laser warning
    // and the dodge).
    if (IntroIndex != 9 && IntroIndex != 13 && IntroIndex >= 0 && IntroIndex < static_cast<int>(TutoClip.size()))
      Speak(nullptr, nullptr, "INTRO", TutoClip[static_cast<size_t>(IntroIndex)]);
  }
  ImportantSpeaking = false;
}

float ZazVoiceController::OffscreenX() const {
  const float maxX = tileManager ? tileManager->MaxX : 15.0f;
  Camera* cam = scene().mainCamera;
  const float pixels = cam ? cam->WorldToScreenPoint({-10 - maxX, 0, 0}).x : -1000.0f;
  // The figure's local x is in the canvas's units, not the screen's pixels.
  Canvas* canvas = ZazTransform ? ZazTransform->gameObject().GetComponentInParent<Canvas>() : nullptr;
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  return pixels / scale;
}

void ZazVoiceController::StartSlide(const Slide& slide, float duration) {
  slide_ = slide;
  slide_.active = true;
  slide_.endsAt = scene().time.time + duration;
  Transform& figure = ZazTransform->transform();
  // A slide still under way (a game over's exit when the next game's entry
  // comes) would pull him back the other way.
  slideMove_.Kill();
  slideTurn_.Kill();
  if (slide.anchored)
    slideMove_ = tween::DOAnchorPos(*ZazTransform, slide.position.xy(), duration);
  else
    slideMove_ = tween::DOLocalMove(figure, slide.position, duration);
  slideTurn_ = tween::DOLocalRotate(figure, slide.rotation, duration).OnComplete(*this, [this, idle = slide.thenIdle] {
    slide_.active = false;
    if (idle) IdleAnimation();
  });
}

void ZazVoiceController::EntryAnimation() {
  if (!ZazTransform) return;
  Transform& figure = ZazTransform->transform();
  const float sx = OffscreenX();
  Transform* second = figure.GetChild(1);
  Slide entry;
  entry.anchored = true;
  entry.thenIdle = true;
  if (scene().random.value() > 0.5f) {
    figure.localEulerAngles = {};
    if (second) second->localEulerAngles = {};
    figure.localPosition = {sx, 700, 0};
    entry.position = {-227, -190, 0};
  } else {
    figure.localPosition = {-sx, 700, 0};
    figure.localEulerAngles = {0, 180, 0};
    if (second) second->localEulerAngles = {0, 180, 0};
    entry.position = {227, -190, 0};
    entry.rotation = {0, 180, 0};
  }
  StartSlide(entry, 0.5f);
}

void ZazVoiceController::IdleAnimation() {
  if (!ZazTransform) return;
  // No target of its own: killing the figure's tweens (the pose reset) leaves
  // the float running; it is bound to the figure's life.
  idleSequence = tween::NewSequence(scene(), nullptr, ZazTransform->gameObject().handle());
  idleSequence.Append(tween::DOShakePosition(ZazTransform->transform(), 10, Vector3{0, 2, 1}, 2, 90, false, false));
  idleSequence.SetLoops(-1, tween::LoopType::Restart);
  StopZazMoveSound();
}

void ZazVoiceController::ExitAnimation() {
  if (!ZazTransform) return;
  Transform& figure = ZazTransform->transform();
  const float sx = OffscreenX();
  Slide exit;
  if (figure.localPosition.x < 0) {
    exit.position = {sx, 700, 0};
    exit.rotation = {0, 0, -15};
  } else {
    exit.position = {-sx, 700, 0};
    exit.rotation = {0, 180, 15};
  }
  StartSlide(exit, 0.5f);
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

// Subtitles and the sound log ---------------------------------------------------

std::string_view ZazVoiceController::OccasionOf(const ClipList* list, const AudioClipPtr& clip) const {
  for (const auto& [known, name] : listNames)
    if (list && known == list) return name;
  for (const auto& [known, name] : listNames)
    if (clip && std::find(known->begin(), known->end(), clip) != known->end()) return name;
  return "clip";
}

void ZazVoiceController::UpdateSubtitle() {
  if (!subtitle) return;
  const bool saying = subtitlesOn && ZazAudioSource && ZazAudioSource->clip &&
                      (ZazAudioSource->isPlaying() || ZazAudioSource->isPaused());
  SceneObject& shown = subtitlePanel ? *subtitlePanel : subtitle->gameObject();
  if (saying) {
    subtitle->text = ZazAudioSource->clip->name;
    // Under Zaz while he is on screen, kept inside it; centred at the top when he is away.
    if (auto* rect = shown.GetComponent<RectTransform>(); rect && ZazTransform) {
      const float zazX = ZazTransform->transform().localPosition.x;
      const Canvas* canvas = shown.GetComponentInParent<Canvas>();
      const float half = canvas ? canvas->size().x / 2 : 540;
      const float room = std::max(0.0f, half - rect->sizeDelta.x / 2);
      if (!subtitleYKnown_) {
        subtitleY_ = rect->anchoredPosition().y;
        subtitleYKnown_ = true;
      }
      // Away from a menu screen (a line said over its panels), the plate goes
      // to the top, clear of them; elsewhere (the intro) it keeps its place.
      const bool menu = UI && UI->MainMenu && UI->MainMenu->gameObject().activeInHierarchy();
      const bool here = std::abs(zazX) <= half;
      const float x = here ? std::clamp(zazX, -room, room) : 0.0f;
      const bool away = !here && menu;
      rect->SetAnchoredPosition({x, away ? subtitleAwayY : subtitleY_});
      if (subtitleFace) {
        if (away && ZazFace) subtitleFace->sprite = ZazFace->sprite;
        if (subtitleFace->gameObject().activeSelf() != away) subtitleFace->gameObject().SetActive(away);
      }
    }
  }
  if (shown.activeSelf() != saying) shown.SetActive(saying);
}

void ZazVoiceController::WatchMusic() {
  AudioSource* sources[4] = {GameSource, IntroSource, MenuSource, ZazMoveSource};
  const char* names[4] = {"GameSource", "IntroSource", "MenuSource", "ZazMoveSource"};
  const double now = scene().time.unscaledTime;
  char buffer[48];
  for (int i = 0; i < 4; ++i) {
    AudioSource* s = sources[i];
    if (!s) continue;
    Watched& w = watched_[i];
    const bool playing = s->isPlaying();
    const bool started = playing != w.playing || (playing && s->playSerial() != w.serial);
    if (started) {
      const char* what = !playing ? "stop" : (w.playing ? "restart" : "play");
      std::snprintf(buffer, sizeof buffer, "%s (volume %.2f)", what, static_cast<double>(s->volume));
      Record(now, "music", names[i], buffer, 0);
    }
    w.playing = playing;
    w.serial = s->playSerial();
    // A fade of a playing source shows once, where it settles.
    if (started || !playing) {
      w.volumeMoving = false;
    } else if (w.volume >= 0 && s->volume != w.volume) {
      w.volumeMoving = true;
    } else if (w.volumeMoving) {
      w.volumeMoving = false;
      std::snprintf(buffer, sizeof buffer, "volume %.2f", static_cast<double>(s->volume));
      Record(now, "music", names[i], buffer, 0);
    }
    w.volume = s->volume;
  }
  if (soundSource && GlitchSound)
    for (const AudioSource::Voice& v : soundSource->oneShots())
      if (v.clip == GlitchSound && v.id > watched_[0].glitches) {
        watched_[0].glitches = v.id;
        Record(now, "music", "soundSource", "glitch", GlitchSound->length);
      }
}

}  // namespace zaz
