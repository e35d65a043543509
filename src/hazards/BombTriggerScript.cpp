// Each bomb on the board is one entry of the dump's "bombs".
#include "hazards/BombTrigger.h"
#include "script/Registry.h"

namespace zaz {

void BombTrigger::RegisterScript(script::Registry& r) {
  r.Each<BombTrigger>("bombs", [](const BombTrigger& bomb) {
    return script::Json{
        {"cell", script::Json::array({bomb.x, bomb.y})}, {"exploding", bomb.exploding}, {"PlayerIn", bomb.PlayerIn}};
  });
}

}  // namespace zaz
