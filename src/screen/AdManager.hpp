#pragma once
// Interstitial advertisements: each request replaces the last interstitial and shows the new one
// as soon as it has loaded. Callers pace the requests. The ad unit identifier is the engine
// setting "adUnitId".
// Other folders talk to it, so its header is here; its code is in src/screen/AdManager.cpp.

#include "platform/ads/ads_sdk.hpp"
#include "platform/core/component.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"

#include <memory>
#include <string>

namespace game {

class AdManager final : public gw::Component {
    GW_COMPONENT(AdManager)
public:
    static void reflect(gw::TypeBuilder<AdManager>& t);

    /// Used when no "adUnitId" setting is given: the advertising SDK's public test interstitial
    /// unit, which never serves paid ads.
    static constexpr const char* kDefaultAdUnitId = "ca-app-pub-3940256099942544/1033173712";

    /// Requests a new interstitial (destroying the one held before).
    void startAd();
    /// Loaded notification: shows the interstitial held now if it has loaded (not the sender).
    void HandleOnAdLoaded(gw::Interstitial& sender);
    /// The ad unit identifier in force.
    std::string adUnitId() const;

    static gw::Singleton<AdManager> instance;

private:
    // The held interstitial lives apart from the component so that an ad requested just before a
    // scene change (restart) is still shown once it loads, after this component is gone.
    struct Held {
        gw::Interstitial* interstitial = nullptr;
    };
    std::shared_ptr<Held> held = std::make_shared<Held>();

    void awake() override;
    void start() override;
    void RequestInterstitial();
    static gw::AdRequest CreateNewRequest();
    static void showIfLoaded(const Held& held);
};

} // namespace game
