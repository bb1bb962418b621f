/*
 * Turns one game index of a sweep into runner options, runs that game headless and returns the
 * record. The recorder, created by the runner through a factory, fills the record during play; a
 * failed run is marked here afterwards, with the runner's messages as the reason.
 */
#include "lab/lab_game.hpp"

#include "game/AutoPlayer.hpp"
#include "lab/game_recorder.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/input_script.hpp"

#include <algorithm>
#include <sstream>

namespace game {

GameRecord playLabGame(const Sweep& sweep, const std::string& sceneDir, std::uint64_t index,
                       const std::string& recordFile) {
    const Sweep::Game game = sweep.game(index);
    const LabPlayer& player = sweep.players[game.player];
    GameRecord record;
    record.index = index;

    gw::HeadlessOptions o;
    o.sceneIndex = 1;
    o.sceneDir = sceneDir;
    // The recorder ends a game that stalls or uses its CPU budget; this only bounds the counter.
    o.frames = gw::kMaxRunFrames;
    o.dt = sweep.dt;
    o.seed = game.seed;
    o.memoryStore = true;
    o.screenWidth = sweep.screenWidth;
    o.screenHeight = sweep.screenHeight;
    o.overrides = sweep.overridesOf(game);
    o.quiet = true;
    o.recordFile = recordFile;
    o.untilGameOver = true;
    if (player.kind == LabPlayer::Kind::Script) o.inputFile = player.script;
    if (player.kind == LabPlayer::Kind::Autoplay) {
        // Copied so that the factory holds the hero by value and does not depend on the sweep.
        const classCharacter hero = player.hero;
        o.autoplay = [hero] { return std::make_unique<AutoPlayer>(hero); };
    }
    const double cap = sweep.cap, budget = sweep.budget, dt = sweep.dt;
    // The recorder writes into the local record through this reference. That works because the
    // runner is a temporary that is gone before the record is returned.
    o.observer = [&record, cap, budget, dt] { return std::make_unique<GameRecorder>(record, cap, budget, dt); };

    std::ostringstream summary, problems; // the summary text is not kept: the record holds it all
    if (gw::HeadlessRunner(std::move(o)).run(summary, problems) != 0) {
        record.end = GameRecord::End::Error;
        record.error = problems.str();
        while (!record.error.empty() && record.error.back() == '\n') record.error.pop_back();
    }
    return record;
}

} // namespace game
