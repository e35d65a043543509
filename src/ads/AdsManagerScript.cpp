// The advertising hooks' script names.
#include "ads/AdsManager.h"
#include "script/Registry.h"

namespace zaz {

void AdsManager::RegisterScript(script::Registry& r) {
  // The two handles are dumped through lambdas that turn each shared_ptr into true or false, so a
  // dump tells whether one is held; CanShowTheAd is dumped too and runs the readiness query each
  // time it is read.
  r.Class<AdsManager>("AdsManager")
      .Operation("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .Field("isLoadingAd", &AdsManager::isLoadingAd)
      .Dump("_adUnitId", &AdsManager::_adUnitId)
      .Dump("rewardedAd", [](const AdsManager& a) { return static_cast<bool>(a.rewardedAd); })
      .Dump("_interstitialAd", [](const AdsManager& a) { return static_cast<bool>(a._interstitialAd); })
      .Dump("CanShowTheAd", [](const AdsManager& a) { return a.CanShowTheAd(); })
      .Dump("serviceAvailable", &AdsManager::serviceAvailable)
      .Dump("interstitialShows", &AdsManager::interstitialShows);
}

}  // namespace zaz
