/*
 * Runs the waves of a game: two repeating timers set up in start() lead into currentWave(), which
 * records the best wave and spawns a group. timerWave() first moves on the wave number held in
 * GameManager, while timerInWave() spawns again within the same wave. Waves 1 to 7 use fixed
 * tables, later ones a table built from bands that drift. Three random rolls pick a spawn point
 * and a clone count, and the templates whose range holds the kind roll are cloned there.
 */
#include "waves/spawnEnemys.hpp"

#include "screen/AdManager.hpp"
#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "game/common/gameEvents.hpp"
#include "flow/GameManager.hpp"
#include "game/common/dailyGame.hpp"
#include "flow/pauseInGame.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <sstream>
#include <string>

namespace game {

GW_DEFINE_COMPONENT(spawnEnemys)

namespace {
constexpr std::size_t kSoundSpawn = 4;
constexpr std::size_t kSpeedUpTemplates = 4;
constexpr std::int32_t kAdEveryWaveTicks = 20;

// Stream formatting keeps the message short: 0.01 prints as 0.01, where std::to_string would give
// 0.010000.
std::string secondsText(float seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

gw::SceneObject* signText(gw::SceneObject& sign, std::size_t index) {
    gw::SceneObject* texts = sign.child(0);
    return texts ? texts->child(index) : nullptr;
}
} // namespace

// start() schedules currentWave, timerInWave and timerWave by the names registered here, so the
// strings in both places must stay the same.
void spawnEnemys::reflect(gw::TypeBuilder<spawnEnemys>& t) {
    t.field("points", &spawnEnemys::points)
        .field("enemys", &spawnEnemys::enemys)
        .field("TimerInWaveProcess", &spawnEnemys::TimerInWaveProcess)
        .field("TimerVave", &spawnEnemys::TimerVave)
        .method("currentWave", &spawnEnemys::currentWave)
        .method("timerInWave", &spawnEnemys::timerInWave)
        .method("timerWave", &spawnEnemys::timerWave)
        .method("timePlayMusic", &spawnEnemys::timePlayMusic)
        .state("generateRandomZombieAfterSevenWave", &spawnEnemys::generateRandomZombieAfterSevenWave)
        .state("speedPlusAfteSevenWave", &spawnEnemys::speedPlusAfteSevenWave)
        .state("tempWare", &spawnEnemys::tempWare)
        .state("TimerInWaveStart", &spawnEnemys::TimerInWaveStart)
        .state("countWaveAd", &spawnEnemys::countWaveAd)
        .state("bands", [](const spawnEnemys& s) {
            const EndlessBands& b = s.bands;
            return std::vector<std::vector<std::int32_t>>{{b.randomCount1Min, b.randomCount1Max},
                                                          {b.randomCount2Min, b.randomCount2Max},
                                                          {b.randomCount3Min, b.randomCount3Max},
                                                          {b.randomCount4Min, b.randomCount4Max}};
        });
}

// The first group comes after 0.2 s, without waiting for a timer. Both timers use their period as
// the first delay too, so with a TimerVave of 30 the first wave tick falls at 30 s, not at 0.
void spawnEnemys::start() {
    TimerInWaveStart = TimerInWaveProcess;
    scheduleCall("currentWave", 0.2f);
    scheduleRepeating("timerInWave", TimerInWaveStart, TimerInWaveStart);
    scheduleRepeating("timerWave", TimerVave, TimerVave);
}

void spawnEnemys::update() {
    GameManager& manager = *GameManager::instance;
    gw::SceneObject& sign = *manager.SignTable;
    game::showNumber(game::labelOn(signText(sign, 0), "sign wave text"), "WAVE: ", manager.wave);
    game::showNumber(game::labelOn(signText(sign, 2), "sign best-wave text"), "BEST: ", manager.topWave, " WAVE");
}

void spawnEnemys::timerWave() {
    GameManager& manager = *GameManager::instance;
    // Only the ticks after the one into wave 2 pause; the pause freezes the rest of this tick.
    if (manager.wave > 1) pauseInGame::instance->startPauseTime();
    manager.wave = gw::saturatingAdd(manager.wave, 1);
    if (engine().trace().wants("waveTick")) engine().trace().emit("waveTick", {{"wave", manager.wave}});
    // Both flags are cleared before currentWave() runs, so from wave 8 on this call does the
    // wave's single drift and speed-up, and later in-wave ticks find the flags set.
    generateRandomZombieAfterSevenWave = false;
    speedPlusAfteSevenWave = false;
    currentWave();
    manager.startWaveMenu();
    // The counter starts at 1, so the first ad comes on the 19th wave tick; the reset to 0 makes
    // later ones 20 ticks apart.
    countWaveAd += 1;
    if (countWaveAd == kAdEveryWaveTicks) {
        AdManager::instance->startAd();
        countWaveAd = 0;
    }
}

// Leaves the wave number and the once-per-wave flags as they are, so the running wave just gets
// another group.
void spawnEnemys::timerInWave() { currentWave(); }

void spawnEnemys::currentWave() {
    GameManager& manager = *GameManager::instance;
    if (engine().trace().wants("spawnTick")) engine().trace().emit("spawnTick", {{"wave", manager.wave}});
    gw::IntStore& store = engine().store();
    const char* bestKey = game::bestWaveKey(engine());
    // Comes before the stored best is read, and runs on every spawn tick of wave 1, not just the
    // first.
    if (manager.wave == 1) game::startDailyBest(engine());
    tempWare = store.get(bestKey);
    // With 5 stored and wave 6 running, 6 is handed to the store and topWave ends at 5. With 0
    // stored, wave 1 shows 1 and stores nothing. Once the stored best has caught up, later ticks
    // of the wave skip this block.
    if (manager.wave > tempWare) {
        manager.topWave = manager.wave;
        if (manager.wave > 1) {
            game::storeBest(engine(), bestKey, manager.topWave);
            // The stored best is the wave reached; the one shown in play is the last wave completed.
            manager.topWave -= 1;
        }
        engine().log().diagnostic("Current: " + std::to_string(store.get(bestKey)));
    }
    if (manager.wave > 1) manager.playSound(kSoundSpawn);
    switch (manager.wave) {
    case 1: wave_1(); break;
    case 2: wave_2(); break;
    case 3: wave_3(); break;
    case 4: wave_4(); break;
    case 5: wave_5(); break;
    case 6: wave_6(); break;
    case 7: wave_7(); break;
    default: break;
    }
    if (manager.wave >= 8) {
        afterSevenWave();
        // The group above is cloned before the templates gain speed, so a new wave's first group
        // still comes from templates at the previous wave's speed.
        if (!speedPlusAfteSevenWave) {
            speedUpTemplates();
            speedPlusAfteSevenWave = true;
        }
    }
}

// Writes to the templates themselves, so the gains compound: a speed of 2 becomes 2.01, then
// 2.02005. Only the first four entries of enemys are raised.
void spawnEnemys::speedUpTemplates() {
    for (std::size_t i = 0; i < kSpeedUpTemplates; ++i) {
        GW_EXPECT(i < enemys.size(), "spawnEnemys.enemys needs 4 templates");
        auto* motion = enemys[i]->getComponent<enemyMotion>();
        GW_EXPECT(motion, enemys[i]->path() + " has no enemyMotion");
        // Half a percent, in single precision as the game has always computed it.
        const float increment = (motion->speed * 0.5f) / 100.0f;
        motion->speed += increment;
    }
}

void spawnEnemys::timePlayMusic() { GameManager::instance->playSound(kSoundSpawn); }

void spawnEnemys::wave_1() { runTable(game::wave_1()); }
void spawnEnemys::wave_2() { runTable(game::wave_2()); }
void spawnEnemys::wave_3() { runTable(game::wave_3()); }
void spawnEnemys::wave_4() { runTable(game::wave_4()); }
void spawnEnemys::wave_5() { runTable(game::wave_5()); }
void spawnEnemys::wave_6() { runTable(game::wave_6()); }
void spawnEnemys::wave_7() { runTable(game::wave_7()); }

// The table is built twice: the first supplies the bounds for the rolls, the second, after a
// possible drift, the bands that turn those rolls into a group.
void spawnEnemys::afterSevenWave() {
    const WaveRolls rolls = drawRolls(endlessTable(bands));
    // The drift comes before this run's clones, so a wave's first group already uses its bands.
    if (!generateRandomZombieAfterSevenWave) {
        bands.drift();
        generateRandomZombieAfterSevenWave = true;
    }
    spawnGroup(endlessTable(bands), rolls);
}

// Kind and point come from the same generator, so swapping these two draws would change the groups
// a given random sequence yields. The count has a generator of its own unless the table asks for
// engineRange. Upper bounds are exclusive.
WaveRolls spawnEnemys::drawRolls(const WaveTable& table) {
    WaveRolls rolls;
    rolls.kind = randomPos.next(kKindRoll.lo, kKindRoll.hi);
    rolls.point = randomPos.next(table.pointRoll.lo, table.pointRoll.hi);
    rolls.count = table.countSource == CountSource::engineRange
                      ? gw::Random::range(table.countRoll.lo, table.countRoll.hi)
                      : randomCount.next(table.countRoll.lo, table.countRoll.hi);
    return rolls;
}

void spawnEnemys::runTable(const WaveTable& table) { spawnGroup(table, drawRolls(table)); }

// Every template whose range holds the kind roll gets the full clone count: two templates of one
// kind and a group of 3 make 6 clones. A range of 0 to 0 never matches a drawn roll, since those
// start at 1.
void spawnEnemys::spawnGroup(const WaveTable& table, const WaveRolls& rolls) {
    const WaveGroup group = pickGroup(table, rolls);
    // A negative point turns into a huge unsigned value here, so the single upper-bound test below
    // stops it as well.
    const std::size_t point = static_cast<std::size_t>(group.point);
    GW_EXPECT(point < points.size(), "spawnEnemys.points has no spawn point " + std::to_string(point));
    for (const auto& ref : enemys) {
        gw::SceneObject& templ = *ref;
        auto* motion = templ.getComponent<enemyMotion>();
        auto* attribute = templ.getComponent<enemyAttribute>();
        GW_EXPECT(motion && attribute, templ.path() + " needs enemyMotion and enemyAttribute");
        // Every run writes its own ranges first, so a range left by an earlier wave never matters.
        const KindRange& range = table.kinds[static_cast<std::size_t>(motion->_typeEnemy) & 3];
        attribute->_randomChangeTypeMin = range.min;
        attribute->_randomChangeTypeMax = range.max;
        if (!kindMatches(KindRange{attribute->_randomChangeTypeMin, attribute->_randomChangeTypeMax}, rolls.kind))
            continue;
        for (std::int32_t i = 0; i < group.clones; ++i) {
            gw::SceneObject* clone = scene().clone(templ, points[point]->position());
            if (table.logSingleAtPointZero && group.point == 0 && group.clones == 1)
                engine().log().diagnostic(clone->describe());
        }
    }
}

// Collects the components in one pass, then checks each director, so a scene without spawnEnemys
// reports nothing. Problems are appended and the checks go on, so one run can list several. The
// period test is a negated >=, so a value that is not a number is reported too.
void spawnEnemys::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    std::vector<const spawnEnemys*> directors;
    const GameManager* manager = nullptr;
    bool hasPause = false, hasAds = false;
    scene.forEachObject([&](gw::SceneObject& o) {
        if (auto* d = o.getComponent<spawnEnemys>()) directors.push_back(d);
        if (auto* m = o.getComponent<GameManager>(); m && !manager) manager = m;
        if (o.getComponent<pauseInGame>()) hasPause = true;
        if (o.getComponent<AdManager>()) hasAds = true;
    });
    for (const spawnEnemys* d : directors) {
        const std::string at = d->object().path() + ": spawnEnemys";
        std::size_t setPoints = 0;
        for (const auto& p : d->points) setPoints += p.exists() ? 1 : 0;
        if (d->points.size() < 4 || setPoints != d->points.size())
            problems.push_back(at + ".points needs at least 4 spawn points, all set (has " + std::to_string(setPoints) +
                               ")");
        if (d->enemys.size() < 4)
            problems.push_back(at + ".enemys needs at least 4 templates (has " + std::to_string(d->enemys.size()) +
                               ")");
        // The whole list is checked, not just the first four templates, because spawnGroup()
        // visits every entry.
        for (std::size_t i = 0; i < d->enemys.size(); ++i) {
            const gw::SceneObject* t = d->enemys[i].get();
            if (!t) problems.push_back(at + ".enemys[" + std::to_string(i) + "] is not set");
            else if (!t->getComponent<enemyMotion>() || !t->getComponent<enemyAttribute>())
                problems.push_back(at + ".enemys[" + std::to_string(i) + "] (" + t->path() +
                                   ") needs enemyMotion and enemyAttribute");
        }
        // A shorter period would tick many times a frame, each tick spawning enemies.
        for (const auto& [name, period] :
             {std::pair{".TimerVave", d->TimerVave}, std::pair{".TimerInWaveProcess", d->TimerInWaveProcess}})
            if (!(period >= gw::GameTime::kFixedStep))
                problems.push_back(at + name + " must be at least 0.02 s (one physics step), not " +
                                   secondsText(period));
        if (!hasPause) problems.push_back(at + " needs a pauseInGame in the scene (the timed pause of wave ticks)");
        if (!hasAds) problems.push_back(at + " needs an AdManager in the scene (interstitials every 20 waves)");
        if (!manager) {
            problems.push_back(at + " needs a GameManager in the scene");
            // The checks below read fields of the manager, so they are skipped when there is none.
            continue;
        }
        const std::string gm = manager->object().path() + ": GameManager.";
        if (!manager->hasWaveMenu()) problems.push_back(gm + "menuWave must be set in a scene with spawnEnemys");
        if (!manager->SignTable.exists()) problems.push_back(gm + "SignTable must be set in a scene with spawnEnemys");
        std::size_t sounds = 0;
        for (const auto& a : manager->audios) sounds += a.exists() ? 1 : 0;
        if (manager->audios.size() < 8 || sounds != manager->audios.size())
            problems.push_back(gm + "audios needs at least 8 sound slots, all set, in a scene with spawnEnemys (has " +
                               std::to_string(sounds) + ")");
    }
}

} // namespace game
