#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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
    sdl::SdlMixer::ShutLeftOpen(); // the next test opens a driver of its own
    Log::SetConsole(true);
    unsetenv("SDL_DISKAUDIOFILE");
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

namespace {
// Advances the mixer with real time, as the frame loop does, until the voice ends or _seconds pass;
// the seconds it took.
double PlayOut(sdl::SdlMixer& _mixer, audio::Voice _voice, double _seconds) {
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (_mixer.IsPlaying(_voice) && elapsed() < _seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        _mixer.Advance(0.01);
    }
    return elapsed();
}
} // namespace

TEST(SdlMixer, LongSoundsAreStreamedAndPlayToTheirEndLoopAndHoldWhilePaused) {
    fs::path root = fs::temp_directory_path() / ("sdl-stream-" + std::to_string(::getpid()));
    testsupport::WriteWav(root / "Sounds/BGM/Long.wav", 0.3);
    testsupport::WriteWav(root / "Sounds/SE/Short.wav", 0.1);
    double saved = sdl::SdlMixer::streamFrom;
    sdl::SdlMixer::streamFrom = 0.25;
    auto mixer = sdl::SdlMixer::Open();
    if (!mixer) GTEST_SKIP() << "no audio driver";
    mixer->SetContentRoot(root.string());
    auto longClip = mixer->Load("Sounds/BGM/Long");
    auto shortClip = mixer->Load("Sounds/SE/Short");
    ASSERT_TRUE(longClip && shortClip);
    EXPECT_TRUE(sdl::SdlMixer::IsStreamed(*longClip));
    EXPECT_FALSE(sdl::SdlMixer::IsStreamed(*shortClip));
    EXPECT_NEAR(longClip->length, 0.3, 0.01);

    // Played out by the device, then ended.
    auto once = mixer->Play(longClip, 0.5f, false);
    ASSERT_TRUE(mixer->IsPlaying(once));
    double took = PlayOut(*mixer, once, 5);
    EXPECT_FALSE(mixer->IsPlaying(once));
    EXPECT_GT(took, 0.15);

    // Looped: still going well past its length; two streams at once, each with its own volume.
    auto looped = mixer->Play(longClip, 1.f, true);
    auto other = mixer->Play(longClip, 0.2f, true);
    PlayOut(*mixer, looped, 0.8);
    EXPECT_TRUE(mixer->IsPlaying(looped));
    EXPECT_TRUE(mixer->IsPlaying(other));
    mixer->Stop(looped);
    mixer->Stop(other);
    EXPECT_EQ(mixer->PlayingCount(), 0u);

    // Paused, a stream holds where it is.
    auto held = mixer->Play(longClip, 1.f, false);
    mixer->SetPaused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(mixer->IsPlaying(held));
    mixer->SetPaused(false);
    PlayOut(*mixer, held, 5);
    EXPECT_FALSE(mixer->IsPlaying(held));

    longClip.reset();
    shortClip.reset();
    mixer.reset();
    sdl::SdlMixer::streamFrom = saved;
    fs::remove_all(root);
}
