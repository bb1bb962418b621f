// The input-script parser on any text: actions in time order, or problems that each name the file
// and line; never a crash. The first byte picks the frame time, as --dt would.

#include "fuzz_support.hpp"

#include "platform/app/headless/input_script.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const double dts[] = {1.0 / 60, 1.0 / 30, 0.05, 1e-4, 1.0};
    const double dt = dts[data[0] % (sizeof dts / sizeof dts[0])];
    std::vector<gw::InputAction> actions;
    std::vector<std::string> errors;
    const bool ok = gw::InputScript::parse(gw::fuzz::text(data + 1, size - 1), "fuzz.txt", dt, actions, errors);

    gw::fuzz::require(ok == errors.empty(), "a parse succeeds exactly when it reports no problem");
    for (const auto& e : errors) gw::fuzz::require(e.rfind("fuzz.txt:", 0) == 0, "every problem names the file");
    for (std::size_t i = 0; i < actions.size(); ++i) {
        gw::fuzz::require(actions[i].frame >= 0, "no action before the first frame");
        gw::fuzz::require(i == 0 || actions[i - 1].frame <= actions[i].frame, "actions come in frame order");
        // What a recording writes (one line of JSON text), a replay reads back unchanged.
        gw::InputAction back;
        std::string problem;
        const auto line = nlohmann::json::parse(actions[i].toJson().dump());
        gw::fuzz::require(gw::InputAction::fromJson(line, back, problem), "a recorded action reads back");
        gw::fuzz::require(back.toJson() == actions[i].toJson(), "a recorded action reads back the same");
    }
    return 0;
}
