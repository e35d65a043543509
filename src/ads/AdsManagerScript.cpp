// The advertising hooks' script names.
#include "ads/AdsManager.h"
#include "script/Registry.h"

namespace zaz {

void AdsManager::RegisterScript(script::Registry& r) {
  r.Class<AdsManager>("AdsManager")
      .Field("interstitialLoaded", &AdsManager::interstitialLoaded)
      .Dump("interstitialRequests", &AdsManager::interstitialRequests);
}

}  // namespace zaz
