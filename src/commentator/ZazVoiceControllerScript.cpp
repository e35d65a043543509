// Zaz's script names: what he said and is saying, the tutorial's line index,
// and each of his audio sources. Dumped as "Zaz".
#include "commentator/ZazVoiceController.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

namespace {

// Paused counts as saying, as in UpdateSubtitle, but subtitlesOn plays no part here. A true result
// also guarantees that the source and its clip are set, which "line" and "lineLeft" rely on when
// they dereference both; Speak sets a null clip for a silent line.
bool Saying(const ZazVoiceController& z) {
  const AudioSource* s = z.ZazAudioSource;
  return s && s->clip && (s->isPlaying() || s->isPaused());
}

// One source's state under its own name: playing, volume and pitch.
void DumpSource(ClassScript<ZazVoiceController>& c, const std::string& name, AudioSource* ZazVoiceController::*source) {
  // The member pointer is captured, not a source, so each dump reads whatever source the
  // controller holds at that moment.
  c.Dump(name + ".playing",
         [source](const ZazVoiceController& z) { return z.*source != nullptr && (z.*source)->isPlaying(); });
  // A missing source reads 0, and so does ZazMoveSource once StopZazMoveSound has faded it out.
  c.Dump(name + ".volume", [source](const ZazVoiceController& z) { return z.*source ? (z.*source)->volume : 0.0f; });
  c.Dump(name + ".pitch", [source](const ZazVoiceController& z) { return z.*source ? (z.*source)->pitch : 0.0f; });
}

}  // namespace

void ZazVoiceController::RegisterScript(Registry& r) {
  auto c = r.Class<ZazVoiceController>("ZazVoiceController");
  c.Section("Zaz")
      .Operation("EntryAnimation", &ZazVoiceController::EntryAnimation)
      .Operation("ExitAnimation", &ZazVoiceController::ExitAnimation)
      .Operation("SetZazMoveSound", &ZazVoiceController::SetZazMoveSound, Bool{"PlayActivation"})
      .Operation("StopZazMoveSound", &ZazVoiceController::StopZazMoveSound)
      .Field("IntroIndex", &ZazVoiceController::IntroIndex, Int{"", 0})
      .Dump("spoken", &ZazVoiceController::spokenLines)
      .Dump("ImportantSpeaking", &ZazVoiceController::ImportantSpeaking)
      .Dump("line",
            [](const ZazVoiceController& z) { return Saying(z) ? z.ZazAudioSource->clip->name : std::string(); })
      .Dump("lineLeft",
            [](const ZazVoiceController& z) {
              // A 3 s clip at 1.2 s gives 1.8. After-speech actions keep their own time: a voiced
              // "ShowGameOver" acts 1.5 s after Speak, whatever the clip's length.
              return Saying(z) ? z.ZazAudioSource->clip->length - z.ZazAudioSource->time() : 0.0f;
            })
      .Dump("figure",
            [](const ZazVoiceController& z) {
              const Transform* t = z.ZazTransform ? &z.ZazTransform->transform() : nullptr;
              // Position x and y, then scale x and y; empty without a figure, so check the size
              // before indexing.
              return t ? std::vector<float>{t->localPosition.x, t->localPosition.y, t->localScale.x, t->localScale.y}
                       : std::vector<float>{};
            })
      .Dump("subtitle", [](const ZazVoiceController& z) {
        // UpdateSubtitle hides the panel but leaves the old text in place, so visibility decides
        // whether it counts.
        return z.subtitle && z.subtitle->gameObject().activeInHierarchy() ? z.subtitle->text : std::string();
      });
  DumpSource(c, "ZazAudioSource", &ZazVoiceController::ZazAudioSource);
  DumpSource(c, "soundSource", &ZazVoiceController::soundSource);
  DumpSource(c, "GameSource", &ZazVoiceController::GameSource);
  DumpSource(c, "IntroSource", &ZazVoiceController::IntroSource);
  DumpSource(c, "MenuSource", &ZazVoiceController::MenuSource);
  DumpSource(c, "ZazMoveSource", &ZazVoiceController::ZazMoveSource);
}

}  // namespace zaz
