#pragma once
// Plays a range of a sweep's games on several threads, one engine each, and hands their records
// over in game order (whatever order they finish in), so results do not depend on the thread count.

#include "lab/game_record.hpp"
#include "lab/sweep.hpp"

#include <functional>
#include <string>

namespace game {

struct GamePoolProgress {
    std::uint64_t done = 0, total = 0;
};

/// Plays games [first, last) of `sweep` on `jobs` threads (at least one). `take` gets each record
/// in game order, `tick` the progress now and then; both on the calling thread. Running out of
/// memory (in a game or for a thread) throws here once every thread has stopped.
void playGames(const Sweep& sweep, const std::string& sceneDir, std::uint64_t first, std::uint64_t last, unsigned jobs,
               const std::function<void(GameRecord&&)>& take, const std::function<void(const GamePoolProgress&)>& tick);

/// The threads that fit the process's address-space limit (`ulimit -v`), at most `jobs`: each
/// game thread reserves a stack and an allocator arena besides what its game uses.
unsigned threadsThatFit(unsigned jobs);

} // namespace game
