#include "platform/log/event_trace.hpp"
#include "platform/log/trace_event.hpp"
#include "platform/time/game_time.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Typed fields become the JSON that the same values built as JSON gave: the trace's readers see
// integers as integers, floats widened to double, text as strings and a Vec3 as three numbers.
TEST(EventTrace, TypedFieldsWriteWhatTheirJsonWould) {
    gw::GameTime time;
    gw::EventTrace trace(time);
    std::ostringstream typed, asJson;
    const std::string object = "boy#3";
    const float speed = 0.1f;
    const std::uint64_t big = 18446744073709551615ull;

    trace.open(&typed);
    trace.emit("all", {{"health", 3},
                       {"speed", speed},
                       {"gap", 2.5},
                       {"big", big},
                       {"negative", std::int64_t{-7}},
                       {"flag", true},
                       {"object", object},
                       {"key", "TopWave"},
                       {"pos", gw::Vec3{1.5f, -2.25f, 0.1f}}});
    trace.emit("bare");
    trace.open(&asJson);
    trace.emitJson("all", {{"health", 3},
                           {"speed", speed},
                           {"gap", 2.5},
                           {"big", big},
                           {"negative", std::int64_t{-7}},
                           {"flag", true},
                           {"object", object},
                           {"key", "TopWave"},
                           {"pos", {1.5f, -2.25f, 0.1f}}});
    trace.emitJson("bare", nlohmann::json::object());
    EXPECT_EQ(typed.str(), asJson.str());
    EXPECT_NE(typed.str().find("\"big\":18446744073709551615"), std::string::npos) << typed.str();
}

// A listener that names its events gets only those, and an event nobody reads is not written.
TEST(EventTrace, ListenersGetTheirEventsAndReadThemTyped) {
    gw::GameTime time;
    gw::EventTrace trace(time);
    std::vector<std::string> seen;
    int wave = 0;
    std::string kind;
    trace.addListener({"waveTick", "death"}, [&](const nlohmann::json& line) {
        const gw::TraceEvent e(line);
        seen.emplace_back(e.name());
        wave = e.integer("wave", wave);
        kind = e.text("kind", kind);
    });
    EXPECT_TRUE(trace.wants("waveTick"));
    EXPECT_FALSE(trace.wants("health"));
    trace.emit("health", {{"value", 2}});
    trace.emit("waveTick", {{"wave", 4}});
    trace.emit("death", {{"object", "girl#1"}, {"kind", "girl"}});
    trace.emit("death", {{"object", "boy#2"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"waveTick", "death", "death"}));
    EXPECT_EQ(wave, 4);
    EXPECT_EQ(kind, "girl");
}

} // namespace
