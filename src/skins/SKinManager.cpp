#include "skins/SKinManager.h"

namespace zaz {

SKinManager* SKinManager::instance = nullptr;

SkinData SKinManager::GetSKinData(const std::string& name) const {
  for (const SkinData& s : Skins)
    if (s.name == name) return s;
  return Skins.empty() ? SkinData{} : Skins.front();
}

}  // namespace zaz
