/*
 * Shows an interstitial only through a handle that is present and ready, and leaves the loading
 * operations empty, so the handles are read here but never filled.
 */
#include "ads/AdsManager.h"

#include "services/Reachability.h"

namespace zaz {

thread_local AdsManager* AdsManager::instance = nullptr;

// No service loads or shows rewarded advertisements in this build.
void AdsManager::LoadRewardedAd(const std::string& /*toDo*/) {}
void AdsManager::ShowRewardedAd(const std::string& /*toDo*/) {}

bool AdsManager::CanShowTheAd() const { return rewardedAd && rewardedAd->CanShowAd(); }

void AdsManager::RegisterReloadHandler(RewardedAd& ad) {
  ad.OnAdFullScreenContentClosed = [] {};
  ad.OnAdFullScreenContentFailed = [](const AdError&) {};
}

bool AdsManager::CheckConnection() const { return services::InternetReachable(); }

void AdsManager::LoadInterstitialAd() {}

void AdsManager::ShowInterstitialAd() {
  if (!_interstitialAd || !_interstitialAd->CanShowAd()) return;
  // The handlers go on before Show, so an advertisement that closes or fails at once finds
  // something to call; an empty std::function would throw.
  RegisterReloadHandler(*_interstitialAd);
  _interstitialAd->Show();
  ++interstitialShows;
}

void AdsManager::RegisterReloadHandler(InterstitialAd& ad) {
  ad.OnAdFullScreenContentClosed = [] {};
  ad.OnAdFullScreenContentFailed = [](const AdError&) {};
}

}  // namespace zaz
