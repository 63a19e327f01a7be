/*
 * Drives the virtual mixer through time advanced by hand, so that positions, fades and ends of
 * sounds can be checked exactly without waiting for them. Each mixer test starts from a temporary
 * content folder with one effect and one piece of music, loads clips by path without extension,
 * and follows the voices it plays frame by frame. Log lines are collected on the side, because a
 * failed load shows itself as a null clip plus one line. The remaining tests read clip lengths
 * straight from files and follow how the process-wide current mixer is taken from a device that is
 * still opening.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/ClipInfo.h"
#include "engine/audio/VirtualMixer.h"
#include "engine/core/Log.h"
#include "support/SoundFiles.h"

using namespace engine::audio;
namespace fs = std::filesystem;

namespace {
class VirtualMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process share the name, so TearDown has to remove the folder.
        root = fs::temp_directory_path() / ("mixer-test-" + std::to_string(::getpid()));
        testsupport::WriteWav(root / "Sounds/SE/Pi.wav", 0.5);
        // 44100 * 3 samples at 44100 per second make a clip of 3 s.
        testsupport::WriteOggHeaders(root / "Sounds/BGM/01-Home.ogg", 44100, 44100 * 3);
        mixer.SetContentRoot(root.string());
        engine::Log::SetConsole(false);
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view _t) { logs.emplace_back(_t); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logs, so it must be gone before the fixture is
        // destroyed. The console setting is shared by the whole process and is put back for later
        // tests.
        engine::Log::RemoveSink(sink);
        engine::Log::SetConsole(true);
        fs::remove_all(root);
    }
    // Game frames at 60 per second.
    void Frames(int _count) {
        for (int i = 0; i < _count; ++i)
            mixer.Advance(1.0 / 60);
    }

    fs::path root;
    VirtualMixer mixer;
    std::vector<std::string> logs;
    int sink = 0;
};
} // namespace

TEST_F(VirtualMixerTest, EffectPlaysForItsLengthAndOverlapsItself) {
    auto pi = mixer.Load("Sounds/SE/Pi");
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->name, "Pi");
    EXPECT_NEAR(pi->length, 0.5, 1e-4);
    EXPECT_EQ(mixer.Load("Sounds/SE/Pi"), pi) << "cached while held";

    // The 0.5 s clip lasts 30 frames. The first voice runs over frames 0 to 30 and the second,
    // started at frame 15, until 45, so each check after 15 frames finds one voice fewer.
    Voice first = mixer.Play(pi, 0.8f, false);
    Frames(15);
    Voice second = mixer.Play(pi, 1, false);
    EXPECT_TRUE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_NEAR(mixer.Position(first), 0.25, 1e-6);
    EXPECT_FLOAT_EQ(mixer.Volume(first), 0.8f);
    Frames(15); // first reaches its end
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    Frames(15);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

// A sound file changed under the running program: the clip held stays as it was; once the file is
// forgotten the next load reads it as it is now. Another file's change forgets nothing.
TEST_F(VirtualMixerTest, AChangedSoundFileIsReadAgainOnceForgotten) {
    auto before = mixer.Load("Sounds/SE/Pi");
    ASSERT_TRUE(before);
    testsupport::WriteWav(root / "Sounds/SE/Pi.wav", 0.25);
    EXPECT_EQ(mixer.Load("Sounds/SE/Pi"), before);
    EXPECT_TRUE(mixer.ForgetFiles({"Sounds/SE/Other.wav"}).empty());
    // Files are named with their extension, while the answer lists the clips dropped by their load
    // path, without it.
    EXPECT_EQ(mixer.ForgetFiles({"Sounds/SE/Pi.wav"}), std::vector<std::string>{"Sounds/SE/Pi"});
    auto after = mixer.Load("Sounds/SE/Pi");
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->length, 0.25, 1e-4);
    EXPECT_NEAR(before->length, 0.5, 1e-4) << "what plays keeps its clip";
}

TEST_F(VirtualMixerTest, MusicFadesInAndOutOverGameTime) {
    auto music = mixer.Load("Sounds/BGM/01-Home");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length, 3.0, 1e-4);

    Voice bgm = mixer.Play(music, 0, true);
    // Rising to 0.7 over 0.7 s gives a volume equal to the seconds passed: 0.35 after 21 frames,
    // and the full 0.7 after 42.
    mixer.Fade(bgm, 0.7f, 0.7f, false);
    Frames(21); // 0.35 s
    EXPECT_TRUE(mixer.IsFading(bgm));
    EXPECT_NEAR(mixer.Volume(bgm), 0.35f, 1e-3);
    Frames(21);
    EXPECT_FALSE(mixer.IsFading(bgm));
    EXPECT_NEAR(mixer.Volume(bgm), 0.7f, 1e-5);

    mixer.SetPaused(true); // the application's pause holds the clock and the fade
    double heldAt = mixer.Position(bgm);
    Frames(60);
    EXPECT_DOUBLE_EQ(mixer.Position(bgm), heldAt);
    mixer.SetPaused(false);

    // The position was held at 0.7 s, so 180 more frames would reach 3.7 s if the loop did not
    // wrap.
    Frames(180); // the loop wraps past the 3 s clip
    EXPECT_TRUE(mixer.IsPlaying(bgm));
    EXPECT_LT(mixer.Position(bgm), 3.0);

    // With the last argument true the voice stops when its fade ends; the fade-in above passed
    // false and played on. Half of 0.5 s brings 0.7 down to 0.35, and the 31 frames in all go one
    // past the end.
    mixer.Fade(bgm, 0, 0.5f, true);
    Frames(15);
    EXPECT_NEAR(mixer.Volume(bgm), 0.35f, 1e-3);
    EXPECT_TRUE(mixer.IsPlaying(bgm));
    Frames(16);
    EXPECT_FALSE(mixer.IsPlaying(bgm));
}

TEST_F(VirtualMixerTest, TwoMusicSlotsFadeIndependently) {
    auto music = mixer.Load("Sounds/BGM/01-Home");
    Voice room = mixer.Play(music, 0.7f, true);
    Voice quiz = mixer.Play(music, 0, true);
    mixer.Fade(room, 0, 1, false);
    mixer.Fade(quiz, 1, 0.5f, false);
    // After 0.5 s the room is halfway through its 1 s fade, at 0.35, while the quiz has finished
    // its shorter one.
    Frames(30);
    EXPECT_NEAR(mixer.Volume(room), 0.35f, 1e-3);
    EXPECT_NEAR(mixer.Volume(quiz), 1.0f, 1e-5);
    mixer.SetVolume(room, 0.2f); // a set volume ends the fade
    // Had the old fade gone on, these frames would have taken the room to 0.
    Frames(30);
    EXPECT_FLOAT_EQ(mixer.Volume(room), 0.2f);
    mixer.Stop(quiz);
    EXPECT_FALSE(mixer.IsPlaying(quiz));
    EXPECT_TRUE(mixer.IsPlaying(room));
}

TEST_F(VirtualMixerTest, MissingOrBrokenSoundsAreNoneWithALogLine) {
    testsupport::WriteFile(root / "Sounds/SE/Broken.wav", {'n', 'o', 'p', 'e'});
    for (const char* path : {"Sounds/SE/Nothing", "Sounds/SE/Broken", "../outside", "/etc/passwd"}) {
        // Cleared for each path, so that one line is counted per failure.
        logs.clear();
        EXPECT_EQ(mixer.Load(path), nullptr) << path;
        EXPECT_EQ(logs.size(), 1u) << path;
    }
    // Voice 0 stands for no voice and can be asked about like any other.
    EXPECT_EQ(mixer.Play(nullptr, 1, false), 0);
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(ClipInfo, ReadsLengthsFromHeaders) {
    fs::path dir = fs::temp_directory_path() / ("clipinfo-" + std::to_string(::getpid()));
    testsupport::WriteWav(dir / "a.wav", 1.25, 8000);
    testsupport::WriteOggHeaders(dir / "b.ogg", 48000, 48000 / 2);
    // Only the four opening letters of an Ogg page, with no header to take a length from.
    testsupport::WriteFile(dir / "c.ogg", {'O', 'g', 'g', 'S'});
    EXPECT_NEAR(*ReadClipLength((dir / "a.wav").string()), 1.25, 1e-4);
    EXPECT_NEAR(*ReadClipLength((dir / "b.ogg").string()), 0.5, 1e-6);
    EXPECT_FALSE(ReadClipLength((dir / "c.ogg").string()));
    EXPECT_FALSE(ReadClipLength((dir / "none.wav").string()));
    fs::remove_all(dir);
}

// A sound device opening on a thread of its own: what only keeps the books (the frame's advance) goes
// on without it, the first use that may sound waits for it and takes it, and a device that did not
// open leaves the virtual mixer in its place. Setting a mixer forgets the one opening.
TEST(MixerOpening, OnlyWhatSoundsWaitsForTheDevice) {
    VirtualMixer device;
    bool ready = false;
    int takes = 0;
    // The first callback hands over the device, the second tells whether it is ready. IfOpened
    // asks the second before it takes; Current takes at once.
    Mixer::SetOpening(
        [&]() -> Mixer* {
            ++takes;
            return &device;
        },
        [&] { return ready; });
    EXPECT_EQ(Mixer::IfOpened(), nullptr);
    EXPECT_EQ(takes, 0);
    ready = true;
    EXPECT_EQ(Mixer::IfOpened(), &device);
    EXPECT_EQ(&Mixer::Current(), &device);
    EXPECT_EQ(takes, 1);

    ready = false;
    Mixer::SetOpening(
        [&]() -> Mixer* {
            ++takes;
            return &device;
        },
        [&] { return ready; });
    EXPECT_EQ(&Mixer::Current(), &device) << "a sound asked for waits for the device";
    EXPECT_EQ(Mixer::IfOpened(), &device);
    EXPECT_EQ(takes, 2);

    Mixer::SetOpening([]() -> Mixer* { return nullptr; }, [] { return true; });
    Mixer& fallback = Mixer::Current();
    EXPECT_NE(&fallback, &device) << "no device: the virtual mixer";
    EXPECT_EQ(Mixer::IfOpened(), &fallback);

    Mixer::SetOpening(
        [&]() -> Mixer* {
            ++takes;
            return &device;
        },
        [] { return false; });
    // Drops the pending opening as well. If it stayed, the next Current would take the device and
    // the count would be 3.
    Mixer::SetCurrent(nullptr);
    EXPECT_EQ(&Mixer::Current(), &fallback);
    EXPECT_EQ(takes, 2) << "the opening forgotten";
}
