#pragma once
// Watches one headless game through its event trace and fills its GameRecord: waves reached,
// enemies spawned, killed and leaked to the tomb stone by kind and wave, health lost, interstitials.
// It also ends the game: at game over, at the game-time cap, when the player leaves the scene, when
// its game time has stood still for the cap plus a minute of real time (stalled), or when it has
// used its CPU budget.

#include "lab/game_record.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class GameRecorder final : public gw::RunObserver {
public:
    GameRecorder(GameRecord& record, double capSeconds, double budgetSeconds, double dt)
        : record_(record), cap_(capSeconds), budget_(budgetSeconds), dt_(dt) {}

    void attach(gw::Engine& engine) override;
    /// Called when the run ends: settles how it ended.
    void summary(gw::Engine& engine, std::ostream& out) override;
    bool finished() const override;

private:
    void onEvent(const nlohmann::json& e);
    WaveCounts& waveNow();
    int kindOfTemplate(const std::string& name);
    void noteLeak();
    /// Counts the noted leak once its enemy is on its way out; `now` counts it in any case.
    void settleLeak(bool now) const;

    bool outOfTime() const;

    GameRecord& record_;
    double cap_, budget_, dt_;
    // Checked before every frame (finished() is const): the game time last seen and how many
    // frames it has stood still, frames since the CPU clock was read, what stopped the game.
    mutable double lastGameTime_ = -1;
    mutable long frozenFrames_ = 0, sinceCpuCheck_ = 0;
    mutable bool stalled_ = false, spent_ = false;
    double cpuStart_ = 0;
    gw::Engine* engine_ = nullptr;
    bool sawScene_ = false, over_ = false, left_ = false;
    int health_ = 0;
    // A leak is noted at its "health" event, before its enemy is marked for destruction: the
    // enemies then still in play, one of which the next moments take out.
    struct LeakCandidate {
        gw::Ref<gw::SceneObject> enemy;
        float x;
        int kind;
    };
    struct UnsettledLeak {
        std::size_t wave; // index into record_.waves
        std::vector<LeakCandidate> candidates;
    };
    mutable std::optional<UnsettledLeak> unsettled_;     // settled before the next frame at the latest
    std::unordered_map<std::string, int> templateKinds_; // template name -> kind, -1 for non-enemies
};

} // namespace game
