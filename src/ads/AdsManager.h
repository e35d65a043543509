#pragma once
// The advertising hooks: the one place that holds the advertising service's
// handles. No service is wired in this build: nothing loads an
// advertisement, both handles stay empty and none is ever shown; the shape
// around them (the queries, the interstitial after a game, the handlers, the
// internet check) is ready for a service that fills the handles.

#include <memory>
#include <string>

#include "ads/AdHandles.h"
#include "engine/Object.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;
class UIManager;

class AdsManager : public Component {
 public:
  /// Its names for the headless scripts (AdsManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local AdsManager* instance;
  void Awake() override { instanceClaim_.Take(instance, this); }
  void OnDestroy() override { instanceClaim_.Release(instance, this); }

  std::string _adUnitId;                   ///< configuration; no operation reads it
  std::shared_ptr<RewardedAd> rewardedAd;  ///< none until a service loads one
  std::shared_ptr<InterstitialAd> _interstitialAd;
  AdRequest request;
  GameManager* gameManager = nullptr;  ///< not set, not used
  UIManager* UI = nullptr;             ///< not set, not used
  bool isLoadingAd = false;

  void LoadRewardedAd(const std::string& toDo);
  void ShowRewardedAd(const std::string& toDo);
  bool CanShowTheAd() const;
  void RegisterReloadHandler(RewardedAd& ad);
  /// Whether the machine's network can reach the internet (a real check).
  bool CheckConnection() const;
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void RegisterReloadHandler(InterstitialAd& ad);

  /// Whether an advertising service stands behind the hooks: a build that
  /// wires one sets it. Without one, controls that can only end in an
  /// advertisement (the game-over panel's second chance by advertisement)
  /// are not offered.
  bool serviceAvailable = false;
  bool HasService() const { return serviceAvailable; }
  int interstitialShows = 0;  ///< interstitials shown since start-up

 private:
  InstanceClaim<AdsManager> instanceClaim_;
};

}  // namespace zaz
