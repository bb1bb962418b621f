#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/core/engine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {
namespace {

constexpr double kFrame = 0.25; // exact in binary, so load and show delays end on a known frame

class SimulatedAdsTest : public testing::Test {
protected:
    void useSdk(SimulatedAdsOptions options = {}) {
        auto owned = std::make_unique<SimulatedAdsSdk>(&engine.trace(), options);
        sdk = owned.get();
        engine.setAds(std::move(owned));
        engine.trace().addListener([this](const nlohmann::json& line) {
            if (line["event"] == "ad") traced.push_back(line["call"].get<std::string>());
        });
    }
    // What the game's ad component does on a request: drop the old ad, load a new one, and show
    // whichever ad it holds once a load is announced.
    void request() {
        if (held) held->destroy();
        held = sdk->createInterstitial("house-unit");
        held->onAdLoaded([this](Interstitial&) {
            ++notified;
            if (held->isLoaded()) held->show();
        });
        held->load(AdRequest{});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    std::vector<std::string> logged(int ad = -1) const {
        std::vector<std::string> out;
        for (const auto& c : sdk->calls())
            if (ad < 0 || c.ad == ad) out.push_back(c.call);
        return out;
    }

    Engine engine{Engine::Options{.seed = 7, .quietLog = true}};
    SimulatedAdsSdk* sdk = nullptr;
    Interstitial* held = nullptr;
    int notified = 0;
    std::vector<std::string> traced;
};

TEST_F(SimulatedAdsTest, ARequestLoadsAfterTheDelayAndShows) {
    useSdk();
    sdk->initialize("house-unit");
    request();
    frames(3);
    EXPECT_FALSE(held->isLoaded());
    EXPECT_EQ(notified, 0);
    frames(1);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(sdk->showing());
    EXPECT_EQ(logged(), (std::vector<std::string>{"initialise", "create", "subscribe", "load", "loaded", "show"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"initialise", "create", "subscribe", "load", "loaded", "show"}));
    EXPECT_EQ(sdk->appId(), "house-unit");
}

TEST_F(SimulatedAdsTest, ASecondRequestBeforeTheFirstLoadsShowsOnlyTheSecond) {
    useSdk();
    request();
    const auto* first = static_cast<SimulatedInterstitial*>(held);
    const int firstId = first->id();
    frames(2);
    request();
    const int secondId = static_cast<SimulatedInterstitial*>(held)->id();
    EXPECT_EQ(sdk->allocatedInterstitials(), 2u); // the destroyed one stays valid until the SDK's next update
    frames(3);                                    // past the moment the first would have loaded
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(sdk->allocatedInterstitials(), 1u);
    frames(1);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(logged(firstId), (std::vector<std::string>{"create", "subscribe", "load", "destroy"}));
    EXPECT_EQ(logged(secondId), (std::vector<std::string>{"create", "subscribe", "load", "loaded", "show"}));
}

TEST_F(SimulatedAdsTest, AShownAdSuspendsTheGameUntilDismissed) {
    useSdk({.loadSeconds = 1.0, .autoDismissSeconds = 0}); // windowed: waits for a tap
    request();
    frames(4);
    ASSERT_TRUE(sdk->showing());
    EXPECT_TRUE(engine.suspended());
    const double gameTime = engine.time().gameTime();
    const double realTime = engine.time().realtimeSinceStartup();
    frames(40);
    EXPECT_EQ(engine.time().gameTime(), gameTime);
    EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup(), realTime + 10);
    EXPECT_TRUE(sdk->showing());

    sdk->dismiss();
    EXPECT_FALSE(engine.suspended());
    frames(1);
    EXPECT_NEAR(engine.time().gameTime(), gameTime + 0.1, 1e-6); // a frame is capped at 0.1 s of game time
}

TEST_F(SimulatedAdsTest, HeadlessAdsDismissThemselvesAndDestroyEndsAShow) {
    useSdk(); // 2 s on screen
    request();
    frames(4);
    ASSERT_TRUE(engine.suspended());
    frames(7);
    EXPECT_TRUE(engine.suspended());
    frames(1);
    EXPECT_FALSE(engine.suspended());

    request();
    frames(4);
    ASSERT_TRUE(sdk->showing());
    request(); // a restart while an ad is up replaces it
    EXPECT_FALSE(sdk->showing());
    EXPECT_FALSE(engine.suspended());
}

TEST_F(SimulatedAdsTest, FailedLoadsNeverNotifyAndNeverShow) {
    useSdk({.loadSeconds = 1.0, .autoDismissSeconds = 2.0, .failLoads = true});
    request();
    frames(12);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(held->isLoaded());
    held->show();
    EXPECT_FALSE(sdk->showing());
    EXPECT_EQ(logged(), (std::vector<std::string>{"create", "subscribe", "load", "failed", "showIgnored"}));

    sdk->setFailLoads(false);
    request(); // the next request is served again
    frames(4);
    EXPECT_EQ(notified, 1);
}

TEST_F(SimulatedAdsTest, HandlersMayDestroyAndCreateWhileBeingNotified) {
    useSdk();
    Interstitial* ad = sdk->createInterstitial("house-unit");
    Interstitial* made = nullptr;
    int later = 0;
    ad->onAdLoaded([&](Interstitial& sender) {
        sender.destroy();
        EXPECT_FALSE(sender.isLoaded()); // still a valid object while its notification runs
        made = sdk->createInterstitial("house-unit");
        made->load(AdRequest{});
        sender.show();
    });
    ad->onAdLoaded([&](Interstitial&) { ++later; });
    ad->load(AdRequest{});
    frames(4);
    EXPECT_EQ(later, 0); // a destroyed ad notifies no one else
    EXPECT_FALSE(sdk->showing());
    EXPECT_EQ(sdk->allocatedInterstitials(), 1u);
    ASSERT_NE(made, nullptr);
    frames(3);
    EXPECT_FALSE(made->isLoaded()); // created during an update: its full delay counts from the next one
    frames(1);
    EXPECT_TRUE(made->isLoaded());
}

} // namespace
} // namespace gw
