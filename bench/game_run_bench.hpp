#pragma once
// Whole-game runs shared by the game benchmark and the peak-resident child process.

namespace gwbench {

class GameBenchScene;

/// The flag that makes this binary play a headless game and print its peak resident size.
inline constexpr const char* kPeakResidentFlag = "--peak-resident-game";
/// Frames after which a run that has not reached its wave gives up (an hour at 60 frames a second).
inline constexpr long kFrameLimit = 60L * 3600;

/// A seed at which the autoplay warrior holds out past wave 30 (the scene's tuning table; 48 waves now).
inline constexpr unsigned kAutoplaySeed = 3;

/// Runs frames until the game reaches `wave` (or `frameLimit`), the autoplay bot playing when
/// asked; returns the frames run.
long playToWave(GameBenchScene& game, int wave, long frameLimit, bool autoplay);
/// The child's work: plays `waves` waves, prints "peak_kib frames wave" on stdout.
int peakResidentChild(int waves);

} // namespace gwbench
