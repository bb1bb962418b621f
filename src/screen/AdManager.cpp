/*
 * Sets up the ads SDK in start, then turns each startAd call into a fresh interstitial whose load
 * callback shows it. Request and callback meet only in the shared Held, so the callback needs no
 * live component.
 */
#include "screen/AdManager.hpp"

#include "platform/core/engine.hpp"

namespace game {

GW_DEFINE_COMPONENT(AdManager)

gw::Singleton<AdManager> AdManager::instance;

void AdManager::reflect(gw::TypeBuilder<AdManager>& t) {
    t.method("startAd", &AdManager::startAd).state("interstitial", [](const AdManager& a) {
        const gw::Interstitial* held = a.held->interstitial;
        return held == nullptr ? "none" : held->isLoaded() ? "loaded" : "requested";
    });
}

void AdManager::awake() {
    if (!instance.exists()) instance = this;
}

std::string AdManager::adUnitId() const { return engine().setting("adUnitId", kDefaultAdUnitId); }

void AdManager::start() { engine().ads().initialize(adUnitId()); }

void AdManager::startAd() { RequestInterstitial(); }

void AdManager::RequestInterstitial() {
    gw::AdsSdk& ads = engine().ads();
    if (held->interstitial) held->interstitial->destroy();
    // Overwriting the shared pointer also redirects earlier handlers: one firing late checks this
    // interstitial, not its own.
    held->interstitial = ads.createInterstitial(adUnitId());
    // The handler shares the held state: it outlives this component across a scene change.
    held->interstitial->onAdLoaded([state = held](gw::Interstitial&) { showIfLoaded(*state); });
    // Loading comes after the handler is set, so even an immediate completion is caught.
    held->interstitial->load(CreateNewRequest());
}

gw::AdRequest AdManager::CreateNewRequest() { return gw::AdRequest{}; }

void AdManager::HandleOnAdLoaded(gw::Interstitial& sender) {
    (void)sender;
    showIfLoaded(*held);
}

void AdManager::showIfLoaded(const Held& h) {
    // A notification may come from a replaced interstitial, so the held one's own state decides.
    if (h.interstitial && h.interstitial->isLoaded()) h.interstitial->show();
}

} // namespace game
