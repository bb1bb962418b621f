#include "lab/game_recorder.hpp"

#include "enemies/enemyMotion.hpp"
#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

#include <algorithm>
#include <ctime>
#include <limits>

namespace game {

const std::array<std::string, kLabKinds>& labKindNames() {
    static const std::array<std::string, kLabKinds> names = [] {
        std::array<std::string, kLabKinds> n;
        for (std::size_t i = 0; i < kLabKinds; ++i) n[i] = gw::EnumNames<typeEnemy>::names()[i];
        return n;
    }();
    return names;
}

const char* GameRecord::endName(End end) {
    switch (end) {
    case End::Over: return "over";
    case End::Cap: return "cap";
    case End::Stalled: return "stalled";
    case End::Left: return "left";
    case End::Budget: return "budget";
    case End::Error: return "error";
    }
    return "error";
}

namespace {

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The mask keeps the result within 0 to 3, so it always fits the four-column arrays; a value of 5
// would count as 1.
int kindIndex(typeEnemy kind) { return static_cast<int>(static_cast<std::uint32_t>(kind) & 3); }

int kindNamed(const std::string& name) {
    const auto& names = labKindNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

} // namespace

void GameRecorder::attach(gw::Engine& engine) {
    engine_ = &engine;
    cpuStart_ = threadCpuSeconds();
    engine.trace().addListener({"clone", "death", "health", "waveTick", "spawnTick", "ad", "scene"},
                               [this](const nlohmann::json& e) { onEvent(e); });
}

bool GameRecorder::finished() const {
    settleLeak(false);
    return over_ || left_ || (engine_ && (engine_->time().gameTime() >= cap_ || outOfTime()));
}

bool GameRecorder::outOfTime() const {
    const double now = engine_->time().gameTime();
    if (now != lastGameTime_) {
        lastGameTime_ = now;
        frozenFrames_ = 0;
    } else if (double(++frozenFrames_) * dt_ >= cap_ + 60) {
        stalled_ = true;
    }
    // The thread's CPU clock costs a system call: read now and then.
    if (++sinceCpuCheck_ >= 64) {
        sinceCpuCheck_ = 0;
        if (threadCpuSeconds() - cpuStart_ >= budget_) spent_ = true;
    }
    return stalled_ || spent_;
}

void GameRecorder::summary(gw::Engine& engine, std::ostream&) {
    settleLeak(true);
    if (!over_) record_.gameTime = engine.time().gameTime();
    if (over_) record_.end = GameRecord::End::Over;
    else if (left_) record_.end = GameRecord::End::Left;
    else if (record_.gameTime >= cap_) record_.end = GameRecord::End::Cap;
    else if (stalled_) record_.end = GameRecord::End::Stalled;
    else record_.end = GameRecord::End::Budget; // its CPU budget, or the most frames a run may have
}

WaveCounts& GameRecorder::waveNow() {
    // Before the first wave tick everything belongs to wave 1.
    const std::size_t wave = static_cast<std::size_t>(std::max(record_.wave, 1));
    // Fills skipped waves with zero counts: at wave 3 the list grows to three entries and the last
    // is returned. Growing can move the entries, so a returned reference must not be kept past a
    // later call.
    if (record_.waves.size() < wave) record_.waves.resize(wave);
    return record_.waves[wave - 1];
}

int GameRecorder::kindOfTemplate(const std::string& name) {
    const auto it = templateKinds_.find(name);
    if (it != templateKinds_.end()) return it->second;
    int kind = -1;
    if (gw::SceneObject* t = engine_->scene().findTemplate(name))
        if (const auto* motion = t->getComponent<enemyMotion>()) kind = kindIndex(motion->_typeEnemy);
    // Misses are stored too, as -1, so projectiles and other non-enemies are searched for only
    // once per scene.
    templateKinds_.emplace(name, kind);
    return kind;
}

void GameRecorder::noteLeak() {
    settleLeak(true);
    UnsettledLeak leak{static_cast<std::size_t>(std::max(record_.wave, 1)) - 1, {}};
    engine_->scene().forEachWithTag("Enemy", [&](gw::SceneObject& o) {
        const auto* motion = o.getComponent<enemyMotion>();
        if (o.destroyPending() || !motion) return;
        leak.candidates.push_back({gw::Ref<gw::SceneObject>(&o), o.position().x, kindIndex(motion->_typeEnemy)});
    });
    if (!leak.candidates.empty()) unsettled_ = std::move(leak);
}

// The leaking enemy is marked for destruction right after its event, so it is the one of the
// candidates now marked or gone; should others be too (fallen in the grave in the same frame), or
// none yet when the count must be made, the leftmost: enemies walk left to the stone.
void GameRecorder::settleLeak(bool now) const {
    if (!unsettled_) return;
    const LeakCandidate* pick = nullptr;
    for (const LeakCandidate& c : unsettled_->candidates) {
        const gw::SceneObject* o = c.enemy.get();
        if ((!o || o->destroyPending()) && (!pick || c.x < pick->x)) pick = &c;
    }
    if (!pick && !now) return;
    if (!pick)
        for (const LeakCandidate& c : unsettled_->candidates)
            if (!pick || c.x < pick->x) pick = &c;
    ++record_.waves[unsettled_->wave].leaked[static_cast<std::size_t>(pick->kind)];
    unsettled_.reset();
}

void GameRecorder::onEvent(const nlohmann::json& e) {
    if (left_) return;
    const std::string& event = e.at("event").get_ref<const std::string&>();
    if (event == "clone") {
        const int kind = kindOfTemplate(e.at("template").get_ref<const std::string&>());
        if (kind >= 0) ++waveNow().spawned[static_cast<std::size_t>(kind)];
    } else if (event == "death") {
        const int kind = kindNamed(e.value("kind", std::string()));
        if (kind >= 0) ++waveNow().killed[static_cast<std::size_t>(kind)];
    } else if (event == "health") {
        const int value = e.value("value", 0);
        if (value < health_) {
            waveNow().healthLost += health_ - value;
            noteLeak();
        }
        health_ = value;
        if (value <= 0 && !over_) {
            over_ = true;
            record_.gameTime = engine_->time().gameTime();
        }
    } else if (event == "waveTick" || event == "spawnTick") {
        record_.wave = std::max(record_.wave, e.value("wave", 0));
        waveNow();
    } else if (event == "ad") {
        if (e.value("call", std::string()) == "show") ++record_.interstitials;
    } else if (event == "scene") {
        // One game is one game scene: a player that loads another scene has left it. A run that
        // begins on the menu (a player's recording) starts its game when the game scene loads.
        if (!sawScene_ && e.value("index", 1) == 0) return;
        if (sawScene_) {
            left_ = true;
            return;
        }
        sawScene_ = true;
        templateKinds_.clear();
        if (const auto* manager = engine_->scene().findFirst<GameManager>()) health_ = manager->PlayerHealth;
    }
}

} // namespace game
