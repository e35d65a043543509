// The advertising hooks: empty handles answer no, a loaded interstitial is
// shown with its handlers in place, and the internet check reads the
// machine's interfaces and routes.
#include <sstream>

#include "GameFixture.h"
#include "ads/AdsManager.h"
#include "services/Reachability.h"

namespace zaz::testing {
namespace {

// Checks the ad hooks and the reachability helpers without a real ad service. The fakes pair a
// handle interface with FakeAd's switch and counter; a test stores one in the AdsManager singleton
// and keeps its own pointer, so it can flip readiness and count shows afterwards. The interface
// and route rules run on hand-made data, and the last test alone asks the real machine.
struct FakeAd {
  bool ready = true;
  int shown = 0;
};
struct FakeRewarded : RewardedAd, FakeAd {
  bool CanShowAd() const override { return ready; }
  void Show() override { ++shown; }
};
struct FakeInterstitial : InterstitialAd, FakeAd {
  bool CanShowAd() const override { return ready; }
  void Show() override { ++shown; }
};

class Ads : public GameFixture {
 protected:
  AdsManager& ads() { return *AdsManager::instance; }
};

TEST_F(Ads, EmptyHandlesNeverShowAndTheGameOverPanelOffersNoAdvertisement) {
  EXPECT_FALSE(ads().CanShowTheAd());
  ads().ShowInterstitialAd();
  EXPECT_EQ(ads().interstitialShows, 0);
  EXPECT_FALSE(ads().isLoadingAd);
  StartGame();
  gm().GameOver(false);
  Wait(0.7);
  EXPECT_FALSE(ui().RespawnAdButton->gameObject().activeSelf()) << "no service: a button that could only fail";
}

TEST_F(Ads, ALoadedAdvertisementIsShownOnlyWhenItSaysItCanBeWithItsHandlersRegistered) {
  auto rewarded = std::make_shared<FakeRewarded>();
  ads().rewardedAd = rewarded;
  EXPECT_TRUE(ads().CanShowTheAd());
  rewarded->ready = false;
  EXPECT_FALSE(ads().CanShowTheAd());

  auto interstitial = std::make_shared<FakeInterstitial>();
  ads()._interstitialAd = interstitial;
  interstitial->ready = false;
  ads().ShowInterstitialAd();
  EXPECT_EQ(interstitial->shown, 0);
  // A refused show must leave the handle untouched: handlers appear only on the path that really
  // shows the ad.
  EXPECT_FALSE(interstitial->OnAdFullScreenContentClosed);
  interstitial->ready = true;
  ads().ShowInterstitialAd();
  EXPECT_EQ(interstitial->shown, 1);
  // ASSERT stops the test here, because the two calls below would otherwise invoke empty handlers.
  ASSERT_TRUE(interstitial->OnAdFullScreenContentClosed);
  ASSERT_TRUE(interstitial->OnAdFullScreenContentFailed);
  interstitial->OnAdFullScreenContentClosed();  // the service's events do nothing, and nothing breaks
  interstitial->OnAdFullScreenContentFailed(AdError{3, "no fill"});
}

TEST(Reachability, AnInterfaceCountsOnlyWhenUpRunningAddressedAndNotLoopback) {
  using services::InterfaceInfo;
  // The flags read up, running, loopback, has an address. Each entry but eth breaks at least one
  // of the rules, so eth alone can turn the answer to true.
  const InterfaceInfo lo{"lo", true, true, true, true};
  const InterfaceInfo eth{"eth0", true, true, false, true};
  const InterfaceInfo down{"eth1", false, false, false, true};
  const InterfaceInfo noAddress{"wlan0", true, true, false, false};
  EXPECT_FALSE(services::AnyUsableInterface({}));
  EXPECT_FALSE(services::AnyUsableInterface({lo, down, noAddress}));
  EXPECT_TRUE(services::AnyUsableInterface({lo, eth}));
}

TEST(Reachability, ADefaultRouteIsAnUpRouteToEverywhereOffTheLoopback) {
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
  // Flags are tested as bits: 0003 contains the low "up" bit and counts, 0002 does not and is
  // refused.
  struct Case {
    const char* table;
    bool expected;
  } cases[] = {
      {"", false},
      {"eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", false},  // a local net only
      {"eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n", true},
      {"eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n", false},  // not up
      {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", false},
      {"eth0\t00000000\tgarbage\tzz\n", false},
  };
  for (const Case& c : cases) {
    // The header is put before each table, so the empty case is a header with no routes, and the
    // column titles must not be taken for one.
    std::istringstream in(header + c.table);
    EXPECT_EQ(services::HasDefaultRoute(in), c.expected) << c.table;
  }
}

TEST_F(Ads, CheckConnectionIsTheMachinesOwnAnswer) {
  // Whatever this machine's network is, the hooks report what the system says.
  EXPECT_EQ(ads().CheckConnection(), services::InternetReachable());
  // The comparison above would hold even if no interface were listed; finding the loopback proves
  // the list was really read.
  bool loopbackSeen = false;
  for (const auto& i : services::MachineInterfaces()) loopbackSeen = loopbackSeen || i.loopback;
  EXPECT_TRUE(loopbackSeen) << "every Linux machine has a loopback interface";
}

}  // namespace
}  // namespace zaz::testing
