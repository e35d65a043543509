// A breakable wall shows its protection left on its board entry.
#include "board/BreakableTile.h"
#include "script/Registry.h"

namespace zaz {

void BreakableTile::RegisterScript(script::Registry& r) {
  r.ObjectFields<BreakableTile>(
      [](const BreakableTile& tile, script::Json& entry) { entry["ProtectionLeft"] = tile.ProtectionLeft; });
}

}  // namespace zaz
