// Each shield pickup on the board is one entry of the dump's "shields".
#include "hazards/ShieldTrigger.h"
#include "script/Registry.h"

namespace zaz {

void ShieldTrigger::RegisterScript(script::Registry& r) {
  r.Each<ShieldTrigger>("shields", [](const ShieldTrigger& shield) {
    return script::Json{{"position", script::ToJson(shield.transform().position())}};
  });
}

}  // namespace zaz
