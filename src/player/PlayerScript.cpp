// The avatar's script names: placing it, a hit, the respawn, its shields.
#include "player/Player.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

void Player::RegisterScript(Registry& r) {
  r.Class<Player>("Player")
      .Operation(
          "SetBasePlayer",
          [](Player& p, float x, float y, bool respawn) {
            p.SetBasePlayer({x, y}, respawn);
          },
          Float{"x", -1000, 1000}, Float{"y", -1000, 1000}, Bool{"respawn"})
      .Operation("OnDammaged", &Player::OnDammaged)
      .Operation("Respawn", &Player::Respawn)
      // Three shield icons: a count past them would name an icon that is not there.
      .Field("shieldCount", &Player::shieldCount, Int{"", 0, 3})
      .Field("canDie", &Player::canDie)
      .Dump("wantedPos", &Player::wantedPos)
      .Dump("lastPos", &Player::lastPos)
      .Dump("position", [](const Player& p) { return ToJson(p.transform().position()); })
      .Dump("dead", &Player::dead)
      .Dump("DeathCause", &Player::DeathCause)
      .Dump("moveDirection", &Player::moveDirection)
      .Dump("BasicSkin", [](const Player& p) { return p.BasicSkin ? Json(p.BasicSkin->name) : Json(nullptr); });
}

}  // namespace zaz
