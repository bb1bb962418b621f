#include "platform/ads/simulated_ads_sdk.hpp"

#include "platform/log/event_trace.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace gw {

using Status = SimulatedInterstitial::Status;

SimulatedAdsSdk::SimulatedAdsSdk(EventTrace* trace, SimulatedAdsOptions options) : trace_(trace), options_(options) {}

SimulatedAdsSdk::~SimulatedAdsSdk() = default;

void SimulatedAdsSdk::initialize(const std::string& appId) {
    appId_ = appId;
    record("initialise", 0, appId, true);
}

Interstitial* SimulatedAdsSdk::createInterstitial(const std::string& adUnitId) {
    const int id = nextId_++;
    ads_.push_back(std::unique_ptr<SimulatedInterstitial>(new SimulatedInterstitial(*this, id, adUnitId)));
    record("create", id, adUnitId, true);
    return ads_.back().get();
}

void SimulatedAdsSdk::subscribe(SimulatedInterstitial& ad, std::function<void(Interstitial&)> handler) {
    if (ad.status_ == Status::Destroyed || !handler) return;
    ad.handlers_.push_back(std::move(handler));
    record("subscribe", ad.id_, ad.adUnit_, true);
}

void SimulatedAdsSdk::load(SimulatedInterstitial& ad) {
    if (ad.status_ == Status::Destroyed) return;
    ad.status_ = Status::Loading;
    ad.loadLeft_ = options_.loadSeconds;
    record("load", ad.id_, ad.adUnit_, true);
}

void SimulatedAdsSdk::show(SimulatedInterstitial& ad) {
    if (ad.status_ != Status::Loaded || (shown_ && shown_ != &ad)) {
        record("showIgnored", ad.id_, ad.adUnit_, false);
        return;
    }
    ad.status_ = Status::Shown;
    shown_ = &ad;
    shownLeft_ = options_.autoDismissSeconds;
    record("show", ad.id_, ad.adUnit_, true);
}

void SimulatedAdsSdk::dismiss() {
    if (!shown_) return;
    record("dismiss", shown_->id_, shown_->adUnit_, false);
    shown_ = nullptr;
}

void SimulatedAdsSdk::destroy(SimulatedInterstitial& ad) {
    if (ad.status_ == Status::Destroyed) return;
    record("destroy", ad.id_, ad.adUnit_, true);
    if (shown_ == &ad) shown_ = nullptr;
    ad.status_ = Status::Destroyed;
    ad.handlers_.clear(); // a handler running now was copied out by deliverLoaded
}

void SimulatedAdsSdk::update(double realSeconds) {
    if (updating_) return; // a handler has no business advancing the SDK; refusing keeps the loop sound
    updating_ = true;
    if (shown_ && options_.autoDismissSeconds > 0) {
        shownLeft_ -= realSeconds;
        if (shownLeft_ <= 0) dismiss();
    }
    // Only the interstitials that exist now; ones created by a handler start counting next time.
    const std::size_t count = ads_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SimulatedInterstitial& ad = *ads_[i];
        if (ad.status_ != Status::Loading) continue;
        ad.loadLeft_ -= realSeconds;
        if (ad.loadLeft_ > 0) continue;
        if (options_.failLoads) {
            ad.status_ = Status::Failed;
            record("failed", ad.id_, ad.adUnit_, false);
            continue;
        }
        ad.status_ = Status::Loaded;
        record("loaded", ad.id_, ad.adUnit_, true);
        deliverLoaded(ad);
    }
    // No notification is being delivered now, so destroyed interstitials can go.
    ads_.erase(
        std::remove_if(ads_.begin(), ads_.end(), [](const auto& ad) { return ad->status_ == Status::Destroyed; }),
        ads_.end());
    updating_ = false;
}

void SimulatedAdsSdk::deliverLoaded(SimulatedInterstitial& ad) {
    // Handlers subscribed meanwhile wait for the next load; a destroy stops the rest.
    const std::size_t count = ad.handlers_.size();
    for (std::size_t h = 0; h < count && ad.status_ != Status::Destroyed && h < ad.handlers_.size(); ++h) {
        auto handler = ad.handlers_[h]; // a copy: the handler may destroy the ad and its handler list
        handler(ad);
    }
}

void SimulatedAdsSdk::record(const char* call, int ad, const std::string& detail, bool traced) {
    calls_.push_back(AdCall{call, ad, detail});
    if (!traced || !trace_ || !trace_->wants("ad")) return;
    nlohmann::json fields = {{"call", call}};
    if (ad != 0) {
        fields["ad"] = ad;
        fields["adUnit"] = detail;
    } else {
        fields["appId"] = detail;
    }
    trace_->emitJson("ad", std::move(fields));
}

} // namespace gw
