// Interstitials: the ad unit setting, one held interstitial replaced by each request, shown once
// loaded, also after the restart that asked for it has changed the scene.
#include "../flow/game_scene.hpp"
#include "fake_ads_sdk.hpp"

#include "screen/AdManager.hpp"

using namespace game;

namespace gwtest {
namespace {

class AdManagerTest : public GameScene {
protected:
    FakeAdsSdk& ads = installFakeAds(engine);
};

TEST_F(AdManagerTest, InitialisesTheSdkWithTheAdUnitSettingOnTheFirstFrame) {
    engine.setSetting("adUnitId", "unit-from-settings");
    load();
    EXPECT_TRUE(ads.initialized.empty());
    frames(1);
    ASSERT_EQ(ads.initialized, (std::vector<std::string>{"unit-from-settings"}));
    AdManager::instance->startAd();
    EXPECT_EQ(ads.ad(0).unit, "unit-from-settings");
    EXPECT_EQ(ads.ad(0).loads, 1);
}

TEST_F(AdManagerTest, WithoutTheSettingTheSdksPublicTestUnitServes) {
    // The advertising SDK's published test interstitial unit: it never serves paid ads.
    const std::string publicTestUnit = "ca-app-pub-3940256099942544/1033173712";
    load();
    frames(1);
    EXPECT_EQ(ads.initialized, (std::vector<std::string>{publicTestUnit}));
    AdManager::instance->startAd();
    EXPECT_EQ(ads.ad(0).unit, publicTestUnit);
}

TEST_F(AdManagerTest, ASecondRequestDestroysTheFirstAndOnlyTheSecondIsShown) {
    load();
    frames(1);
    AdManager::instance->startAd();
    AdManager::instance->startAd();
    ASSERT_EQ(ads.ads.size(), 2u);
    EXPECT_TRUE(ads.ad(0).destroyed);
    EXPECT_FALSE(ads.ad(1).destroyed);
    ads.ad(0).finishLoading();
    ads.ad(1).finishLoading();
    EXPECT_EQ(ads.ad(0).shows, 0);
    EXPECT_EQ(ads.ad(1).shows, 1);
    // A shown ad is destroyed by the next request too.
    AdManager::instance->startAd();
    EXPECT_TRUE(ads.ad(1).destroyed);
}

TEST_F(AdManagerTest, TheLoadedHandlerShowsTheHeldAdNotTheSender) {
    load();
    frames(1);
    AdManager::instance->startAd();
    AdManager::instance->HandleOnAdLoaded(ads.ad(0)); // not loaded yet
    EXPECT_EQ(ads.ad(0).shows, 0);
    ads.ad(0).loaded = true;
    FakeInterstitial other("elsewhere");
    AdManager::instance->HandleOnAdLoaded(other);
    EXPECT_EQ(ads.ad(0).shows, 1);
}

TEST_F(AdManagerTest, RestartRequestsOneAdThatIsShownAfterTheSceneChange) {
    load();
    frames(1);
    manager().restartGame();
    ASSERT_EQ(ads.ads.size(), 1u); // asked before the load
    frames(2);
    EXPECT_EQ(engine.scene().index(), 1);
    EXPECT_EQ(ads.initialized.size(), 2u); // the new scene's manager initialises again
    ads.ad(0).finishLoading();
    EXPECT_EQ(ads.ad(0).shows, 1);
    EXPECT_EQ(ads.ads.size(), 1u);
}

} // namespace
} // namespace gwtest
