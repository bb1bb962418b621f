// Sound asked for before the audio device opens (the browser opens it after the first frame):
// what the sources and the listener were left doing reaches the device, and nothing else.
#include "platform/app/windowed/mixer_audio_backend.hpp"
#include "platform/app/windowed/pending_audio_backend.hpp"
#include "platform/audio/recording_audio_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Kind = gw::AudioCall::Kind;

// One call as the device saw it, comparable in a table.
struct Seen {
    Kind kind;
    int source;
    std::string clip;
    bool loop;
    float volume;
    bool operator==(const Seen& o) const {
        return kind == o.kind && source == o.source && clip == o.clip && loop == o.loop && volume == o.volume;
    }
};

std::vector<Seen> handedOver(const gw::PendingAudioBackend& pending) {
    gw::RecordingAudioBackend device;
    pending.handOver(device);
    std::vector<Seen> seen;
    for (const auto& c : device.calls()) seen.push_back({c.kind, c.sourceId, c.clip, c.loop, c.volume});
    return seen;
}

TEST(PendingAudioBackend, HandsOverEachSourceAsItStands) {
    gw::PendingAudioBackend pending;
    pending.play(1, "graveyard_tune", true, 0.5f); // the menu's tune
    pending.play(2, "hit_thud", false, 1.0f);
    pending.pause(2); // paused: starts paused
    pending.play(3, "hit_thud", false, 1.0f);
    pending.stop(3); // gone: never reaches the device
    pending.play(4, "hit_thud", true, 1.0f);
    pending.play(4, "graveyard_tune", false, 0.25f); // started over with another clip: that one
    pending.play(5, "hit_thud", true, 1.0f);
    pending.pause(5);
    pending.resume(5); // resumed: plays
    pending.pause(6);  // never played: nothing
    EXPECT_EQ(handedOver(pending), (std::vector<Seen>{
                                       {Kind::ListenerVolume, 0, "", false, 1.0f},
                                       {Kind::Play, 1, "graveyard_tune", true, 0.5f},
                                       {Kind::Play, 2, "hit_thud", false, 1.0f},
                                       {Kind::Pause, 2, "", false, 0},
                                       {Kind::Play, 4, "graveyard_tune", false, 0.25f},
                                       {Kind::Play, 5, "hit_thud", true, 1.0f},
                                   }));
}

TEST(PendingAudioBackend, TheListenerVolumeAndTheSuspensionCountAsLastSet) {
    struct Case {
        const char* what;
        float listenerAtPlay, volumeAtPlay, listenerAfter;
        bool suspended;
        float played; // the volume the device is asked to play at
    };
    const Case cases[] = {
        {"unchanged", 1.0f, 0.8f, 1.0f, false, 0.8f},
        {"halved after the start", 1.0f, 0.8f, 0.5f, false, 0.4f},
        {"muted after the start", 1.0f, 0.8f, 0.0f, false, 0.0f},
        {"started while muted, then unmuted: full volume", 0.0f, 0.0f, 1.0f, false, 1.0f},
        {"suspended meanwhile", 1.0f, 0.8f, 1.0f, true, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gw::PendingAudioBackend pending;
        pending.setListenerVolume(c.listenerAtPlay);
        pending.play(1, "graveyard_tune", true, c.volumeAtPlay);
        pending.setListenerVolume(c.listenerAfter);
        pending.setSuspended(true);
        if (!c.suspended) pending.setSuspended(false);
        std::vector<Seen> expected{{Kind::ListenerVolume, 0, "", false, c.listenerAfter},
                                   {Kind::Play, 1, "graveyard_tune", true, c.played}};
        if (c.suspended) expected.push_back({Kind::Suspend, 0, "", false, 0});
        EXPECT_EQ(handedOver(pending), expected);
    }
}

// On a real mixer (SDL's dummy device): the tune the menu started before the device opened plays
// once synthesised, at its volume, and a source paused meanwhile stays paused.
TEST(PendingAudioBackend, TheMenuTuneStartedBeforeTheDevicePlaysOnIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio subsystem: " << SDL_GetError();
    {
        gw::PendingAudioBackend pending;
        pending.play(1, "graveyard_tune", true, 0.5f);
        pending.play(2, "hit_thud", true, 1.0f);
        pending.pause(2);
        gw::MixerAudioBackend mixer(std::string(GW_SOURCE_DIR) + "/assets", [](const std::string&) {});
        if (!mixer.open()) GTEST_SKIP() << "the dummy audio device did not open";
        pending.handOver(mixer);
        for (int frame = 0; mixer.clipsPending() > 0; ++frame) {
            ASSERT_LT(frame, 100000) << "a clip never finished";
            mixer.update();
        }
        std::vector<int> playing, paused;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            if (!Mix_Playing(c)) continue;
            (Mix_Paused(c) ? paused : playing).push_back(Mix_Volume(c, -1));
        }
        EXPECT_EQ(playing, (std::vector<int>{64}));
        EXPECT_EQ(paused, (std::vector<int>{128}));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
