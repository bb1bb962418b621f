#pragma once
// What the balance lab keeps of one game: how far it got and, wave by wave, what came and went.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// The enemy kinds, in the order of their columns (the game's enemy type names).
constexpr std::size_t kLabKinds = 4;
const std::array<std::string, kLabKinds>& labKindNames();

/// Counts of one wave: events that happened while it was the current wave.
struct WaveCounts {
    std::array<int, kLabKinds> spawned{}, killed{}, leaked{};
    int healthLost = 0;
};

struct GameRecord {
    /// How the game ended: game over, its game time reached the cap, its time stood still for the
    /// cap plus a minute of real time (a player that paused and never resumed), the player left the
    /// game scene, it could not be played (`error` says why), or it used its CPU budget.
    enum class End { Over, Cap, Stalled, Left, Error, Budget };

    std::uint64_t index = 0;
    End end = End::Error;
    int wave = 0;        ///< the wave reached
    double gameTime = 0; ///< game seconds survived
    int interstitials = 0;
    std::vector<WaveCounts> waves; ///< [0] is wave 1; one entry per wave up to `wave`
    std::string error;

    static const char* endName(End end);
};

} // namespace game
