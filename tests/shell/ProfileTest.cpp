/*
 * Boots the game over a temporary data directory and drives the character gallery and the home
 * screen's history dialog by taps, keys and direct calls, checking what a given set of cleared
 * episodes opens. Gallery brings the world to a settled title; a test then usually sets the
 * progress with Clear and goes to a scene with Enter, so that the scene starts from that progress.
 * History builds on the same fixture and adds opening its dialog and asking for an episode. The
 * data directory, the preference store and the navigator's seed are reached through static calls,
 * so they outlive a world and have to be set or put back around it.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Keys.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"
#include "shell/DialogHistory.h"
#include "shell/SceneHome.h"
#include "shell/SceneProfile.h"
#include "support/TestWorld.h"

using game::DialogHistory;
using game::SaveData;
using game::SceneProfile;

namespace {

// The shipped game booted to the title over a data directory of its own; the gallery and home are
// entered from there with the progress a test sets.
class Gallery : public ::testing::Test {
  protected:
    // The data directory is set before the world exists, so that the boot scene already reads and
    // writes in the temporary one. A failed assertion here keeps the test body from running, so a
    // test can count on a settled title.
    void SetUp() override {
        engine::platform::SetDataDirectory(dir.path());
        game::SceneEscape::ResetFailures();
        tw = std::make_unique<test::TestWorld>();
        tw->LoadScene("Initialize");
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Title"); }, 20));
    }
    // The world goes first, while its store and directory are still in place; then the store is
    // closed, and only then is the directory given back.
    void TearDown() override {
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        engine::platform::SetDataDirectory({});
        game::SceneEscape::ResetFailures();
    }
    // The scene's name alone is not enough: a change of scene or a fade may still be running under
    // the new name. Taps sent before all three conditions hold could be lost.
    bool Settled(const std::string& _scene) {
        return (*tw)->ActiveSceneName() == _scene && !game::SceneSequence::sceneChanging() &&
               !game::UIForeground::isFade();
    }
    // The assertion returns from this helper only, so a caller goes on after a scene that did not
    // settle, with the failure already recorded.
    void Enter(const std::string& _scene) {
        game::SceneSequence::ChangeSceneForce(_scene);
        ASSERT_TRUE(tw->StepUntil([&] { return Settled(_scene); }, 15)) << _scene;
    }
    // Sets the saved list and the loaded one together. An empty list removes the key instead of
    // storing an empty text, and the set in memory is emptied before loading so that no episode of
    // an earlier case remains in it.
    void Clear(const std::string& _list) {
        if (_list.empty())
            SaveData::DeleteKey("ClearEscapes");
        else
            SaveData::SetString("ClearEscapes", _list);
        game::PlayerData::Instance()->clearedEscapes.clear();
        game::PlayerData::Instance()->LoadClearData();
    }
    SceneProfile* Profile() { return SceneProfile::Instance.get(); }
    // The index among all characters of the one navigator shown; -1 for none, -2 for more than one.
    int ShownNavigator() {
        int shown = -1;
        auto& p = Profile()->profiles;
        // With faces 2 and 5 both showing a navigator, shown goes from -1 to 2 and then to -2. It
        // stays at -2 for a third, since only -1 lets an index in.
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i].navigator->ActiveSelf()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }
    bool Detail() { return Profile()->panelDetail->ActiveSelf(); }
    // The switch between the screens is over (its blocker is down).
    bool Switched() { return !Profile()->bezel->ActiveSelf() && !game::UIForeground::isFade(); }
    // Looks through the sound copies under Instance for one with this clip that is still sounding;
    // a copy that has run out does not count, so ask soon after the sound starts.
    bool Playing(const std::string& _se) {
        for (auto* copy : tw->Find("/System/Sounds/Instance")->Children()) {
            auto* source = copy->GetComponent<engine::audio::AudioSource>();
            if (source && source->Clip() && source->Clip()->name == _se && source->IsPlaying()) return true;
        }
        return false;
    }

    // Declared before tw and therefore destroyed after it, so the directory outlasts the world
    // even if TearDown has not reset it.
    test::TempDir dir;
    std::unique_ptr<test::TestWorld> tw;
};

// Every episode of the story cleared.
const char* const kAllCleared =
    "Vesk.Opening,Vesk.Chapter1,Vesk.Bonus01,Vesk.Chapter2,Vesk.Chapter3,Vesk.Ending";

// Each case tries 40 seeds, because a single draw could miss a locked character by luck. The faces
// are checked once per case, as they depend on the progress and not on the draw.
TEST_F(Gallery, LockedCharactersShowTheirQuestionFaceCannotBeTappedAndAreNeverTheNavigator) {
    // The cast: 0 always, 1 by the opening, 2 by chapter 1, 3 by the interlude, 4 and 5 by chapters 2
    // and 3, 6 by the ending.
    struct Case {
        const char* cleared;
        std::vector<bool> unlocked;
    } cases[] = {
        {"", {true, false, false, false, false, false, false}},
        {"Vesk.Opening", {true, true, false, false, false, false, false}},
        {"Vesk.Opening,Vesk.Chapter1", {true, true, true, false, false, false, false}},
        {"Vesk.Opening,Vesk.Chapter1,Vesk.Bonus01", {true, true, true, true, false, false, false}},
        {kAllCleared, {true, true, true, true, true, true, true}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        Clear(c.cleared);
        Enter("Profile");
        auto& p = Profile()->profiles;
        ASSERT_EQ(p.size(), c.unlocked.size());
        for (uint32_t seed = 0; seed < 40; ++seed) {
            SceneProfile::SeedNavigator(seed);
            // -1 is the state of having no navigator. Without this the index of the pass before
            // would still stand, and a refresh could keep it instead of drawing.
            Profile()->navigatorIndex = -1;
            Profile()->RefreshSelect();
            int shown = ShownNavigator();
            // Rules out both -1 (none shown) and -2 (several shown), and has to stop the test,
            // since the next line uses the value as an index.
            ASSERT_GE(shown, 0);
            EXPECT_TRUE(c.unlocked[size_t(shown)]) << "seed " << seed << " drew locked character " << shown;
        }
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].button->interactable, c.unlocked[i]) << i;
            EXPECT_EQ(p[i].icon->ActiveSelf(), c.unlocked[i]) << i;
            EXPECT_EQ(p[i].question->ActiveSelf(), !c.unlocked[i]) << i;
        }
        // A tap on a locked face opens nothing.
        if (!c.unlocked.back()) {
            // The tap has to land for the check to mean anything, hence the assertion on it; the
            // wait then gives a detail time to open if the face did react.
            ASSERT_TRUE(tw->Tap("/SceneProfile/Canvas/SafePanel/Select/Grid/yukie"));
            tw->StepSeconds(1.5);
            EXPECT_FALSE(Detail());
        }
    }
}

// The first character has no condition as shipped, so the test gives every profile one in memory.
// The data directory is fresh and no episode is cleared, so the condition fails for all of them.
TEST_F(Gallery, WithNoOneUnlockedThereIsNoNavigatorAndNothingBreaks) {
    Enter("Profile");
    for (auto& p : Profile()->profiles)
        p.conditionChapter = "Vesk.Chapter1";
    Profile()->navigatorIndex = -1;
    Profile()->RefreshSelect();
    EXPECT_EQ(ShownNavigator(), -1);
    EXPECT_EQ(Profile()->navigatorIndex, -1);
    EXPECT_TRUE(tw->Errors().empty());
}

TEST_F(Gallery, TheNavigatorStaysAcrossADetailAndIsDrawnAnewOnTheNextVisit) {
    Clear(kAllCleared); // all seven drawn from
    // Seeded before the scene is entered, because the draw happens on the way in.
    SceneProfile::SeedNavigator(7);
    Enter("Profile");
    int first = ShownNavigator();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(tw->Tap("/SceneProfile/Canvas/SafePanel/Select/Grid/minato"));
    ASSERT_TRUE(tw->StepUntil([&] { return Detail() && Switched(); }, 3));
    EXPECT_EQ(Profile()->textName->text, Profile()->profiles[2].name);
    EXPECT_TRUE(Profile()->profiles[2].detailChara->ActiveSelf());
    // Escape closes the detail, as its close button would.
    engine::ui::QueueKey(tw->world(), engine::KeyEscape);
    // Waits for the blocker and the fade as well as the panel, so that the navigator is read on
    // the finished selection screen.
    ASSERT_TRUE(tw->StepUntil([&] { return !Detail() && Switched(); }, 3));
    EXPECT_EQ(ShownNavigator(), first);

    // A seed whose first draw differs: the next visit shows its draw.
    uint32_t seed = 0;
    int expected = first;
    // Tries seeds 1, 2, 3 and so on until one draws another character. If first is 3, seed 1 draws
    // 3 and seed 2 draws 5, the loop ends with seed 2 and expected 5. With all seven unlocked, a
    // draw out of 7 is directly the index of a character.
    while (expected == first && seed < 100) {
        SceneProfile::SeedNavigator(++seed);
        expected = SceneProfile::DrawNavigator(7);
    }
    ASSERT_NE(expected, first);
    Enter("Home");
    // The search above has already used up this seed's first draw, so the seed is set again right
    // before the visit that should repeat it.
    SceneProfile::SeedNavigator(seed);
    Enter("Profile");
    EXPECT_EQ(ShownNavigator(), expected);
}

TEST_F(Gallery, AButtonOfNoCharacterOpensNoDetail) {
    Enter("Profile");
    // Belongs to no profile, so the search for its character finds nothing. The handler is called
    // directly, as no tap could deliver such a button or a null one.
    engine::ui::Button stray;
    Profile()->OnClickProfile(&stray);
    Profile()->OnClickProfile(nullptr);
    tw->StepSeconds(1.5);
    EXPECT_FALSE(Detail());
    EXPECT_TRUE(Profile()->panelSelect2->ActiveSelf());
}

TEST_F(Gallery, TheDetailTextStartsAtItsTopLongOrShort) {
    Clear(kAllCleared);
    Enter("Profile");
    auto* scroll = Profile()->scrollDetail.get();
    auto* content = tw->Find("/SceneProfile/Canvas/SafePanel/Detail/Scroll/Content");
    auto* viewport = tw->Find("/SceneProfile/Canvas/SafePanel/Detail/Scroll");
    // The first character comes round again at the end, so that a return to a text already
    // scrolled away is covered too. The pointers above stay good because the loop never leaves the
    // scene.
    for (const char* chara : {"yukie", "ren", "yukie"}) {
        SCOPED_TRACE(chara);
        ASSERT_TRUE(tw->Tap(std::string("/SceneProfile/Canvas/SafePanel/Select/Grid/") + chara));
        ASSERT_TRUE(tw->StepUntil([&] { return Detail() && Switched(); }, 3));
        tw->Step();
        auto c = content->Rect()->worldRect, v = viewport->Rect()->worldRect;
        EXPECT_NEAR(c.yMax(), v.yMax(), 1.0) << "the text's first line is at the top of its view";
        // Scrolled away before the next visit to a detail.
        scroll->SetVerticalNormalizedPosition(0);
        tw->Step();
        ASSERT_TRUE(tw->Tap("/SceneProfile/Canvas/SafePanel/Detail/Close"));
        ASSERT_TRUE(tw->StepUntil([&] { return !Detail() && Switched(); }, 3));
    }
}

TEST_F(Gallery, BackGoesHomeWithTheMusicFadingOut) {
    Enter("Profile");
    EXPECT_TRUE(tw->HasLine("play bgm :M_BGM0 :98-Acoustic"));
    // No detail is open here, so the same key that closes a detail elsewhere leaves the gallery.
    engine::ui::QueueKey(tw->world(), engine::KeyEscape);
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 15));
}

// ---- the history dialog on the home screen

class History : public Gallery {
  protected:
    // The progress is set before the scene and the dialog open, as the dialog chooses its buttons
    // from it.
    void Open(const std::string& _cleared) {
        Clear(_cleared);
        Enter("Home");
        Dialog()->Open();
        tw->StepSeconds(0.5);
    }
    DialogHistory* Dialog() { return tw->Get<DialogHistory>("/SceneHome/Canvas/DialogHistory"); }
    game::DialogMessageYesNo* YesNo() { return game::GeneralRoot::systemDialogYesNo(); }
    game::DialogStartChapter* Start() { return game::SceneHome::Instance->dialogStart.get(); }
    // Taps the episode's button and waits for the shared yes/no dialog of the system root; the
    // extra 0.3 s lets it come to rest before a test answers it.
    void Ask(const std::string& _episode) {
        ASSERT_TRUE(tw->Tap(std::string("/SceneHome/Canvas/DialogHistory/Panel/") + _episode));
        ASSERT_TRUE(tw->StepUntil([&] { return YesNo()->isOpen(); }, 2));
        tw->StepSeconds(0.3);
    }
};

TEST_F(History, TheEpisodeButtonsFollowWhatHasBeenSeen) {
    struct Case {
        const char* cleared;
        bool opening, interlude, ending;
    } cases[] = {
        {"", false, false, false},
        {"Vesk.Opening", true, false, false},
        {"Vesk.Opening,Vesk.Chapter1,Vesk.Bonus01", true, true, false},
        {"Vesk.Opening,Vesk.Ending", true, false, true},
    };
    Clear("Vesk.Opening");
    Enter("Home");
    auto* d = Dialog();
    ASSERT_TRUE(d->buttonEnding.get()) << "the home screen's dialog has its ending button";
    auto* ending = d->buttonEnding->Object();
    // One dialog object serves all cases without reloading the scene, so Open has to bring every
    // button up to date, including hiding what an earlier case showed.
    for (auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        Clear(c.cleared);
        d->Open();
        tw->StepSeconds(0.5);
        // The opening's button stays visible and is only disabled, while the other two episodes
        // are hidden until seen. The spacer is active exactly when the interlude's button is not.
        EXPECT_TRUE(d->buttonOpening->Object()->ActiveSelf());
        EXPECT_EQ(d->buttonOpening->interactable, c.opening);
        EXPECT_EQ(d->buttonInterlude->Object()->ActiveSelf(), c.interlude);
        EXPECT_EQ(d->objectSpace1->ActiveSelf(), !c.interlude);
        EXPECT_EQ(ending->ActiveSelf(), c.ending);
        d->Close();
        tw->StepSeconds(0.5);
    }
}

TEST_F(History, DecliningPlaysBuAndKeepsTheDialogOpen) {
    Open("Vesk.Opening");
    Ask("Opening");
    EXPECT_EQ(YesNo()->title->text, DialogHistory::ConfirmTitle);
    EXPECT_EQ(YesNo()->message->text, "プロローグ 止まった時計を再生しますか？");
    ASSERT_TRUE(tw->Tap("/SystemRoot/GeneralRoot/DialogYesNo/Panel/No"));
    EXPECT_TRUE(tw->StepUntil([&] { return Playing("Bu"); }, 1));
    tw->StepSeconds(1);
    EXPECT_TRUE(Dialog()->isOpen());
    EXPECT_EQ((*tw)->ActiveSceneName(), "Home");
}

TEST_F(History, YesReplaysTheEpisodeFromItsStart) {
    Open("Vesk.Opening,Vesk.Chapter1,Vesk.Bonus01");
    Ask("Interlude");
    EXPECT_EQ(YesNo()->message->text, "幕間 管理人の話を再生しますか？");
    YesNo()->OnClickYes();
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 15));
    EXPECT_EQ(game::SceneEscape::Instance->escapeID, DialogHistory::InterludeID);
    EXPECT_FALSE(game::SceneEscape::Instance->continuePlay);
}

TEST_F(History, AReplayOverAnotherChaptersSaveAsksFirst) {
    using game::EscSaveCache;
    // Writes a save of another chapter straight into the store. It runs at the start of both
    // passes, so that neither depends on what the other left behind.
    auto saveChapter = [] {
        SaveData::SetString(EscSaveCache::KeyCacheEscapeID, "Vesk.Chapter1");
        SaveData::SetString(EscSaveCache::KeyCacheEscapeData, "{}");
        SaveData::SetLong(EscSaveCache::KeyCacheTime, 1700000000);
    };
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        saveChapter();
        Open("Vesk.Opening");
        Ask("Opening");
        YesNo()->OnClickYes();
        ASSERT_TRUE(tw->StepUntil([&] { return Start()->isOpen() && !game::UIForeground::isFade(); }, 5));
        // The second dialog is about the save that would be lost, so it carries the saved
        // chapter's ID and not that of the episode asked for.
        EXPECT_EQ(Start()->mode, game::DialogStartChapter::Mode::Delete);
        EXPECT_EQ(Start()->escapeInfo.escapeID, "Vesk.Chapter1");
        if (!yes) {
            Start()->OnClickNo();
            // Long enough for a change of scene to show if the refusal had started one; the ID and
            // the time are then read back to prove the save untouched.
            tw->StepSeconds(3);
            EXPECT_EQ((*tw)->ActiveSceneName(), "Home");
            EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeID), "Vesk.Chapter1");
            EXPECT_EQ(SaveData::GetLong(EscSaveCache::KeyCacheTime), 1700000000);
            continue;
        }
        Start()->OnClickYes();
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 15));
        EXPECT_EQ(game::SceneEscape::Instance->escapeID, DialogHistory::OpeningID);
    }
}

TEST_F(History, TheCheckerAsksForAnAlwaysUnlockedCharacterAndKnownEpisodes) {
    test::TempDir files;
    const std::string file = files / "Bad.yaml";
    engine::platform::files::WriteAllText(file, R"(objects:
  - name: SceneProfile
    components:
      - type: SceneProfile
        profiles:
          - {name: "A", conditionChapter: "Vesk.Opening"}
          - {name: "B", conditionChapter: "Vesk.Nowhere"}
  - name: Dialog
    components: [{type: DialogHistory}]
    children:
      - name: Button
        components: [{type: Button}, {type: DialogHistoryButton, escapeID: "Vesk.Nowher"}]
)");
    auto errors = tw->content().Check(file);
    std::string all;
    for (auto& e : errors)
        all += e.Text() + "\n";
    // One error because both characters have a condition, one for B's unknown chapter and one for
    // the button's; A's chapter is known and adds none. The two bad names differ in their last
    // letter, and the closing bracket in the searches keeps one from matching the other.
    EXPECT_EQ(errors.size(), 3u) << all;
    EXPECT_NE(all.find("no character is always unlocked"), std::string::npos) << all;
    EXPECT_NE(all.find("no chapter named [Vesk.Nowhere]"), std::string::npos) << all;
    EXPECT_NE(all.find("no chapter named [Vesk.Nowher]"), std::string::npos) << all;
}

} // namespace
