#pragma once
// Engine-internal: an interstitial of the SimulatedAdsSdk: its ad unit, where it is in its life (created, loading,
// loaded, failed, shown, destroyed) and its loaded handlers. The SDK does the work; this object
// is what the game holds.

#include "platform/ads/ads_sdk.hpp"

#include <functional>
#include <string>
#include <vector>

namespace gw {

class SimulatedAdsSdk;

class SimulatedInterstitial final : public Interstitial {
public:
    enum class Status { Created, Loading, Loaded, Failed, Shown, Destroyed };

    /// Adds a handler for the loaded notification; ignored once destroyed.
    void onAdLoaded(std::function<void(Interstitial& sender)> handler) override;
    /// Starts (or starts over) loading; the SDK completes it after its load delay.
    void load(const AdRequest& request) override;
    /// True from the completed load until it is shown or destroyed.
    bool isLoaded() const override { return status_ == Status::Loaded; }
    /// Covers the game while loaded, nothing else showing and not destroyed; otherwise ignored.
    void show() override;
    /// Ends any pending load, notification and show; the SDK frees it later, between frames.
    void destroy() override;

    /// Where this interstitial is in its life.
    Status status() const { return status_; }
    /// The SDK's serial number of this interstitial (1, 2, ...), as in the call log.
    int id() const { return id_; }
    /// The ad unit it was created for.
    const std::string& adUnit() const { return adUnit_; }

private:
    friend class SimulatedAdsSdk;
    SimulatedInterstitial(SimulatedAdsSdk& sdk, int id, std::string adUnit)
        : sdk_(sdk), id_(id), adUnit_(std::move(adUnit)) {}

    SimulatedAdsSdk& sdk_;
    int id_;
    std::string adUnit_;
    Status status_ = Status::Created;
    double loadLeft_ = 0; // real seconds until the load completes
    std::vector<std::function<void(Interstitial&)>> handlers_;
};

} // namespace gw
