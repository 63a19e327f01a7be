#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/SdlMixer.h"
#include "engine/core/Log.h"
#include "support/SoundFiles.h"

using namespace engine;
namespace fs = std::filesystem;

// Runs on SDL's dummy audio driver (set for the test run), which consumes sound without a device.
TEST(SdlMixer, PlaysOverlappingVoicesBeyondItsChannels) {
    fs::path root = fs::temp_directory_path() / ("sdl-mixer-" + std::to_string(::getpid()));
    testsupport::WriteWav(root / "Sounds/SE/Ka.wav", 2.0);
    auto mixer = sdl::SdlMixer::Open();
    if (!mixer) GTEST_SKIP() << "no audio driver";
    mixer->SetContentRoot(root.string());
    auto clip = mixer->Load("Sounds/SE/Ka");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 2.0, 0.01) << "length of the decoded samples";

    std::vector<audio::Voice> voices;
    for (int i = 0; i < 40; ++i)
        voices.push_back(mixer->Play(clip, 0.5f, i == 0));
    for (auto v : voices)
        EXPECT_TRUE(mixer->IsPlaying(v));
    mixer->Fade(voices[0], 0, 0.1f, true);
    mixer->Advance(0.05);
    EXPECT_NEAR(mixer->Volume(voices[0]), 0.25f, 1e-3);
    mixer->Advance(0.06);
    EXPECT_FALSE(mixer->IsPlaying(voices[0])) << "a fade that stops";
    mixer->Stop(voices[1]);
    EXPECT_FALSE(mixer->IsPlaying(voices[1]));
    EXPECT_TRUE(mixer->IsPlaying(voices[2]));
    mixer->StopAll();
    EXPECT_EQ(mixer->PlayingCount(), 0u);
    clip.reset(); // clips go before the device, as the program's world does
    mixer.reset();
    fs::remove_all(root);
}

// A device that will not open: the audio subsystem is not shut down there and then (slow with some
// drivers, and on the way to the first frame) but left for the program's end.
TEST(SdlMixer, ADeviceThatWillNotOpenCostsNoTeardownAtStart) {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/folder/sound.raw", 1);
    Log::SetConsole(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto mixer = sdl::SdlMixer::Open();
        if (mixer) GTEST_SKIP() << "the disk driver opened after all";
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << attempt;
    }
    Log::SetConsole(true);
    unsetenv("SDL_DISKAUDIOFILE");
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
