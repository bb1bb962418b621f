// The board client's once-a-frame poll while nothing is asked: allocations and time per poll of
// the HTTP client (its worker thread waiting, its queue empty), against the client with no address
// in the same process.
#include "alloc_counter.hpp"

#include "platform/board/board_client.hpp"
#include "platform/boardhttp/http_board_client.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace gwbench {
namespace {

// A frame's polls: what the game-over panel, the board screen and the window each take.
bool pollOnce(gw::BoardClient& c, gw::BoardSubmitReply& s, gw::BoardTopReply& t, gw::BoardRecordingReply& r) {
    return c.takeSubmit(s) | c.takeTop(t) | c.takeRecording(r) | c.busy();
}

void BM_BoardIdlePoll(benchmark::State& state) {
    const bool http = state.range(0) == 1;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("gw-board-bench-" + std::to_string(::getpid()))).string();
    std::unique_ptr<gw::BoardClient> client;
    if (http) {
        gw::HttpBoardOptions o;
        o.address = "http://127.0.0.1:9"; // never asked: nothing is sent while idle
        o.dataFolder = folder;
        auto c = std::make_unique<gw::HttpBoardClient>(o);
        c->waitIdle(5); // the start's look at an empty queue
        client = std::move(c);
    } else {
        client = gw::makeNullBoardClient();
    }
    gw::BoardSubmitReply s;
    gw::BoardTopReply t;
    gw::BoardRecordingReply r;
    const AllocCount a0 = allocationsSoFar();
    std::size_t polls = 0, answered = 0;
    for (auto _ : state) {
        answered += pollOnce(*client, s, t, r);
        ++polls;
    }
    state.counters["allocs_per_poll"] =
        static_cast<double>(allocationsSoFar().calls - a0.calls) / static_cast<double>(polls);
    state.counters["answered"] = static_cast<double>(answered);
    client.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BoardIdlePoll)->ArgName("http")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace gwbench
