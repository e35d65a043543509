#pragma once
// Advertising hooks. No advertising service is wired in this build, so no
// interstitial is ever loaded unless a test says so.

#include "engine/Object.h"

namespace zaz {

namespace script {
class Registry;
}

class AdsManager : public Component {
 public:
  /// Its names for the headless scripts (AdsManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static AdsManager* instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  /// Whether an advertising service stands behind the hooks (none in this build).
  bool HasService() const { return false; }
  bool interstitialLoaded = false;
  bool HasInterstitial() const { return interstitialLoaded; }
  bool CanShowInterstitial() const { return interstitialLoaded; }
  void ShowInterstitialAd() { ++interstitialRequests; }
  int interstitialRequests = 0;  ///< how often the reset asked for one
};

}  // namespace zaz
