// The sound toggle's choice outlives the launch: pressed on the shipped scenes, it is stored, and
// the next launch on the same store starts silent, with the sound button's icon struck through.
#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/fill_image.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// One launch of the game on the store in `folder`, at scene `index`, one frame run.
std::unique_ptr<gw::Engine> launch(const std::string& folder, int index) {
    // Registration comes before the scene is loaded, since the scene file names engine and game
    // component types.
    gw::registerEngineTypes();
    game::registerGameTypes();
    auto engine = std::make_unique<gw::Engine>(gw::Engine::Options{.seed = 5, .quietLog = true});
    engine->screen().setSize(1280, 720);
    engine->setAds(std::make_unique<gw::SimulatedAdsSdk>(&engine->trace()));
    // The store is set before the scene loads, so a choice saved in the folder is there for the
    // launch to read. Its message callback does nothing.
    engine->setStore(std::make_unique<gw::FileIntStore>(folder, [](const std::string&) {}));
    engine->setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
    std::vector<std::string> errors;
    // The empty check matters because front() on an empty vector is undefined, and the message is
    // built only when loading fails.
    EXPECT_TRUE(engine->loadScene(index, &errors)) << (errors.empty() ? "" : errors.front());
    // Volume and icon are read by the callers after this first frame.
    engine->runFrame(1.0 / 60);
    return engine;
}

// Throws on a missing path, so a renamed scene object fails the test with its path instead of
// dereferencing null.
gw::SceneObject& find(gw::Engine& engine, const std::string& path) {
    gw::SceneObject* o = engine.scene().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

const std::string& icon(gw::Engine& engine) {
    return find(engine, "/HUD/Sound/Icon").getComponent<gw::FillImage>()->sprite();
}

// ASSERT_TRUE returns from this helper alone, so after a failed click the calling test still goes
// on. The frame that follows runs before the caller reads volume and icon.
void pressSound(gw::Engine& engine) {
    ASSERT_TRUE(find(engine, "/HUD/Sound").getComponent<gw::Button>()->click());
    engine.runFrame(1.0 / 60);
}

TEST(SoundChoice, IsShownAndKeptForTheNextLaunchInEitherScene) {
    const std::string folder = ::testing::TempDir() + "/sound-choice";
    // The test starts from sound on, so a choice left in the folder by an earlier run would break
    // the first check. Removing a folder that does not exist is not an error.
    std::filesystem::remove_all(folder);
    // Pass 0 launches scenes 0, 1, 0 and pass 1 launches 1, 0, 1, so the choice is carried across
    // in both directions. Each pass ends with sound on, which the next pass relies on, as the
    // folder is emptied just once.
    for (int scene : {0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        auto first = launch(folder, scene);
        EXPECT_EQ(first->audio().listenerVolume(), 1.0f) << "a fresh store starts with sound";
        EXPECT_EQ(icon(*first), "icon_sound");
        pressSound(*first);
        EXPECT_EQ(first->audio().listenerVolume(), 0.0f);
        EXPECT_EQ(icon(*first), "icon_sound_off");
        // The first engine is gone before the second opens the folder, so the choice can reach it
        // only through the store.
        first.reset();

        auto next = launch(folder, 1 - scene);
        EXPECT_EQ(next->audio().listenerVolume(), 0.0f) << "silent as the last launch left it";
        EXPECT_EQ(icon(*next), "icon_sound_off");
        pressSound(*next);
        EXPECT_EQ(next->audio().listenerVolume(), 1.0f);
        EXPECT_EQ(icon(*next), "icon_sound");
        next.reset();

        EXPECT_EQ(launch(folder, scene)->audio().listenerVolume(), 1.0f) << "sound back on is kept too";
    }
}

} // namespace
