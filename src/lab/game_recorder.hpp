#pragma once
// Watches one headless game through its event trace and fills its GameRecord: waves reached,
// enemies spawned, killed and leaked to the tomb stone by kind and wave, health lost, interstitials.
// It also ends the game: at game over, at the game-time cap, or when the player leaves the scene.

#include "lab/game_record.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include <string>
#include <unordered_map>

namespace game {

class GameRecorder final : public gw::RunObserver {
public:
    GameRecorder(GameRecord& record, double capSeconds) : record_(record), cap_(capSeconds) {}

    void attach(gw::Engine& engine) override;
    /// Called when the run ends: settles how it ended.
    void summary(gw::Engine& engine, std::ostream& out) override;
    bool finished() const override;

private:
    void onEvent(const nlohmann::json& e);
    WaveCounts& waveNow();
    int kindOfTemplate(const std::string& name);
    int kindOfLeak();

    GameRecord& record_;
    double cap_;
    gw::Engine* engine_ = nullptr;
    bool sawScene_ = false, over_ = false, left_ = false;
    int health_ = 0;
    std::unordered_map<std::string, int> templateKinds_; // template name -> kind, -1 for non-enemies
};

} // namespace game
