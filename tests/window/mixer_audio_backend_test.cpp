// Sound on SDL_mixer (SDL's dummy audio device, so no sound card is needed): one channel a
// source at source volume x listener volume, the listener volume and the sound toggle acting on
// all of them, and a suspension that keeps what the game paused paused.
#include "platform/app/windowed/mixer_audio_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio subsystem: " << SDL_GetError();
        backend = std::make_unique<gw::MixerAudioBackend>(std::string(GW_SOURCE_DIR) + "/assets",
                                                          [this](const std::string& m) { reports.push_back(m); });
        if (!backend->open()) GTEST_SKIP() << "the dummy audio device did not open";
    }
    void TearDown() override {
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The channels sounding now, with their volumes (0..128).
    std::vector<int> volumes(bool pausedOnes = false) {
        std::vector<int> v;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c) && (Mix_Paused(c) != 0) == pausedOnes) v.push_back(Mix_Volume(c, -1));
        return v;
    }

    // Long clips are synthesised a slice a frame: run frames until none is left.
    void synthesise() {
        for (int frame = 0; backend->clipsPending() > 0; ++frame) {
            ASSERT_LT(frame, 100000) << "a clip never finished";
            backend->update();
        }
    }

    std::unique_ptr<gw::MixerAudioBackend> backend;
    std::vector<std::string> reports;
};

TEST_F(MixerAudioBackendTest, EachSourceHasItsChannelAndTheListenerScalesThemAll) {
    backend->play(1, "graveyard_tune", true, 0.5f);
    backend->play(2, "hit_thud", true, 1.0f);
    synthesise();
    EXPECT_EQ(volumes(), (std::vector<int>{64, 128}));
    backend->setListenerVolume(0); // the sound toggle: everything silent
    EXPECT_EQ(volumes(), (std::vector<int>{0, 0}));
    backend->setListenerVolume(1); // back, each at its own volume
    EXPECT_EQ(volumes(), (std::vector<int>{64, 128}));
    backend->play(1, "graveyard_tune", true, 0.5f); // playing again starts over on the same channel
    EXPECT_EQ(volumes().size(), 2u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(MixerAudioBackendTest, SuspensionHoldsWhatSoundsAndKeepsWhatTheGamePaused) {
    backend->play(1, "graveyard_tune", true, 1.0f);
    backend->play(2, "hit_thud", true, 1.0f);
    synthesise();
    backend->pause(1); // game over paused the tune
    backend->setSuspended(true);
    EXPECT_TRUE(volumes(false).empty());
    EXPECT_EQ(volumes(true).size(), 2u);
    backend->resume(2); // the game resumes a source meanwhile: it waits for the app to come back
    EXPECT_TRUE(volumes(false).empty());
    backend->setSuspended(false);
    EXPECT_EQ(volumes(false).size(), 1u);
    EXPECT_EQ(volumes(true).size(), 1u);
    backend->resume(1);
    EXPECT_EQ(volumes(false).size(), 2u);
    backend->stop(1);
    backend->stop(2);
    EXPECT_TRUE(volumes(false).empty());
}

// The tune is long: it is synthesised over the next frames, a few milliseconds each, and its
// sources start once it is ready, as the game left them meanwhile. Short effects play at once.
TEST_F(MixerAudioBackendTest, ALongClipStartsWhenSynthesisedAsTheGameLeftItsSources) {
    backend->play(1, "graveyard_tune", true, 1.0f); // plays once ready
    backend->play(2, "graveyard_tune", true, 1.0f); // paused meanwhile: starts paused
    backend->play(3, "graveyard_tune", true, 1.0f); // stopped meanwhile: never starts
    backend->play(4, "graveyard_tune", true, 1.0f); // paused and resumed: plays
    backend->pause(2);
    backend->stop(3);
    backend->pause(4);
    backend->resume(4);
    EXPECT_EQ(backend->clipsPending(), 1u);
    backend->play(5, "hit_thud", true, 1.0f); // looped, so it still sounds however long the tune takes
    EXPECT_EQ(volumes().size(), 1u) << "an effect does not wait for the tune";

    backend->update();
    EXPECT_EQ(backend->clipsPending(), 1u) << "one frame's slice is not the whole tune";
    EXPECT_EQ(volumes().size(), 1u);
    synthesise();
    EXPECT_EQ(volumes(false).size(), 3u); // sources 1, 4 and the effect
    EXPECT_EQ(volumes(true).size(), 1u);  // source 2
    backend->resume(2);
    EXPECT_EQ(volumes(false).size(), 4u);

    // Ready now: a new source plays it at once.
    backend->play(6, "graveyard_tune", true, 1.0f);
    EXPECT_EQ(volumes(false).size(), 5u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(MixerAudioBackendTest, ALongClipReadyWhileSuspendedWaitsForTheAppToComeBack) {
    backend->play(1, "graveyard_tune", true, 1.0f);
    backend->setSuspended(true);
    synthesise();
    EXPECT_TRUE(volumes(false).empty());
    backend->setSuspended(false);
    EXPECT_EQ(volumes(false).size(), 1u);
}

TEST_F(MixerAudioBackendTest, AMissingOrForbiddenClipIsReportedOnceAndStaysSilent) {
    for (int i = 0; i < 3; ++i) {
        backend->play(1, "no_such_clip", false, 1.0f);
        backend->play(2, "../../etc/passwd", false, 1.0f);
    }
    EXPECT_TRUE(volumes().empty());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("no_such_clip"), std::string::npos);
}

} // namespace
