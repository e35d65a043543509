#pragma once
// Zaz, the commentator: voice lines with faces, his entry and exit, the
// after-speech actions the game relies on, and the game's audio sources.

#include <string>
#include <string_view>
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

/// Runs the after-speech actions. They belong to the game they were spoken
/// in, so they live apart from Zaz's own routines (the music) and can all be
/// dropped at once when that game ends.
class LineActions : public Component {};

using ClipList = std::vector<AudioClipPtr>;
using FaceList = std::vector<SpritePtr>;

class ZazVoiceController : public Component {
 public:
  /// Its names for the headless scripts (ZazVoiceControllerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local ZazVoiceController* instance;
  void Awake() override;
  void Start() override;
  void Update() override;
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
      ReplayClip, NewSkinClip, SequenceClip, MoreLaserClip, RecordClip;
  SpritePtr normalZazFace;
  FaceList MoneyExpression, HappyExpression, ViciousExpression, GameOverExpression;
  ClipList TutoClip;
  FaceList IntroExpression;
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
  /// The game ends (reset) or the next one begins: the actions its lines
  /// still wait to carry out are dropped, and what they were holding with them
  /// (the lock on other lines, a record's swapped face, a music fade) ends.
  void DropGameActions();

  void PlaySound(const Sound& clip);
  void SetZazMoveSound(bool PlayActivation);
  void StopZazMoveSound();
  Routine SetMusic(AudioSource* audio);

  /// The line being said, shown under Zaz while it plays, on its panel.
  Text* subtitle = nullptr;
  SceneObject* subtitlePanel = nullptr;
  /// Subtitles shown (a setting may turn them off).
  bool subtitlesOn = true;
  /// scene: where the line's plate stands (its anchored y) while Zaz is away
  /// from the screen (a line said over the menu's panels): at the top, clear of them.
  float subtitleAwayY = -130;
  /// scene: his face beside the plate, shown while it stands there.
  Image* subtitleFace = nullptr;

  /// "Laser" actions waiting to restart the waves.
  int pendingLaserActions = 0;
  /// The last lines asked for, newest last (the headless dump and tests
  /// read them); only the last few are kept, however long the game runs.
  std::vector<std::string> spokenLines;
  static constexpr size_t kKeptLines = 8;
  /// Lines asked for since start-up.
  size_t linesSaid = 0;
  /// Every line said and every step of the music, in order, for scripted
  /// runs that print what a player would hear.
  struct Event {
    double time = 0;
    std::string kind;  ///< "line" or "music"
    std::string what;  ///< the occasion (clip list) or the source
    std::string text;  ///< the line, or what the source did
    float length = 0;
  };
  std::vector<Event> events;
  /// The newest events kept; older ones are dropped from the front and
  /// counted, so a reader's count of events seen stays valid.
  static constexpr size_t kKeptEvents = 256;
  size_t eventsDropped = 0;
  /// Names the clip lists for the events (set by the scene).
  std::vector<std::pair<const ClipList*, std::string>> listNames;

 private:
  InstanceClaim<ZazVoiceController> instanceClaim_;
  struct Slide {
    bool active = false;
    double endsAt = 0;
    Vector3 position;  ///< local position (exit) or anchored position (entry)
    Vector3 rotation;
    bool anchored = false;
    bool thenIdle = false;
  };
  float OffscreenX() const;
  bool Voiced() const;
  void ResetPose();
  void StartSlide(const Slide& slide, float duration);
  std::string_view OccasionOf(const ClipList* list, const AudioClipPtr& clip) const;
  void UpdateSubtitle();
  float subtitleY_ = 0;  ///< the plate's anchored y under Zaz, as the scene laid it out
  bool subtitleYKnown_ = false;
  void WatchMusic();
  void Record(double time, std::string_view kind, std::string_view what, std::string_view text, float length);
  std::vector<Event> droppedEvents_;     ///< dropped from the front, kept for their strings' room
  std::vector<std::string> spareLines_;  ///< room for the first spoken lines

  struct Watched {
    bool playing = false;
    uint64_t serial = 0;
    float volume = -1;
    bool volumeMoving = false;
    size_t glitches = 0;
  };
  Slide slide_;
  Watched watched_[4];
  LineActions* actions_ = nullptr;
  tween::Tween slideMove_, slideTurn_;  // the slide under way
};

}  // namespace zaz
