#pragma once
// Resident memory per enemy, measured in fresh child processes of this binary.

namespace gwbench {

/// The flag that makes this binary measure the resident growth of N enemies ("engine" or "box2d").
inline constexpr const char* kResidentPerEnemyFlag = "--resident-per-enemy";
/// The child's work: prints "growth_kib enemies" for `n` enemies of the game, or bare Box2D bodies.
int residentPerEnemyChild(int n, bool bareBox2D);

} // namespace gwbench
