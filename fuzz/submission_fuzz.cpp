// The board's submission parser on any body: a submission, or one problem naming the field. A
// body that parses has a name fit for a board, and its recording then goes through the verifier
// as the service would send it, with a tiny CPU budget so every input stays quick.

#include "fuzz_support.hpp"
#include "game_fuzz_support.hpp"

#include "board/run_verifier.hpp"
#include "board/submission.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include <memory>
#include <string>

namespace {

std::unique_ptr<board::RunVerifier> verifier;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gw::fuzz::prepareGame();
    board::VerifyLimits limits;
    limits.maxRecordingBytes = 1 << 16;
    limits.maxGameSeconds = 5;
    limits.maxCpuSeconds = 0.01;
    verifier = std::make_unique<board::RunVerifier>(std::string(GW_SOURCE_DIR) + "/scenes", limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = gw::fuzz::text(data, size);
    board::Submission sub;
    std::string problem;
    const bool ok = board::SubmissionParser::parse(body, sub, problem);
    gw::fuzz::require(ok == problem.empty(), "a body parses exactly when it reports no problem");
    if (!ok) return 0;
    std::string again = sub.name, secondProblem;
    gw::fuzz::require(board::SubmissionParser::checkName(again, secondProblem) && again == sub.name,
                      "a parsed name passes the name check unchanged");
    const board::VerifiedRun run = verifier->verify(sub.recording);
    gw::fuzz::require(run.ok == run.code.empty() && run.ok == run.problem.empty(),
                      "a verdict is a refusal with a reason, or an outcome without one");
    gw::fuzz::require(!run.ok || run.wave >= 0, "a verified run reached a wave");
    return 0;
}
