#include "platform/log/debug_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw {
namespace {

TEST(DebugLog, LinesGoToStderrAndSinksQuietOnlyToSinks) {
    DebugLog log;
    std::vector<std::string> got;
    log.addSink([&](std::string_view line) { got.emplace_back(line); });

    testing::internal::CaptureStderr();
    log.write("wave 1");
    log.setQuiet(true);
    log.write("wave 2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wave 1\n");
    EXPECT_EQ(got, (std::vector<std::string>{"wave 1", "wave 2"}));
}

TEST(DebugLog, TheGamesDiagnosticLinesReachStderrOnlyWhenVerbose) {
    DebugLog log;
    std::vector<std::string> got;
    log.addSink([&](std::string_view line) { got.emplace_back(line); });

    testing::internal::CaptureStderr();
    log.diagnostic("Current: 3");
    log.write("error: a problem");
    log.setVerbose(true);
    log.diagnostic("testAttack");
    log.setQuiet(true);
    log.diagnostic("boy#12");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: a problem\ntestAttack\n");
    EXPECT_EQ(got, (std::vector<std::string>{"Current: 3", "error: a problem", "testAttack", "boy#12"}));
}

TEST(DebugLog, SinksMayRemoveAndAddSinksWhileALineIsWritten) {
    DebugLog log;
    log.setQuiet(true);
    std::vector<std::string> got;
    int self = 0;
    int later = 0;
    // Removes itself and grows the list, then still uses its captured state: the callable must survive both.
    // Only the first line triggers it; the sink is gone by the second.
    self = log.addSink([&, tag = std::string("self:")](std::string_view line) {
        log.removeSink(self);
        log.removeSink(later);
        log.addSink([&](std::string_view l) { got.push_back("added:" + std::string(l)); });
        for (int i = 0; i < 8; ++i) log.addSink([](std::string_view) {}); // makes the list grow under it
        got.push_back(tag + std::string(line));
    });
    later = log.addSink([&](std::string_view line) { got.push_back("later:" + std::string(line)); });
    log.addSink([&](std::string_view line) { got.push_back("last:" + std::string(line)); });

    log.write("a");
    log.write("b");
    // The removed sink gets nothing more; a sink added during a line starts with the next one.
    EXPECT_EQ(got, (std::vector<std::string>{"self:a", "last:a", "last:b", "added:b"}));
    log.removeSink(12345); // unknown ids are ignored
}

} // namespace
} // namespace gw
