#pragma once
// What an advertising service hands the game: a rewarded or an interstitial
// advertisement that can say whether it is ready and be shown, with the two
// events the service raises when its full-screen content closes or fails.
// This build has no service, so nothing makes one; tests and a future
// service fill them.

#include <functional>
#include <string>

namespace zaz {

struct AdError {
  int code = 0;
  std::string message;
};

/// The service's request options (targeting, keywords); none are used.
struct AdRequest {};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

class RewardedAd : public FullScreenAd {};
class InterstitialAd : public FullScreenAd {};

}  // namespace zaz
