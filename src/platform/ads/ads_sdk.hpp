#pragma once
// The mobile advertising SDK as the game sees it: initialise, interstitials for an ad unit with a
// loaded notification, load with a request, is-loaded, show, destroy.

#include <functional>
#include <memory>
#include <string>

namespace gw {

/// An ad request; the game sends empty ones.
struct AdRequest {};

class Interstitial {
public:
    virtual ~Interstitial() = default;
    /// Subscribes a handler to the loaded notification (sender, empty arguments).
    virtual void onAdLoaded(std::function<void(Interstitial& sender)> handler) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    /// Releases the ad; it never notifies or shows after this.
    virtual void destroy() = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void initialize(const std::string& appId) = 0;
    /// A new interstitial for an ad unit; owned by the SDK, valid until destroy().
    virtual Interstitial* createInterstitial(const std::string& adUnitId) = 0;
    /// Engine-side: advances loading by real time; delivers loaded notifications on the main loop.
    virtual void update(double realSeconds) { (void)realSeconds; }
    /// True while a shown interstitial covers the game (the game is suspended meanwhile).
    virtual bool showing() const { return false; }
    /// Engine-side: the player dismissed the shown interstitial (tap or key).
    virtual void dismiss() {}
};

/// An SDK that never loads anything.
std::unique_ptr<AdsSdk> makeNullAdsSdk();

} // namespace gw
