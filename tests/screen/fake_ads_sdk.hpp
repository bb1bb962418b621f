#pragma once
// An advertising SDK for tests: records every call; an interstitial loads only when the test says.

#include "platform/ads/ads_sdk.hpp"

#include <memory>
#include <string>
#include <vector>

namespace gwtest {

class FakeInterstitial final : public gw::Interstitial {
public:
    explicit FakeInterstitial(std::string unit) : unit(std::move(unit)) {}
    void onAdLoaded(std::function<void(gw::Interstitial&)> h) override { handlers.push_back(std::move(h)); }
    void load(const gw::AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded; }
    void show() override { ++shows; }
    void destroy() override {
        destroyed = true;
        handlers.clear();
    }
    /// Finishes loading and notifies, as the SDK does on the main loop (never once destroyed).
    void finishLoading() {
        if (destroyed) return;
        loaded = true;
        auto hs = handlers;
        for (auto& h : hs) h(*this);
    }

    std::string unit;
    std::vector<std::function<void(gw::Interstitial&)>> handlers;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    bool destroyed = false;
};

class FakeAdsSdk final : public gw::AdsSdk {
public:
    void initialize(const std::string& id) override { initialized.push_back(id); }
    gw::Interstitial* createInterstitial(const std::string& unit) override {
        if (onCreate) onCreate();
        ads.push_back(std::make_unique<FakeInterstitial>(unit));
        return ads.back().get();
    }
    FakeInterstitial& ad(std::size_t i) { return *ads.at(i); }

    std::function<void()> onCreate; ///< called at every request, before the ad exists
    std::vector<std::string> initialized;
    std::vector<std::unique_ptr<FakeInterstitial>> ads;
};

/// Installs a fake SDK in `engine` and returns it (owned by the engine).
inline FakeAdsSdk& installFakeAds(gw::Engine& engine) {
    auto sdk = std::make_unique<FakeAdsSdk>();
    FakeAdsSdk& ref = *sdk;
    engine.setAds(std::move(sdk));
    return ref;
}

} // namespace gwtest
