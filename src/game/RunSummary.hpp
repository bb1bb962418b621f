#pragma once
// The end-of-run summary of a headless game: waves reached, enemies killed by kind, health left.
// Built from the event trace, so it sees exactly what a trace reader would; the best wave is the
// store's at the end of the run.

#include "platform/app/headless/run_observer.hpp"

#include <map>
#include <string>

namespace game {

class RunSummary final : public gw::RunObserver {
public:
    void attach(gw::Engine& engine) override;
    void summary(gw::Engine& engine, std::ostream& out) override;
    /// True once the health of the running game scene is 0 or less.
    bool finished() const override { return sawHealth_ && health_ <= 0; }

private:
    int wave_ = 0;
    bool sawHealth_ = false;
    int health_ = 0;
    int adsShown_ = 0;
    std::map<std::string, int> killsByKind_;
};

} // namespace game
