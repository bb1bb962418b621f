#pragma once
// The wave director: the wave clock (wave tick and in-wave tick), the spawn tick that records the
// best wave, plays the spawn sound and runs the current wave's table, the speed-up from the eighth
// wave on, the pacing of interstitials, and the sign texts every frame.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/random/random.hpp"
#include "waves/WaveTable.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class spawnEnemys final : public gw::Component {
    GW_COMPONENT(spawnEnemys)
public:
    static void reflect(gw::TypeBuilder<spawnEnemys>& t);
    /// Scene contract: spawn points, templates, clock periods, and the game manager, timed pause
    /// and advertising components the director uses without a test.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

    /// Clones the group a table picks for the given rolls (the wave tables draw them; tests inject them).
    void spawnGroup(const WaveTable& table, const WaveRolls& rolls);
    /// The endless count bands as they stand now.
    const EndlessBands& countBands() const { return bands; }
    /// The interstitial pacing counter.
    std::int32_t adCounter() const { return countWaveAd; }

private:
    std::vector<gw::Ref<gw::SceneObject>> points;
    std::vector<gw::Ref<gw::SceneObject>> enemys;
    bool generateRandomZombieAfterSevenWave = false;
    bool speedPlusAfteSevenWave = false;
    std::int32_t tempWare = 0;
    gw::RandomGenerator randomPos;
    gw::RandomGenerator randomCount;
    EndlessBands bands; // randomCount1Min .. randomCount4Max
    float TimerInWaveStart = 0;
    float TimerInWaveProcess = 0;
    float TimerVave = 0;
    std::int32_t countWaveAd = 1;

    void start() override;
    void update() override;
    void timerWave();
    void timerInWave();
    void currentWave();
    void timePlayMusic();
    void wave_1();
    void wave_2();
    void wave_3();
    void wave_4();
    void wave_5();
    void wave_6();
    void wave_7();
    void afterSevenWave();
    void runTable(const WaveTable& table);
    WaveRolls drawRolls(const WaveTable& table);
    void speedUpTemplates();
};

} // namespace game
