/*
 * Plays scene audio through a real Engine and checks it from two sides: the calls that reach the
 * recording backend and the lines the engine's trace emits. The fixture hooks the trace before a
 * scene is loaded, then the tests drive AudioSource components and the listener volume and compare
 * both records. The two differ on purpose, since the trace notes what the game asked for and the
 * backend what the device was told. The last tests use AudioSystem and RecordingAudioBackend
 * alone, for the volume range and the bounded call log.
 */
#include "platform/audio/audio_source.hpp"
#include "platform/audio/recording_audio_backend.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace gw {
namespace {

using Kind = AudioCall::Kind;

class AudioSourceTest : public testing::Test {
protected:
    // Types are registered and the listener attached before a test calls load, so the components
    // can be built and the music that starts during the load is already caught in sounds.
    void SetUp() override {
        registerEngineTypes();
        engine.trace().addListener([this](const nlohmann::json& line) {
            if (line["event"] == "sound") sounds.push_back(line);
            if (line["event"] == "volume") volumes.push_back(line["value"].get<float>());
        });
    }
    // Returns void because ASSERT_TRUE needs that. A second call replaces the scene, and
    // references from source() must not be used after it.
    void load(const char* file) {
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadSceneFile(std::string(GW_TEST_FIXTURES "/audio/") + file, 1, &errors))
            << (errors.empty() ? "" : errors[0]);
    }
    // The path must exist in the loaded scene and carry an AudioSource, since both results are
    // dereferenced unchecked.
    AudioSource& source(const char* path) { return *engine.scene().findByPath(path)->getComponent<AudioSource>(); }
    const std::deque<AudioCall>& calls() { return backend().calls(); }
    // A cast to a reference throws std::bad_cast if the engine runs on another backend, so no test
    // can go on with the wrong one.
    RecordingAudioBackend& backend() { return dynamic_cast<RecordingAudioBackend&>(engine.audio().backend()); }

    Engine engine{Engine::Options{.seed = 7, .quietLog = true, .contractChecks = false}};
    std::vector<nlohmann::json> sounds;
    std::vector<float> volumes; // the listener volume as the trace saw it
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtCreationAndOthersWait) {
    load("game.json");
    const AudioSource& music = source("/Sounds/Music");
    // Exactly one call also proves that loading the other source sent nothing to the backend.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, Kind::Play);
    EXPECT_EQ(calls()[0].sourceId, music.sourceId());
    EXPECT_EQ(calls()[0].clip, "graveyard_theme");
    EXPECT_TRUE(calls()[0].loop);
    EXPECT_FLOAT_EQ(calls()[0].volume, 0.8f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(source("/Sounds/Shot").isPlaying());
}

TEST_F(AudioSourceTest, PlayPauseResumeReachTheBackendAndTheTrace) {
    load("game.json");
    AudioSource& music = source("/Sounds/Music");
    AudioSource& shot = source("/Sounds/Shot");
    // Drops the play from the load so the indexes below start at 0. Only the backend's log is
    // emptied; sounds keeps that play as its first entry.
    backend().clear();
    music.pause();
    music.pause(); // game over pauses on every call; the device is paused once
    EXPECT_FALSE(music.isPlaying());
    music.play(); // resumes where it was
    shot.play();
    shot.play(); // a second shot starts the clip over
    shot.pause();

    const int m = music.sourceId(), s = shot.sourceId();
    // Six requests follow the clear, but the repeated pause is not passed on, which leaves five.
    ASSERT_EQ(calls().size(), 5u);
    const Kind kinds[] = {Kind::Pause, Kind::Resume, Kind::Play, Kind::Play, Kind::Pause};
    const int ids[] = {m, m, s, s, s};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(calls()[i].kind, kinds[i]) << i;
        EXPECT_EQ(calls()[i].sourceId, ids[i]) << i;
    }
    EXPECT_FLOAT_EQ(calls()[2].volume, 0.5f);
    EXPECT_FALSE(calls()[2].loop);

    // The trace has every call the game made, the music's start at load included.
    std::vector<std::string> seen;
    // The trace holds seven entries: the play at load and all six requests, the repeated pause
    // among them. A resume appears as a plain play here, while the backend sees Kind::Resume.
    for (const auto& e : sounds) seen.push_back(e["source"].get<std::string>() + " " + e["action"].get<std::string>());
    EXPECT_EQ(seen, (std::vector<std::string>{"/Sounds/Music play", "/Sounds/Music pause", "/Sounds/Music pause",
                                              "/Sounds/Music play", "/Sounds/Shot play", "/Sounds/Shot play",
                                              "/Sounds/Shot pause"}));
    // Entry 4 is the first play of Shot. The slot key is absent until one is set, and 0 is a real
    // slot that must be written, not taken for unset.
    EXPECT_EQ(sounds[4]["clip"], "arrow_shot");
    EXPECT_FALSE(sounds[4].contains("slot"));
    shot.setTraceSlot(0);
    shot.play();
    EXPECT_EQ(sounds.back()["slot"], 0);
}

TEST_F(AudioSourceTest, ListenerVolumeScalesEverySourceAndSurvivesASceneLoad) {
    load("game.json");
    // The id is copied because the load below destroys this source, and its Stop call is matched
    // by id afterwards.
    const int gameMusic = source("/Sounds/Music").sourceId();
    engine.audio().setListenerVolume(0.5f);
    // Playing again while already playing sends a new Play, which carries the scaled volume: 0.8 *
    // 0.5 = 0.4.
    source("/Sounds/Music").play();
    EXPECT_EQ(calls().back().kind, Kind::Play);
    EXPECT_FLOAT_EQ(calls().back().volume, 0.4f);

    engine.audio().setListenerVolume(0); // the sound toggle
    // Cleared after the volume is set, so that the two calls counted below come from the scene
    // load alone.
    backend().clear();
    load("menu.json");
    EXPECT_FLOAT_EQ(engine.audio().listenerVolume(), 0.0f);
    // The old scene's music stops with its object; the new one starts silent.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].kind, Kind::Stop);
    EXPECT_EQ(calls()[0].sourceId, gameMusic);
    EXPECT_EQ(calls()[1].kind, Kind::Play);
    EXPECT_EQ(calls()[1].clip, "menu_theme");
    EXPECT_FLOAT_EQ(calls()[1].volume, 0.0f);

    engine.audio().setListenerVolume(1);
    EXPECT_EQ(calls().back().kind, Kind::ListenerVolume);
    EXPECT_FLOAT_EQ(calls().back().volume, 1.0f);
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.0f, 1.0f})); // every setting, none from the load
}

TEST(AudioSystem, EffectiveVolumeStaysWithinRangeWhileTheListenerValueIsKept) {
    AudioSystem audio;
    // The product is held to 0..1: 2 * 0.8 = 1.6 is heard as 1, and 1 * -1 as 0. NaN needs care,
    // since a plain clamp would let it through: both its comparisons are false.
    const struct {
        float listener, source, heard;
    } cases[] = {{1, 0.8f, 0.8f}, {0.5f, 0.5f, 0.25f}, {0, 1, 0}, {2, 0.8f, 1}, {1, -1, 0}, {1, std::nanf(""), 0}};
    for (const auto& c : cases) {
        audio.setListenerVolume(c.listener);
        EXPECT_FLOAT_EQ(audio.listenerVolume(), c.listener); // the sound toggle compares the stored value
        EXPECT_FLOAT_EQ(audio.effectiveVolume(c.source), c.heard) << c.listener << " x " << c.source;
    }
}

// A game that runs for days sends calls without end: the log keeps the latest ones in a bounded ring.
TEST(RecordingAudioBackend, KeepsTheMostRecentCallsWithinItsLimit) {
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        RecordingAudioBackend backend(limit);
        // Ids run from 1, so an id is also the number of calls sent so far. With limit 3, 17 calls
        // are sent, ids 15 to 17 stay and 14 are dropped.
        const int sent = static_cast<int>(limit) * 5 + 2;
        for (int i = 1; i <= sent; ++i) backend.play(i, "clip", false, 1);
        ASSERT_EQ(backend.calls().size(), limit) << limit;
        EXPECT_EQ(backend.calls().back().sourceId, sent) << limit;
        EXPECT_EQ(backend.calls().front().sourceId, sent - static_cast<int>(limit) + 1) << limit;
        EXPECT_EQ(backend.dropped(), static_cast<std::size_t>(sent) - limit) << limit;
    }
    RecordingAudioBackend defaults;
    for (int i = 0; i < 200000; ++i) defaults.stop(i);
    EXPECT_LE(defaults.calls().size(), 10000u); // a long headless game's log stays small
    EXPECT_EQ(defaults.calls().back().sourceId, 199999);
}

} // namespace
} // namespace gw
