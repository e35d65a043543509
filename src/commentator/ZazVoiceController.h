#pragma once
// Zaz, the commentator: voice lines with faces, his entry and exit, the
// after-speech actions the game relies on, and the game's audio sources.

#include <string>
#include <vector>

#include "commentator/Sound.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "tween/Tween.h"

namespace zaz {

namespace script {
class Registry;
}

class TileManager;
class GameAlgorithm;
class GameManager;
class UIManager;

using ClipList = std::vector<AudioClipPtr>;
using FaceList = std::vector<SpritePtr>;

class ZazVoiceController : public Component {
 public:
  /// Its names for the headless scripts (ZazVoiceControllerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static ZazVoiceController* instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  TileManager* tileManager = nullptr;
  GameAlgorithm* gameAlgo = nullptr;
  GameManager* gameManager = nullptr;
  UIManager* UI = nullptr;

  RectTransform* ZazTransform = nullptr;
  Image* ZazFace = nullptr;
  Image* ZazFrontShadow = nullptr;
  AudioSource* ZazAudioSource = nullptr;

  ClipList MoneyClip, TimeClip, NewSimulationClip, NewGridClip, ShieldClip, LaserDeathClip, VoidDeathClip, PlayClip,
      ReplayClip, NewSkinClip, SequenceClip, MoreLaserClip, RecordClip, TutoClip;
  SpritePtr normalZazFace;
  FaceList MoneyExpression, HappyExpression, ViciousExpression, GameOverExpression, IntroExpression;
  int IntroIndex = 0;
  bool ImportantSpeaking = false;
  static Vector3 BaseScale;
  tween::Sequence idleSequence;

  // Audio (music and effects).
  AudioSource* soundSource = nullptr;
  AudioClipPtr GlitchSound;
  AudioSource* GameSource = nullptr;
  AudioSource* IntroSource = nullptr;
  AudioSource* MenuSource = nullptr;
  float PausedVolume = 0.1f;
  float inGameVolume = 0.35f;
  std::vector<Sound> PlayerMovementSound;
  Sound ZazActivatedSOund;
  Sound recordSound;
  AudioSource* ZazMoveSource = nullptr;

  /// Says a random line of `Reason` (or `_clip`) with a random face of
  /// `ZazExpression` (none: no face change); `ToDoWhenFinished` is the
  /// after-speech action ("" for none).
  void Speak(const ClipList* Reason, const FaceList* ZazExpression, const std::string& ToDoWhenFinished,
             AudioClipPtr _clip = nullptr);
  void EntryAnimation();
  void ExitAnimation();
  void IdleAnimation();
  Routine CheckIfSoundIsFinished(float time, std::string toDo);

  void PlaySound(const Sound& clip);
  void SetZazMoveSound(bool PlayActivation);
  void StopZazMoveSound();
  Routine SetMusic(AudioSource* audio);

  /// "Laser" actions waiting to restart the waves.
  int pendingLaserActions = 0;
  /// Lines asked for, newest last (the headless dump and tests read them).
  std::vector<std::string> spokenLines;

 private:
  float OffscreenX() const;
  bool Voiced() const;
};

}  // namespace zaz
