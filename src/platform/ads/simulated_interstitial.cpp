/*
 * Passes each call to the SDK along with this object, so that state, log and handler lists change
 * in one place.
 */
#include "platform/ads/simulated_interstitial.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"

namespace gw {

void SimulatedInterstitial::onAdLoaded(std::function<void(Interstitial&)> handler) {
    sdk_.subscribe(*this, std::move(handler));
}
void SimulatedInterstitial::load(const AdRequest&) { sdk_.load(*this); }
void SimulatedInterstitial::show() { sdk_.show(*this); }
void SimulatedInterstitial::destroy() { sdk_.destroy(*this); }

} // namespace gw
