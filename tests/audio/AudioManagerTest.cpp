/*
 * Tests the sound manager on a small tree of sound objects over generated clips. Effects are
 * requested by name and played on copies of template objects, while music plays in named slots
 * that can fade, stop and restart. Most tests advance the world in frames of 1/60 s and compare
 * volumes, play positions, the number of copies and log lines with values worked out from the clip
 * lengths and fade times. The manager's volumes are static and the mixer is reached through a
 * global accessor, so tests clean up after themselves where it matters. The last parts cover
 * faulty sound trees, the option volumes, the real boot and button clicks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "data/SaveWorld.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "support/SoundFiles.h"
#include "support/TestWorld.h"

using engine::audio::AudioSource;
using game::AudioManager;
namespace fs = std::filesystem;

namespace {

// The manager's object at the boot scene's place, with the given children.
std::string SoundObjects(const std::string& _children) {
    // The given children land directly below the "children:" line, which is indented by six
    // spaces, so their list items must be indented to match. The blank line that a raw string
    // begins with does no harm in YAML.
    return "- name: System\n"
           "  children:\n"
           "    - name: Sounds\n"
           "      components: [{type: AudioManager}]\n"
           "      children:\n" +
           _children;
}

// The sound objects as the boot scene lays them out, over clips of known lengths.
const std::string SoundTree = SoundObjects(R"(
        - name: SE
          children:
            - {name: SE_Ka, components: [{type: AudioSource, clip: Sounds/SE/Ka}]}
            - name: Group
              active: false
              children:
                - {name: SE_Pi, components: [{type: AudioSource, clip: Sounds/SE/Pi}]}
            - {name: SE_Rain, components: [{type: AudioSource, clip: Sounds/SE/Ka, loop: true}]}
        - name: BGM
          children:
            - {name: M_BGM0, components: [{type: AudioSource, loop: true}]}
            - {name: M_BGM1, components: [{type: AudioSource, loop: true}]}
        - name: Instance
)");

// Gives each test a fresh content folder and a world with the sound tree loaded. The clip lengths
// matter to the tests: 0.5 s for Ka, 0.25 s for Pi and 3 s for both pieces of music, long enough
// not to run out during the timed checks.
class AudioManagerTest : public ::testing::Test {
  protected:
    // The members are built in the order of their declaration, so the folder exists and holds its
    // sound files before the world opens it. Declaring tw before root would break this.
    AudioManagerTest() : tw(MakeContent(root)) { tw.Load(SoundTree); }
    // The body of a destructor runs before the members are destroyed, so the sounds are stopped
    // while the world and its sources still exist.
    ~AudioManagerTest() override { engine::audio::Mixer::Current().StopAll(); }
    // Static because it is called while the fixture is still being built, before tw exists.
    static std::string MakeContent(const test::TempDir& _dir) {
        fs::path dir = _dir.path();
        testsupport::WriteWav(dir / "Sounds/SE/Ka.wav", 0.5);
        testsupport::WriteWav(dir / "Sounds/SE/Pi.wav", 0.25);
        testsupport::WriteWav(dir / "Sounds/BGM/01-Home.wav", 3.0);
        testsupport::WriteWav(dir / "Sounds/BGM/02-Title.wav", 3.0);
        return _dir.path();
    }
    // Log lines are written by development builds only.
    bool Logged(const std::string& _line) { return !game::Debug::IsEnable() || tw.HasLine(_line); }
    // Playing copies of effects are put below Instance, so its child count is the number of copies
    // alive.
    size_t Copies() { return tw.Find("/System/Sounds/Instance")->ChildCount(); }
    AudioSource* Slot(const std::string& _slot) { return AudioManager::GetBGMAudioSource(_slot); }
    // Steps one frame at a time while the slot fades, keeping the volumes seen; fails past a second.
    std::vector<float> FadeVolumes(const std::string& _slot) {
        std::vector<float> seen;
        for (int i = 0; i < 60 && AudioManager::IsFading(_slot); ++i) {
            tw.Step();
            seen.push_back(Slot(_slot)->Volume());
        }
        EXPECT_FALSE(AudioManager::IsFading(_slot));
        return seen;
    }
    // Entry i is the volume after i + 1 frames. For a rise from 0 to 0.7 over 42 frames, entry 20
    // should be 0.7 * 21 / 42 = 0.35. The first entry and the last two are left out, because the
    // start may be off by a frame and the closing frame may already have restored the volume. The
    // factor is capped at 1 for frames past the given time.
    static void ExpectLinear(const std::vector<float>& _seen, float _from, float _to, size_t _frames) {
        ASSERT_GE(_seen.size(), _frames);
        ASSERT_LE(_seen.size(), _frames + 3) << "a fade of the given time, plus its closing frame";
        for (size_t i = 1; i + 2 < _seen.size(); ++i) {
            float expected = _from + (_to - _from) * std::min(1.0f, float(i + 1) / float(_frames));
            EXPECT_NEAR(_seen[i], expected, 0.02f) << "frame " << i;
        }
    }
    test::TempDir root;
    test::TestWorld tw;
};

} // namespace

TEST_F(AudioManagerTest, EffectsAreCopiesThatOverlapAndGoAfterTheirClip) {
    AudioSource* first = AudioManager::PlaySE("Ka");
    ASSERT_TRUE(first);
    // Within one frame the same name gives back the copy already made, and the other volume asked
    // for makes no second one.
    EXPECT_EQ(AudioManager::PlaySE("Ka", 0.2f), first) << "a second request in the same frame sounds once";
    EXPECT_EQ(Copies(), 1u);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(AudioManager::GetSEAudioSource("Ka")->IsPlaying()) << "the template itself stays silent";

    // Fifteen frames are 0.25 s, half of Ka's length, so the first copy is still sounding when the
    // second is requested in a later frame.
    tw.Step(15);
    AudioSource* second = AudioManager::PlaySE("Ka");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(Copies(), 2u);
    EXPECT_TRUE(first->IsPlaying() && second->IsPlaying());

    // The reference turns false once the object is destroyed, which the raw pointer can't tell.
    // After the next step, first must not be used any more.
    engine::Ref<engine::SceneObject> firstCopy(first->Object());
    // The first copy is now 0.51 s old and gone, the second 0.26 s old and still there. The 0.3 s
    // below take the second past its end as well.
    tw.StepSeconds(0.26); // past the first copy's 0.5 s
    EXPECT_FALSE(firstCopy);
    EXPECT_EQ(Copies(), 1u);
    tw.StepSeconds(0.3);
    EXPECT_EQ(Copies(), 0u);
}

TEST_F(AudioManagerTest, TemplatesFromInactiveObjectsPlayAndLoopingCopiesStay) {
    AudioSource* pi = AudioManager::PlaySE("Pi");
    ASSERT_TRUE(pi) << "templates kept under an inactive object are indexed too";
    EXPECT_TRUE(pi->IsPlaying());
    AudioSource* rain = AudioManager::PlaySE("Rain");
    ASSERT_TRUE(rain);
    tw.StepSeconds(2);
    // Pi lasts 0.25 s and is gone after two seconds, so the one copy left is the rain. Its clip is
    // 0.5 s long and has come round several times by then.
    EXPECT_EQ(Copies(), 1u) << "a looping copy stays until its owner destroys it";
    EXPECT_TRUE(rain->IsPlaying());
}

TEST_F(AudioManagerTest, EffectVolumesAndSilence) {
    AudioManager::seVolume = 0.5f;
    AudioSource* ka = AudioManager::PlaySE("Ka", 0.6f);
    ASSERT_TRUE(ka);
    // The effects volume multiplies the volume asked for: 0.5 * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(ka->Volume(), 0.3f);

    // A new frame, so that the refusal below comes from the volume of 0 and not from the rule of
    // one copy per name and frame.
    tw.Step();
    tw.ClearLines();
    AudioManager::seVolume = 0;
    EXPECT_EQ(AudioManager::PlaySE("Ka"), nullptr);
    // The volume is looked at before the name: at 0 even an unknown effect is refused without the
    // error it gets otherwise. The one copy counted below is the one started earlier.
    EXPECT_EQ(AudioManager::PlaySE("Nope"), nullptr);
    EXPECT_EQ(Copies(), 1u) << "no copy at effects volume 0";
    EXPECT_TRUE(tw.Lines().empty()) << "and no log line, even for an unknown name";
}

TEST_F(AudioManagerTest, UnknownNamesAreLoggedAndChangeNothing) {
    // A row names the case, makes the call and gives the exact log line expected. An empty name
    // and "None" are refused without a line, whereas an unknown name or slot is an error.
    // Restarting a known slot that has no music is a silent refusal too.
    struct Case {
        const char* what;
        std::function<bool()> call;
        const char* line; // "" for a silent refusal
    };
    const Case cases[] = {
        {"empty effect", [] { return AudioManager::PlaySE("") != nullptr; }, ""},
        {"no effect", [] { return AudioManager::PlaySE("None") != nullptr; }, ""},
        {"unknown effect", [] { return AudioManager::PlaySE("Nope") != nullptr; },
         "error: failed: play se Nope\n"},
        {"unknown slot", [] { return AudioManager::PlayBGM("BGM9", "01-Home"); },
         "error: failed: play bgm slot:BGM9\n"},
        {"stop unknown slot", [] { return AudioManager::StopBGM("BGM9", 0.5f); },
         "error: failed: play bgm slot:BGM9\n"},
        {"restart unknown slot", [] { return AudioManager::RestartBGM("X"); },
         "error: failed: play bgm slot:X\n"},
        {"restart without music", [] { return AudioManager::RestartBGM("BGM1"); }, ""},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the count covers this call's lines alone.
        tw.ClearLines();
        EXPECT_FALSE(c.call()) << c.what;
        if (!game::Debug::IsEnable()) continue;
        if (*c.line) {
            EXPECT_EQ(tw.CountLines(c.line), 1u) << c.what;
        } else {
            // front() is evaluated only when the check fails, and then there is at least one line.
            EXPECT_TRUE(tw.Lines().empty()) << c.what << ": " << tw.Lines().front();
        }
    }
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(engine::audio::Mixer::Current().PlayingCount(), 0u);
}

TEST_F(AudioManagerTest, MissingMusicLeavesTheSlotSilent) {
    // The result tells that the slot exists, not that music plays: a missing file still returns
    // true but leaves the slot without a clip.
    EXPECT_TRUE(AudioManager::PlayBGM("BGM0", "03-Nowhere"));
    EXPECT_FALSE(Slot("BGM0")->IsPlaying());
    EXPECT_FALSE(Slot("BGM0")->Clip());
    EXPECT_TRUE(tw.HasLine("sound not found: [Sounds/BGM/03-Nowhere]"));
    EXPECT_FALSE(AudioManager::RestartBGM("BGM0")) << "nothing to restart";
    EXPECT_FALSE(AudioManager::PlayBGM("BGM0", "../Sounds/SE/Ka") && Slot("BGM0")->IsPlaying())
        << "music names stay inside the music folder";
}

TEST_F(AudioManagerTest, TheSameMusicIsStartedAgainOnlyWhenForced) {
    ASSERT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home", true, 0.5f));
    AudioSource* bgm = Slot("BGM0");
    EXPECT_TRUE(bgm->IsPlaying());
    // The volume is the manager's music volume times the factor of this start, 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.7f * 0.5f);
    EXPECT_TRUE(Logged("info: play bgm :M_BGM0 :01-Home"));

    tw.StepSeconds(1);
    tw.ClearLines();
    // Asking for the music already in the slot reports success and changes nothing. The position
    // stays near 1 s, the new factor of 1.0 is ignored and no line is logged.
    EXPECT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home", true, 1.0f));
    EXPECT_NEAR(bgm->Time(), 1.0, 0.02) << "still the first start";
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.35f);
    EXPECT_TRUE(tw.Lines().empty());

    ASSERT_TRUE(AudioManager::StopBGM("BGM0"));
    // A stop leaves the clip in the slot, so the same name still counts as the music already there
    // and doesn't start it.
    EXPECT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home"));
    EXPECT_FALSE(bgm->IsPlaying()) << "a stopped slot with the same music stays stopped";

    // The last argument forces the start: position, looping and volume are all set anew, here to
    // 0, no loop and 0.7 * 1.0.
    EXPECT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home", false, 1.0f, 0, true));
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_NEAR(bgm->Time(), 0.0, 0.001);
    EXPECT_FALSE(bgm->Loop());
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.7f);

    EXPECT_TRUE(AudioManager::PlayBGM("BGM1", "02-Title"));
    EXPECT_TRUE(bgm->IsPlaying() && Slot("BGM1")->IsPlaying()) << "slots play side by side";
}

TEST_F(AudioManagerTest, FadeInRisesLinearlyToTheStartVolume) {
    ASSERT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home", true, 1.0f, 0.7f));
    AudioSource* bgm = Slot("BGM0");
    EXPECT_TRUE(Logged("info: play bgm(fade) :M_BGM0 :01-Home"));
    EXPECT_TRUE(bgm->IsPlaying());
    // The source plays from the first moment but at volume 0, and the fade raises it from there.
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.0f);
    EXPECT_TRUE(AudioManager::IsFading("BGM0"));
    EXPECT_FALSE(AudioManager::IsFading("BGM1"));
    auto seen = FadeVolumes("BGM0");
    // A fade of 0.7 s at 60 frames a second takes 42 frames.
    ExpectLinear(seen, 0.0f, 0.7f, 42);
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.7f);
}

TEST_F(AudioManagerTest, FadeOutFallsLinearlyStopsAndKeepsThePlayingVolume) {
    AudioManager::PlayBGM("BGM0", "01-Home");
    AudioSource* bgm = Slot("BGM0");
    tw.Step(5);
    ASSERT_TRUE(AudioManager::StopBGM("BGM0", 0.7f));
    EXPECT_TRUE(Logged("info: stop bgm :M_BGM0\n"));
    auto seen = FadeVolumes("BGM0");
    ExpectLinear(seen, 0.7f, 0.0f, 42);
    // The entry before the last is the end of the fall, exactly 0. The closing frame then stops
    // the source and gives back the 0.7 it had before, so that a later restart is audible.
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.0f);
    EXPECT_FALSE(bgm->IsPlaying());
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.7f);

    ASSERT_TRUE(AudioManager::RestartBGM("BGM0"));
    EXPECT_TRUE(Logged("info: restart bgm :M_BGM0"));
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.7f) << "a restart plays at the volume from before the fade";
}

TEST_F(AudioManagerTest, AMusicOptionChangedDuringAFadeIsWhereTheFadeEnds) {
    // The player moves the music slider while the music fades in, then while it fades out.
    AudioManager::PlayBGM("BGM0", "01-Home", true, 1.0f, 0.7f);
    AudioSource* bgm = Slot("BGM0");
    tw.Step(10);
    AudioManager::bgmVolume = 0.3f;
    // Changing the static volume alone doesn't reach a running source; UpdateVolume carries it
    // over, and here it also moves the point the fade is heading for.
    AudioManager::UpdateVolume();
    FadeVolumes("BGM0");
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.3f) << "the fade-in ends at the new volume";

    AudioManager::StopBGM("BGM0", 0.7f);
    tw.Step(10);
    AudioManager::bgmVolume = 0.9f;
    AudioManager::UpdateVolume();
    auto seen = FadeVolumes("BGM0");
    EXPECT_FALSE(bgm->IsPlaying());
    // The new volume is above the old one, yet the fading music must not jump past it.
    EXPECT_LE(seen[1], 0.9f);
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.9f) << "the volume given back after the stop is the new one";
    // The music volume is static and outlives this test's world, so it is put back to the 0.7 that
    // other tests count on.
    AudioManager::bgmVolume = 0.7f;
}

TEST_F(AudioManagerTest, ANewStartCutsTheRunningFade) {
    AudioManager::PlayBGM("BGM0", "01-Home");
    AudioSource* bgm = Slot("BGM0");
    AudioManager::StopBGM("BGM0", 0.7f);
    tw.Step(21);
    // Half of the 42 frames have passed, so the volume has fallen from 0.7 to about 0.35.
    ASSERT_NEAR(bgm->Volume(), 0.35f, 0.02f);

    // The same music unforced: nothing changes and the fade-out goes on.
    EXPECT_TRUE(AudioManager::PlayBGM("BGM0", "01-Home"));
    EXPECT_TRUE(AudioManager::IsFading("BGM0"));
    tw.Step(5);
    // After 26 of 42 frames about 0.7 * 16 / 42 = 0.27 is left, which shows that the fade went on
    // through the call.
    EXPECT_LT(bgm->Volume(), 0.3f);

    // Other music: the fade-out is cut, its volume given back, and the new music starts.
    ASSERT_TRUE(AudioManager::PlayBGM("BGM0", "02-Title", true, 0.5f));
    EXPECT_FALSE(AudioManager::IsFading("BGM0"));
    EXPECT_EQ(bgm->Clip()->name, "02-Title");
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.35f);
    // One second is longer than the 16 frames the old fade had left. Had it survived, it would
    // have stopped the new music by now.
    tw.StepSeconds(1);
    EXPECT_TRUE(bgm->IsPlaying()) << "the cut fade no longer stops the slot";
    EXPECT_FLOAT_EQ(bgm->Volume(), 0.35f);

    // A fade-in cut by a restart keeps the volume it had reached.
    AudioManager::RestartBGM("BGM0", 1.0f, 0.7f);
    EXPECT_TRUE(Logged("info: restart bgm(fade) :M_BGM0"));
    tw.Step(21);
    float reached = bgm->Volume();
    EXPECT_NEAR(reached, 0.35f, 0.02f);
    // Without a volume or fade given, a restart takes the source's current volume, which is the
    // half-risen one, and keeps it.
    AudioManager::RestartBGM("BGM0");
    tw.StepSeconds(1);
    EXPECT_FLOAT_EQ(bgm->Volume(), reached);
    EXPECT_TRUE(bgm->IsPlaying());
}

// An immediate stop silences the source but doesn't end a fade-in. The fade goes on raising the
// volume of the stopped source to its target of 0.7 without starting it again.
TEST_F(AudioManagerTest, AStopWithoutFadeLetsAFadeInFinishOnTheStoppedSource) {
    AudioManager::PlayBGM("BGM0", "01-Home", true, 1.0f, 0.5f);
    tw.Step(10);
    AudioManager::StopBGM("BGM0");
    EXPECT_FALSE(Slot("BGM0")->IsPlaying());
    EXPECT_TRUE(AudioManager::IsFading("BGM0"));
    FadeVolumes("BGM0");
    EXPECT_FALSE(Slot("BGM0")->IsPlaying());
    EXPECT_FLOAT_EQ(Slot("BGM0")->Volume(), 0.7f);
}

TEST(AudioManagerContent, FaultsInTheSoundTreeAreReportedAndTheRestPlays) {
    test::TempDir dir;
    testsupport::WriteWav(fs::path(dir.path()) / "Sounds/SE/Ka.wav", 0.5);
    test::TestWorld tw(dir.path());
    // The tree has four faults: one name used twice, a name with nothing after its prefix, no BGM
    // folder and no Instance child.
    tw.Load(SoundObjects(R"(
        - name: SE
          children:
            - {name: SE_Ka, components: [{type: AudioSource, clip: Sounds/SE/Ka}]}
            - {name: SE_Ka, components: [{type: AudioSource, clip: Sounds/SE/Ka, volume: 0.1}]}
            - {name: SE, components: [{type: AudioSource, clip: Sounds/SE/Ka}]}
)"));
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(tw.HasLine("warning: sound name used twice, the first is kept: [SE_Ka]"));
        EXPECT_TRUE(tw.HasLine("warning: sound name too short, skipped: [SE]"));
        EXPECT_TRUE(tw.HasLine("error: sound folder not found: [/System/Sounds/BGM]"));
        EXPECT_TRUE(tw.HasLine("warning: AudioManager has no Instance child"));
    }
    AudioSource* ka = AudioManager::PlaySE("Ka");
    ASSERT_TRUE(ka);
    // The second template has volume 0.1, so a volume of 1.0 proves which of the two was copied.
    EXPECT_FLOAT_EQ(ka->Volume(), 1.0f) << "the first template of the name";
    // Without an Instance child, copies go directly below the manager's own object. After the clip
    // has ended, SE is the one child left there, hence the count of 1 below.
    EXPECT_EQ(ka->Object()->Parent(), tw.Find("/System/Sounds"));
    EXPECT_FALSE(AudioManager::PlayBGM("BGM0", "01-Home"));
    tw.StepSeconds(0.6);
    EXPECT_EQ(tw.Find("/System/Sounds")->ChildCount(), 1u) << "the copy went after its clip";
    engine::audio::Mixer::Current().StopAll();
}

TEST(AudioManagerOptions, TheOptionVolumesReachTheMusicAndNewEffects) {
    test::SaveWorld w(SoundTree);
    // The first start's options (music 80 %) are applied on the first frame, over the manager's 0.7.
    EXPECT_FLOAT_EQ(AudioManager::bgmVolume, 0.8f);
    AudioManager::PlayBGM("BGM0", "01-Home", true, 0.5f);
    AudioManager::PlayBGM("BGM1", "02-Title");
    AudioSource* ka = AudioManager::PlaySE("Ka");
    ASSERT_TRUE(ka);

    // The option values are percentages, music first and then effects. The slots take over the 0.5
    // at once; with its factor of 0.5 kept, BGM0 would be at 0.25.
    game::OptionData::SetVolume(50, 40);
    EXPECT_FLOAT_EQ(AudioManager::GetBGMAudioSource("BGM0")->Volume(), 0.5f)
        << "the start's own factor is not kept";
    EXPECT_FLOAT_EQ(AudioManager::GetBGMAudioSource("BGM1")->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(ka->Volume(), 1.0f) << "an effect already playing keeps its volume";
    // In the same frame the request would give back the copy made earlier, at its old volume, so a
    // frame has to pass first.
    w->Step();
    AudioSource* next = AudioManager::PlaySE("Ka");
    ASSERT_TRUE(next);
    EXPECT_FLOAT_EQ(next->Volume(), 0.4f);

    game::OptionData::SetVolume(50, 0);
    w->Step();
    EXPECT_EQ(AudioManager::PlaySE("Ka"), nullptr);
    engine::audio::Mixer::Current().StopAll();
}

TEST(AudioManagerBoot, TheTitlePlaysItsMusicAndTheStartSound) {
    test::TempDir dir;
    // Set before the world is built, so that the boot reads and writes its saved data in the
    // temporary folder and begins as a first start.
    engine::platform::SetDataDirectory(dir.path());
    {
        test::TestWorld tw;
        tw.LoadScene("Initialize");
        // Where logging is off this wait ends at once, and the wait for the music below does the
        // work alone.
        ASSERT_TRUE(tw.StepUntil(
            [&] { return tw.HasLine("SceneTitle OnStartScene") || !game::Debug::IsEnable(); }, 20));
        ASSERT_TRUE(tw.StepUntil([&] { return AudioManager::GetBGMAudioSource("BGM0")->IsPlaying(); }, 20));
        auto* bgm = AudioManager::GetBGMAudioSource("BGM0");
        EXPECT_EQ(bgm->Clip()->name, "02-Title");
        EXPECT_TRUE(bgm->Loop());
        EXPECT_GT(bgm->Clip()->length, 1.0f);
        for (const char* se : {"Pi", "Bu", "Moth", "Pirorin", "StartChapter", "Ka"}) {
            auto* templ = AudioManager::GetSEAudioSource(se);
            ASSERT_TRUE(templ) << se;
            ASSERT_TRUE(templ->Clip()) << se;
            EXPECT_LT(templ->Clip()->length, 1.0f) << se;
        }
        tw.StepSeconds(1);
        ASSERT_TRUE(tw.Tap("/SceneTitle/Canvas/TouchScreen"));
        // One copy below Instance, carrying the Pirorin clip, shows that the tap played the start
        // sound and nothing else.
        auto* copies = tw.Find("/System/Sounds/Instance");
        ASSERT_EQ(copies->ChildCount(), 1u);
        EXPECT_EQ(copies->Child(0)->GetComponent<AudioSource>()->Clip()->name, "Pirorin");
        EXPECT_TRUE(tw.Errors().empty());
        engine::audio::Mixer::Current().StopAll();
    }
    // The inner block has already destroyed the world, so nothing uses the store any more when it
    // is closed. The directory setting is cleared afterwards for the tests that follow.
    engine::platform::PreferenceStore::CloseCurrent();
    engine::platform::SetDataDirectory({});
}

namespace {

TEST_F(AudioManagerTest, AButtonWithAClickSoundPlaysItOnEveryTap) {
    // Loaded on top of the sound tree, which stays in place, so the button's sound finds its
    // template and Copies() still works.
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: B
      rect: {sizeDelta: [200, 100]}
      components: [{type: NullImage}, {type: Button}, {type: UIButtonSE, seName: Ka}]
)");
    tw.Step();
    ASSERT_TRUE(tw.Tap("C/B"));
    EXPECT_EQ(Copies(), 1u);
    // One frame between the taps keeps them from sharing a copy, and it is far less than Ka's 0.5
    // s.
    tw.Step();
    ASSERT_TRUE(tw.Tap("C/B"));
    EXPECT_EQ(Copies(), 2u); // overlapping copies: the first has not ended yet
}

} // namespace
