/*
 * Keeps running totals from trace events and prints them when the run ends. The listener set up in
 * attach() captures this object, which must therefore outlive the events sent to it. Wave, kills
 * and ads build up over the whole run, while health belongs to the current scene and also decides
 * finished().
 */
#include "game/RunSummary.hpp"

#include "game/common/dailyGame.hpp"
#include "platform/core/engine.hpp"
#include "platform/log/trace_event.hpp"

#include <ostream>

namespace game {

void RunSummary::attach(gw::Engine& engine) {
    engine.trace().addListener({"waveTick", "spawnTick", "death", "health", "ad", "scene"},
                               [this](const nlohmann::json& line) {
                                   const gw::TraceEvent e(line);
                                   const std::string_view event = e.name();
                                   if (event == "waveTick" || event == "spawnTick") {
                                       // The maximum spans all games of a run: reaching wave 7 and
                                       // then starting again at 1 leaves 7.
                                       if (e.has("wave")) wave_ = std::max(wave_, e.integer("wave", 0));
                                   } else if (event == "death") {
                                       ++killsByKind_[e.text("kind", "enemy")];
                                   } else if (event == "health") {
                                       sawHealth_ = true;
                                       health_ = e.integer("value", 0);
                                   } else if (event == "ad" && e.text("call", "") == "show") {
                                       ++adsShown_;
                                   } else if (event == "scene") {
                                       // Otherwise a 0 left from the game before would keep
                                       // finished() true in the new scene.
                                       sawHealth_ = false; // a new game scene starts with its own health
                                   }
                               });
}

void RunSummary::summary(gw::Engine& engine, std::ostream& out) {
    // The store's own value: a record from an earlier run stays the best until this run beats it.
    // "stored" only when it is on the disk.
    const gw::IntStore& store = engine.store();
    // The key depends on the engine's daily setting, so a daily game shows that day's best.
    const int best = store.get(bestWaveKey(engine));
    out << "wave reached: " << wave_;
    if (store.allSaved()) out << " (best stored " << best << ")\n";
    else out << " (best " << best << ", not saved: " << store.unsavedReason() << ")\n";
    int total = 0;
    std::string kinds;
    for (const auto& [kind, n] : killsByKind_) {
        total += n;
        // The map is ordered by kind, so the list is alphabetical: a 2 and b 3 give "a 2, b 3" and
        // a total of 5.
        kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    }
    out << "enemies killed: " << total << (kinds.empty() ? "" : " (" + kinds + ")") << '\n';
    if (sawHealth_) out << "health left: " << health_ << '\n';
    if (adsShown_) out << "interstitials shown: " << adsShown_ << '\n';
}

} // namespace game
