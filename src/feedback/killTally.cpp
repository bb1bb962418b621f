/*
 * Keeps four counters indexed by the low two bits of the kind, which stay in range for any value
 * and stop at INT32_MAX.
 */
#include "feedback/killTally.hpp"

namespace game {

GW_DEFINE_COMPONENT(killTally)

gw::Singleton<killTally> killTally::instance;

void killTally::reflect(gw::TypeBuilder<killTally>&) {}

void killTally::awake() {
    if (!instance.exists()) instance = this;
}

void killTally::count(typeEnemy kind) {
    auto& n = kills_[static_cast<std::size_t>(kind) & 3];
    if (n < INT32_MAX) ++n;
}

std::int32_t killTally::kills(typeEnemy kind) const { return kills_[static_cast<std::size_t>(kind) & 3]; }

} // namespace game
