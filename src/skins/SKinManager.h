#pragma once
// The skin catalogue. For now it answers look-ups by name so that loading can
// dress the avatar; the shop itself comes with the menus.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "skins/SkinData.h"

namespace zaz {

class SKinManager : public Component {
 public:
  static SKinManager* instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  std::vector<SkinData> Skins;  ///< scene: the catalogue, first entry is the default skin

  /// The skin with that name; the first skin of the catalogue when none matches.
  SkinData GetSKinData(const std::string& name) const;
  void Initialiaze() {}
};

}  // namespace zaz
