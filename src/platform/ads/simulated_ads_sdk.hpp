#pragma once
// The simulated advertising SDK: interstitials load after a set real-time delay, notify their
// handlers on the main loop (in update(), which the engine calls at the start of every frame,
// suspended or not), show until dismissed, and every call is kept in a log and written to the
// event trace as an "ad" event whose "call" is initialise, create, subscribe, load, loaded, show or
// destroy.
// Windowed: a house interstitial dismissed by a tap or key (autoDismissSeconds 0). Headless: it
// dismisses itself after a while, so that runs go on.

#include "platform/ads/ads_sdk.hpp"
#include "platform/ads/simulated_interstitial.hpp"

#include <memory>
#include <string>
#include <vector>

namespace gw {

class EventTrace;

/// How the simulated SDK behaves.
struct SimulatedAdsOptions {
    double loadSeconds = 1.0;        ///< real seconds from load() to loaded
    double autoDismissSeconds = 2.0; ///< real seconds a shown ad stays up; 0 or less: until dismiss()
    bool failLoads = false;          ///< every load completes as failed: never loaded, never notified
};

/// One entry of the call log: "initialise", "create", "subscribe", "load", "loaded", "failed",
/// "show", "showIgnored" (not loaded, destroyed or another ad up), "dismiss" or "destroy".
struct AdCall {
    std::string call;
    int ad = 0;         ///< the interstitial's id; 0 for initialise
    std::string detail; ///< the ad unit (create) or the identifier (initialise)
};

class SimulatedAdsSdk final : public AdsSdk {
public:
    /// `trace` may be null (no trace events); it must outlive the SDK.
    explicit SimulatedAdsSdk(EventTrace* trace = nullptr, SimulatedAdsOptions options = SimulatedAdsOptions());
    ~SimulatedAdsSdk() override;

    /// Records the identifier; may be called again (every scene's ad component does).
    void initialize(const std::string& appId) override;
    /// A new interstitial owned by the SDK; the pointer stays valid until it is destroyed.
    Interstitial* createInterstitial(const std::string& adUnitId) override;
    /// Advances loads and the shown ad's time by real seconds; delivers loaded notifications and
    /// then frees destroyed interstitials.
    void update(double realSeconds) override;
    /// True while an interstitial covers the game.
    bool showing() const override { return shown_ != nullptr; }
    /// Ends the shown interstitial (a tap or key in the window).
    void dismiss() override;

    /// Makes later completed loads fail (tests of a network without ads).
    void setFailLoads(bool fail) { options_.failLoads = fail; }
    /// Every call so far, oldest first.
    const std::vector<AdCall>& calls() const { return calls_; }
    /// The identifier of the last initialise ("" before).
    const std::string& appId() const { return appId_; }
    /// Interstitials not yet freed (destroyed ones go at the end of the next update).
    std::size_t allocatedInterstitials() const { return ads_.size(); }

private:
    friend class SimulatedInterstitial;
    void subscribe(SimulatedInterstitial& ad, std::function<void(Interstitial&)> handler);
    void load(SimulatedInterstitial& ad);
    void show(SimulatedInterstitial& ad);
    void destroy(SimulatedInterstitial& ad);
    void deliverLoaded(SimulatedInterstitial& ad);
    void record(const char* call, int ad, const std::string& detail, bool traced);

    EventTrace* trace_;
    SimulatedAdsOptions options_;
    std::string appId_;
    std::vector<std::unique_ptr<SimulatedInterstitial>> ads_;
    std::vector<AdCall> calls_;
    SimulatedInterstitial* shown_ = nullptr;
    double shownLeft_ = 0;
    int nextId_ = 1;
    bool updating_ = false;
};

} // namespace gw
