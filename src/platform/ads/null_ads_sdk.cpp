/*
 * Accepts every ad call and does nothing: handlers are dropped and isLoaded() stays false, so code
 * that waits for an ad never gets one.
 */
#include "platform/ads/ads_sdk.hpp"

#include <vector>

namespace gw {
namespace {

class NullInterstitial final : public Interstitial {
public:
    void onAdLoaded(std::function<void(Interstitial&)>) override {}
    void load(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
};

class NullAdsSdk final : public AdsSdk {
public:
    void initialize(const std::string&) override {}
    Interstitial* createInterstitial(const std::string&) override {
        // destroy() frees nothing here, so entries live as long as the SDK; growth of the vector
        // does not move them.
        ads_.push_back(std::make_unique<NullInterstitial>());
        return ads_.back().get();
    }

private:
    std::vector<std::unique_ptr<NullInterstitial>> ads_;
};

} // namespace

std::unique_ptr<AdsSdk> makeNullAdsSdk() { return std::make_unique<NullAdsSdk>(); }

} // namespace gw
