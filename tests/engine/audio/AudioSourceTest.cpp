/*
 * Plays short generated WAV files through AudioSource components and moves time on with TestWorld
 * steps, sixty to the second, so positions follow from step counts. The fixture writes the sounds
 * before the world opens their folder, and stops the mixer before deleting them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "support/SoundFiles.h"
#include "support/TestWorld.h"

using engine::audio::AudioSource;
using engine::audio::Mixer;
namespace fs = std::filesystem;

namespace {
class AudioSourceTest : public ::testing::Test {
  protected:
    // Members are initialized in the order of their declaration, so root has to stay declared
    // before tw, which is built from it.
    AudioSourceTest() : root(MakeContent()), tw(root.string()) {}
    ~AudioSourceTest() override {
        Mixer::Current().StopAll();
        fs::remove_all(root);
    }
    static fs::path MakeContent() {
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        fs::path dir = fs::temp_directory_path() / ("audiosource-" + std::to_string(::getpid()));
        testsupport::WriteWav(dir / "Sounds/SE/Ka.wav", 0.5);
        testsupport::WriteWav(dir / "Sounds/BGM/01-Home.wav", 2.0);
        return dir;
    }
    fs::path root;
    test::TestWorld tw;
};
} // namespace

TEST_F(AudioSourceTest, CopiesOfATemplateOverlapAndEndWithTheirClip) {
    auto* templ = tw.LoadOne(R"(
- name: SE_Ka
  components:
    - {type: AudioSource, clip: Sounds/SE/Ka, volume: 0.5}
)");
    ASSERT_TRUE(templ);
    auto* source = templ->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->IsPlaying()) << "templates do not play by themselves";
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->name, "Ka");
    EXPECT_NEAR(source->Clip()->length, 0.5, 1e-3);

    auto* first = tw->Instantiate(*templ)->GetComponent<AudioSource>();
    first->Play();
    tw.Step(15);
    auto* second = tw->Instantiate(*templ)->GetComponent<AudioSource>();
    second->Play();
    EXPECT_FLOAT_EQ(second->Volume(), 0.5f) << "settings are copied";
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_NEAR(first->Time(), 0.25, 0.02);
    // The first copy has now had 31 steps, about 0.52 s, and is past its 0.5 s clip; the second
    // has had 16, about 0.27 s.
    tw.Step(16);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    tw->Destroy(second->Object());
    EXPECT_EQ(Mixer::Current().PlayingCount(), 0u) << "a destroyed source stops its sound";
}

TEST_F(AudioSourceTest, MusicHoldsWhileTheGameIsPaused) {
    auto* o = tw.LoadOne(R"(
- name: BGM0
  components:
    - {type: AudioSource, clip: Sounds/BGM/01-Home, loop: true, playOnAwake: true}
)");
    auto* music = o->GetComponent<AudioSource>();
    EXPECT_TRUE(music->IsPlaying()) << "play on awake";
    tw.Step(30);
    float at = music->Time();
    tw->SetPaused(true);
    // One second of steps, which must not move the position while paused.
    tw.Step(60);
    EXPECT_FLOAT_EQ(music->Time(), at);
    tw->SetPaused(false);
    tw.Step(150); // past the 2 s clip: it loops
    EXPECT_TRUE(music->IsPlaying());
    music->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    o->SetActive(false);
    EXPECT_FALSE(music->IsPlaying()) << "a deactivated source stops";
}

TEST_F(AudioSourceTest, AMissingClipIsSilentWithALogLine) {
    auto* o = tw.LoadOne(R"(
- name: SE_None
  components:
    - {type: AudioSource, clip: Sounds/SE/Nothing}
)");
    EXPECT_TRUE(tw.HasLine("missing asset [Sounds/SE/Nothing]")) << "the loader names it";
    // Drops the loader's message, so that the count below covers only what the two Play calls log:
    // one line between them.
    tw.ClearLines();
    auto* source = o->GetComponent<AudioSource>();
    source->Play();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(tw.CountLines("Sounds/SE/Nothing"), 1u);
}
