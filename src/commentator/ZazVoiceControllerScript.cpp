// Zaz's script names: what he said, and whether he is saying something that
// must not be cut. Dumped as "Zaz".
#include "commentator/ZazVoiceController.h"
#include "script/Registry.h"

namespace zaz {

void ZazVoiceController::RegisterScript(script::Registry& r) {
  r.Class<ZazVoiceController>("ZazVoiceController")
      .Section("Zaz")
      .Dump("spoken", &ZazVoiceController::spokenLines)
      .Dump("ImportantSpeaking", &ZazVoiceController::ImportantSpeaking);
}

}  // namespace zaz
