// The window's frame times made whole ticks: the game's clock stays within 5 ms of the wall clock
// at every display rate, and a steady rate changes the frame length seldom (a recording stays small).
#include "platform/time/frame_quantiser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

struct Rate {
    const char* name;
    std::function<double(int frame)> seconds;
    int maxChanges; // in 10,000 frames
};

// A fixed-seed jitter of +-2 ms on when each 60 Hz frame is measured (a loaded machine): a late
// measurement makes one frame longer and the next one shorter.
double lateness(int frame) {
    std::uint32_t x = static_cast<std::uint32_t>(frame) * 2654435761u;
    x ^= x >> 15;
    return (static_cast<double>(x % 4001) - 2000) * 1e-6;
}
double jittered60(int frame) { return 1.0 / 60 + lateness(frame) - lateness(frame - 1); }

TEST(FrameQuantiser, FollowsTheWallClockWithFewChangesAtEveryRate) {
    const Rate rates[] = {
        {"30 Hz", [](int) { return 1.0 / 30; }, 1},
        {"59.99 Hz", [](int) { return 1.0 / 59.99; }, 40},
        {"60 Hz", [](int) { return 1.0 / 60; }, 1},
        {"90 Hz", [](int) { return 1.0 / 90; }, 1},
        {"144 Hz", [](int) { return 1.0 / 144; }, 1},
        {"jittered 60 Hz", jittered60, 10},
        {"60 Hz with a stall every 1000 frames", [](int f) { return f % 1000 == 999 ? 0.1 : 1.0 / 60; }, 100},
    };
    for (const Rate& r : rates) {
        gw::FrameQuantiser q;
        double wall = 0, game = 0;
        int changes = 0, last = 0;
        for (int f = 0; f < 10000; ++f) {
            const double s = r.seconds(f);
            wall += s;
            const int ticks = q.next(s);
            ASSERT_GE(ticks, 1) << r.name;
            game += static_cast<double>(ticks) / gw::FrameQuantiser::kTicksPerSecond;
            if (ticks != last) ++changes;
            last = ticks;
            // A stall is caught up in the frame it ends.
            ASSERT_LT(std::fabs(wall - game), 0.0101) << r.name << " frame " << f;
        }
        EXPECT_LE(changes, r.maxChanges) << r.name;
        EXPECT_LT(std::fabs(wall - game), 0.0051) << r.name;
    }
}

} // namespace
