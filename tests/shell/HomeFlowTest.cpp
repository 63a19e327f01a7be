/*
 * Drives the game in simulated time from its title scene, by taps, keys and direct calls on the
 * home and title scenes, and checks the way to a chapter and back. A fixture builds a fresh world
 * per test and waits for the title. Tests then usually mark the opening as cleared, tap through to
 * home, write a save record if they need one, and step frames until a dialog or scene has settled.
 * Results are read from the dialogs, the stored keys and the log lines. Stored state has to be in
 * place before the scene or dialog that reads it opens, and log lines pile up until cleared, which
 * decides the order of many steps.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Keys.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"
#include "shell/SceneHome.h"
#include "shell/SceneTitle.h"
#include "support/TestWorld.h"
#include "ui/DialogMessage.h"

using game::DialogStartChapter;
using game::EscSaveCache;
using game::SaveData;
using game::SceneEscape;
using game::SceneHome;
using Mode = game::DialogStartChapter::Mode;

namespace {

// The shipped game from its first scene, over a data directory of its own.
class Game : public ::testing::Test {
  protected:
    // The data directory is set before the world is built, so that what the world stores lands in
    // the test's own directory. A failed assertion here makes gtest skip the test body, while
    // TearDown still runs.
    void SetUp() override {
        engine::platform::SetDataDirectory(dir.path());
        // A static call: what it resets is not part of the world, so a new world alone would not
        // clear it. TearDown calls it again for the tests that follow.
        SceneEscape::ResetFailures();
        tw = std::make_unique<test::TestWorld>();
        tw->LoadScene("Initialize");
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Title"); }, 20));
        ASSERT_TRUE(tw->Errors().empty()) << tw->Errors().front().Text();
    }
    // Undoes SetUp in reverse: the world goes first, while its store and directory still stand,
    // then the store is closed, and only then is the directory setting dropped.
    void TearDown() override {
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        engine::platform::SetDataDirectory({});
        SceneEscape::ResetFailures();
    }
    // The scene is shown and no change is under way.
    bool Settled(const std::string& _scene) {
        // The name alone is not enough: a scene can already be the active one while the change or
        // the fade into it is still running.
        return (*tw)->ActiveSceneName() == _scene && !game::SceneSequence::sceneChanging() &&
               !game::UIForeground::isFade();
    }
    // Taps the title and waits until home is idle (or another scene took over).
    void ToHome() {
        // Needs ClearOpening first. With the opening not cleared, the same tap leads on to the
        // escape scene and the wait for a settled home runs out.
        ASSERT_TRUE(tw->Tap("/SceneTitle/Canvas/TouchScreen"));
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 10)) << Dump();
    }
    std::string Dump() {
        std::string out;
        for (auto& l : tw->Lines())
            out += l + "\n";
        return out;
    }
    // Stores a list of cleared chapters holding just the opening; several ids would be separated
    // by commas. It writes only the stored value, so a test that changes the list once home is up
    // also has to call LoadClearData.
    void ClearOpening() { SaveData::SetString("ClearEscapes", SceneHome::OpeningID); }
    // Writes the record key by key, without playing a room. The data is an empty object, enough
    // for the questions home asks. A test passes its own time when it later checks that the time
    // was left alone.
    void SaveRecordOf(const std::string& _id, int64_t _time = 1700000000) {
        SaveData::SetString(EscSaveCache::KeyCacheEscapeID, _id);
        SaveData::SetString(EscSaveCache::KeyCacheEscapeData, "{}");
        SaveData::SetLong(EscSaveCache::KeyCacheTime, _time);
    }
    // Returns a reference into the live catalogue, so assigning to its fields changes what the
    // game reads from then on. An unknown id throws, which fails the test at once.
    game::EscapeInfo& Entry(const std::string& _id) {
        for (auto& c : game::GameData::Instance()->chapters)
            if (c.escapeID == _id) return c;
        throw std::runtime_error("no chapter " + _id);
    }
    // Looked up on each call because a scene change replaces the instance; a pointer kept from
    // before the change must not be used after it.
    SceneHome* Home() { return SceneHome::Instance.get(); }
    // An effect of that name is playing now.
    bool Playing(const std::string& _se) {
        // Looks through the children of the sounds object for a source whose clip has that name
        // and is still running. Children without a source or a clip are passed over. The object
        // itself must exist, as the result of Find is used unchecked.
        for (auto* copy : tw->Find("/System/Sounds/Instance")->Children()) {
            auto* source = copy->GetComponent<engine::audio::AudioSource>();
            if (source && source->Clip() && source->Clip()->name == _se && source->IsPlaying()) return true;
        }
        return false;
    }
    DialogStartChapter* Start() { return Home()->dialogStart.get(); }
    game::DialogMessageOK* Ok() { return game::GeneralRoot::systemDialogOk(); }
    // The dialog counts as open while the fade over it is still running, so both are asked. Frame
    // counts taken with this therefore include the fade back in.
    bool StartOpen() { return Start()->isOpen() && !game::UIForeground::isFade(); }

    // Declared before the world, so it is destroyed after it: members go in reverse order.
    test::TempDir dir;
    std::unique_ptr<test::TestWorld> tw;
};

// With nothing cleared, the tap on the title leads through home straight into the opening; ending
// it as cleared then brings the player to the home screen proper.
TEST_F(Game, FirstStartPlaysTheOpeningAndComesHomeToItsScreen) {
    ASSERT_TRUE(tw->Tap("/SceneTitle/Canvas/TouchScreen"));
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 15));
    // Must be checked before the escape ends: the same line is expected further down, once home is
    // really shown.
    EXPECT_FALSE(tw->HasLine("play bgm :M_BGM0 :01-Home")) << "home stays dark on the first start";
    EXPECT_EQ(SceneEscape::Instance->escapeID, SceneHome::OpeningID);
    // 0 asks for the chapter from its beginning; resuming a save passes 1, as the restart test
    // shows.
    EXPECT_EQ(game::SceneMain::integer(), 0);
    // Both read during the fade to them and built from that.
    EXPECT_TRUE((*tw)->GetContent().TakenAhead("Scenes/Escape.yaml"));
    EXPECT_TRUE((*tw)->GetContent().TakenAhead(Entry(SceneHome::OpeningID).resoucePath));
    SceneEscape::EndEscape(true, true);
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 10));
    EXPECT_TRUE(game::PlayerData::IsClearEscape(SceneHome::OpeningID));
    EXPECT_TRUE(tw->HasLine("play bgm :M_BGM0 :01-Home"));
}

// Two ways to fail share one outcome: a catalogue entry whose room path leads nowhere, and an id
// that is not in the catalogue at all. Both return to home with a notice naming the id.
TEST_F(Game, ARoomThatCannotLoadEndsAtHomeWithTheNoticeAndTheSaveUntouched) {
    ClearOpening();
    ToHome();
    SaveRecordOf("Vesk.Chapter1", 1700000123);
    Entry("Vesk.Chapter1").resoucePath = "Rooms/Nowhere.yaml";
    for (std::string id : {"Vesk.Chapter1", "No.Such.Chapter"}) {
        Home()->StartEscapeFromHome(id, false);
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home") && Ok()->isOpen(); }, 15)) << id << Dump();
        EXPECT_TRUE(tw->HasLine("Can't load prefab. [" + id + "]"));
        EXPECT_NE(Ok()->message->text.find("[" + id + "]"), std::string::npos) << Ok()->message->text;
        // The record belongs to Vesk.Chapter1 in both rounds, so the failed start of the other id
        // must not replace it either. The time differs from the helper's default, so a record
        // written anew would show.
        EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeID), "Vesk.Chapter1");
        EXPECT_EQ(SaveData::GetLong(EscSaveCache::KeyCacheTime), 1700000123);
        Ok()->OnClickOK();
        // Lets the notice close; left open, it could satisfy the next round's wait before that
        // round has failed.
        tw->StepSeconds(0.5);
    }
}

// The opening stays uncleared here, so coming back home would normally start it again, fail again
// and go round in a circle.
TEST_F(Game, AnOpeningThatCannotLoadIsNotStartedAgainInThatRun) {
    Entry(SceneHome::OpeningID).resoucePath = "Rooms/Nowhere.yaml";
    ASSERT_TRUE(tw->Tap("/SceneTitle/Canvas/TouchScreen"));
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home") && Ok()->isOpen(); }, 20));
    // Time enough for home to try again: the count below must still be exactly one.
    tw->StepSeconds(10);
    EXPECT_EQ(tw->CountLines("Can't load prefab. [Vesk.Opening]"), 1u);
    EXPECT_EQ((*tw)->ActiveSceneName(), "Home");
}

// Walks the chain of questions that selecting a chapter with a save opens. Selecting uses the mode
// Restart2, while the continue button uses Restart; the message index tells which text is shown: 1
// to resume, 2 to delete, 0 to start.
TEST_F(Game, ChoosingTheChapterInProgressAsksToResumeThenToDeleteThenToStart) {
    ClearOpening();
    ToHome();
    SaveRecordOf("Vesk.Chapter1");
    Home()->ConfirmSelectEscape("Vesk.Chapter1");
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    EXPECT_EQ(Start()->mode, Mode::Restart2);
    EXPECT_EQ(Start()->msgList->currentIndex(), 1);
    // In one font: the digits and the colon full-width, like the kanji between them.
    const std::string& saved = Start()->restartSaveTime->text;
    // A search that may match only at position 0 is a test for the prefix.
    EXPECT_EQ(saved.rfind("セーブ時間：２０", 0), 0u) << saved;
    // The bytes of full-width characters in UTF-8 all lie above the ASCII range, so this finds
    // only real half-width digits, colons and spaces, never a part of a wider character.
    EXPECT_EQ(saved.find_first_of("0123456789: "), std::string::npos) << saved;

    // The delete question follows through black: 0.3 s out, and only 0.3 s back in.
    Start()->OnClickNo();
    // At 60 frames a second, 0.3 s is 18 frames, so out and back makes 36. A longer fade back in
    // would raise the count.
    EXPECT_EQ(tw->FramesUntil([&] { return StartOpen() && Start()->mode == Mode::Delete; }, 120), 36);
    EXPECT_EQ(Start()->msgList->currentIndex(), 2);

    // Yes does not remove the record yet; it only leads on to the start question. Declining that
    // one leaves the record in place, as the last check shows.
    Start()->OnClickYes();
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen() && Start()->mode == Mode::Start; }, 2));
    EXPECT_EQ(Start()->msgList->currentIndex(), 0);
    Start()->OnClickNo();
    ASSERT_TRUE(tw->StepUntil([&] { return !Start()->isOpen() && !game::UIForeground::isFade(); }, 2));
    // Longer than the three seconds between a yes and the change of scene, so a start set off by
    // mistake would have shown by now.
    tw->StepSeconds(4);
    EXPECT_EQ((*tw)->ActiveSceneName(), "Home") << "declining ends the flow";
    EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeID), "Vesk.Chapter1") << "nothing deleted";
}

// Declining the start question fades back in on the chapter list, not on the question's black
// backdrop (which would then vanish at once); the backdrop still takes the taps until it is gone.
TEST_F(Game, DecliningTheStartQuestionFadesBackInOnTheChapterList) {
    ClearOpening();
    ToHome();
    // The chapter list is opened first so that something lies beneath the question;
    // ConfirmSelectEscape called alone would show the question over the bare home screen.
    ASSERT_TRUE(tw->Tap("/SceneHome/Canvas/Panel/Select"));
    tw->StepSeconds(0.3);
    Home()->ConfirmSelectEscape("Vesk.Chapter1");
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen() && Start()->mode == Mode::Start; }, 2));
    Start()->OnClickNo();
    tw->StepSeconds(0.45); // out to black, and halfway back in
    ASSERT_TRUE(game::UIForeground::isFade());
    // The same tap succeeds at the end of the test, so its failure here comes from the fade and
    // not from a wrong path.
    EXPECT_FALSE(tw->Tap("/SceneHome/Canvas/DialogChapter/Panel/Close")) << "taps wait for the fade";
    for (auto* g : tw->Find("/SceneHome/Canvas/DialogStart")->GetComponentsInChildren<engine::ui::Graphic>())
        EXPECT_EQ(g->DrawColor().a, 0) << g->Object()->Name() << " covers the list while it fades in";
    ASSERT_TRUE(tw->StepUntil([&] { return !Start()->isOpen() && !game::UIForeground::isFade(); }, 2));
    // The backdrop goes a frame after the question has closed, and until then it still takes the
    // taps.
    tw->Step(2);
    EXPECT_TRUE(Home()->dialogChapter->isOpen());
    EXPECT_TRUE(tw->Tap("/SceneHome/Canvas/DialogChapter/Panel/Close"));
}

// Such a chapter cannot be resumed, so the resume question is left out and the delete question
// comes first, with the raw id standing in for the missing title.
TEST_F(Game, ASaveOfAChapterTheCatalogueLostIsNamedAndCanBeDeleted) {
    ClearOpening();
    ToHome();
    SaveRecordOf("Removed.Chapter");
    Home()->ConfirmSelectEscape("Vesk.Chapter1");
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    EXPECT_EQ(Start()->mode, Mode::Delete);
    EXPECT_EQ(Start()->title->text, "Removed.Chapter");
    EXPECT_EQ(Start()->deleteSaveTime->text.rfind("セーブ時間：", 0), 0u);
    Start()->OnClickYes();
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen() && Start()->mode == Mode::Start; }, 2));
    // After the yes, the title is that of the chapter the player chose, no longer that of the lost
    // record.
    EXPECT_EQ(Start()->title->text, "第一章\n時計職人の工房");
}

// Continued, such a record would fail at every start: the delete question is asked instead, and the
// record is kept aside as it goes.
TEST_F(Game, ContinuingARecordOfAChapterTheCatalogueLostOffersToDeleteIt) {
    ClearOpening();
    ToHome();
    SaveRecordOf("Removed.Chapter");
    Home()->OnClickContinue();
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    EXPECT_EQ(Start()->mode, Mode::Delete);
    EXPECT_EQ(Start()->title->text, "Removed.Chapter");
    EXPECT_TRUE(tw->HasLine("the escape in progress is of a chapter the catalogue lacks. [Removed.Chapter]"));
    Start()->OnClickYes();
    // Continue named no other chapter to play, so after the yes no start question follows, and
    // here the record is deleted straight away.
    ASSERT_TRUE(tw->StepUntil([&] { return !Start()->isOpen() && !game::UIForeground::isFade(); }, 3));
    tw->StepSeconds(4);
    EXPECT_EQ((*tw)->ActiveSceneName(), "Home");
    EXPECT_FALSE(SaveData::ExistKey(EscSaveCache::KeyCacheEscapeID));
    // The copy is looked for under the test's own directory; only the presence of its folder is
    // checked, not its contents.
    EXPECT_TRUE(std::filesystem::exists(dir / SaveData::UnreadableDirectory)) << "deleted without a copy";
    EXPECT_FALSE(tw->HasLine("Can't load prefab"));
}

TEST_F(Game, FromTheAnswerToTheEscapeSceneThereAreThreeSeconds) {
    ClearOpening();
    ToHome();
    Home()->ConfirmSelectEscape("Vesk.Chapter1");
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    Start()->OnClickYes();
    // Checked before any frame is stepped: the loading display and the stop of the music belong to
    // the click itself, not to the wait after it.
    EXPECT_TRUE(Home()->loading->ActiveSelf());
    EXPECT_TRUE(tw->HasLine("stop bgm :M_BGM0"));
    int frames = tw->FramesUntil([&] { return tw->HasLine("ChangeScene: end:Home next:Escape"); }, 400);
    // 180 frames at 60 a second are the three seconds; the 400 above is only the limit of the
    // wait.
    EXPECT_EQ(frames, 180);
    // The chapter id travels to the next scene as the message, and the integer tells whether to
    // resume.
    EXPECT_EQ(game::SceneMain::message(), "Vesk.Chapter1");
    EXPECT_EQ(game::SceneMain::integer(), 0);
}

// The same record is continued twice, without and with the restart mark. The question is the same
// in both rounds; only the integer handed to the escape scene differs, 1 to resume and 0 to begin
// anew.
TEST_F(Game, ResumingAfterARestartMarkStartsTheChapterFromTheBeginning) {
    ClearOpening();
    ToHome();
    for (bool restartInit : {false, true}) {
        // Written again in each round, so that the second does not depend on what playing the
        // first left in the record.
        SaveRecordOf("Vesk.Chapter1");
        SaveData::SetBool(EscSaveCache::KeyCacheForceInit, restartInit);
        // Without this, the next:Escape line of the first round would end the second round's wait
        // at once.
        tw->ClearLines();
        Home()->OnClickContinue();
        ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
        EXPECT_EQ(Start()->mode, Mode::Restart);
        Start()->OnClickYes();
        ASSERT_TRUE(tw->StepUntil([&] { return tw->HasLine("next:Escape"); }, 5));
        EXPECT_EQ(game::SceneMain::integer(), restartInit ? 0 : 1);
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 10));
        SceneEscape::EndEscape(false, false);
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 15));
    }
}

// A missing chapter is named by its title with the line break taken out, so 第一章 and 時計職人の工房 run
// together; an id the catalogue lacks is shown as it is. An unmet save flag has no text for the
// player, so only the first sentence remains.
TEST_F(Game, LockedChaptersExplainWhatTheyWaitFor) {
    ClearOpening();
    ToHome();
    struct Case {
        std::vector<std::string> play, saveData;
        std::string message;
    } cases[] = {
        {{"Vesk.Opening", "Vesk.Chapter1"},
         {},
         "この章はまだプレイできません。\n\nプレイ条件:\n第一章時計職人の工房をクリア"},
        {{"Gone.Chapter"}, {}, "この章はまだプレイできません。\n\nプレイ条件:\nGone.Chapterをクリア"},
        {{}, {"StoryFlagNeverSet"}, "この章はまだプレイできません。"},
    };
    for (auto& c : cases) {
        // Both lists are replaced in each round, so no condition carries over from the case
        // before. In the first case the opening is already cleared, which is why the message names
        // only the workshop.
        Entry("Vesk.Bonus01").playConditions = c.play;
        Entry("Vesk.Bonus01").saveDataConditions = c.saveData;
        Home()->ConfirmSelectEscape("Vesk.Bonus01");
        tw->StepSeconds(0.3);
        ASSERT_TRUE(Ok()->isOpen());
        EXPECT_EQ(Ok()->message->text, c.message);
        EXPECT_FALSE(Start()->isOpen());
        Ok()->OnClickOK();
        tw->StepSeconds(0.3);
    }
}

// The dialogs are held by their common base so that one loop can serve both. The pointers stay
// good because the scene does not change during the test.
TEST_F(Game, HomeButtonsOpenTheirDialogs) {
    ClearOpening();
    ToHome();
    struct Case {
        const char* button;
        game::DialogBase* dialog;
    } cases[] = {
        {"/SceneHome/Canvas/Panel/Select", Home()->dialogChapter.get()},
        {"/SceneHome/Canvas/Panel/Option", Home()->dialogOption.get()},
    };
    for (auto& c : cases) {
        ASSERT_NE(c.dialog, nullptr) << c.button;
        ASSERT_TRUE(tw->Tap(c.button)) << c.button;
        tw->StepSeconds(0.3);
        EXPECT_TRUE(c.dialog->isOpen()) << c.button;
        c.dialog->Close();
        tw->StepSeconds(0.3);
        EXPECT_FALSE(c.dialog->isOpen()) << c.button;
    }
    EXPECT_FALSE(Start()->isOpen());
}

// With nothing saved, continue is shown disabled and a tap on it opens nothing; home with a save
// offers to resume it.
TEST_F(Game, ContinueIsDisabledUntilThereIsSomethingToContinue) {
    ClearOpening();
    ToHome();
    auto* button = Home()->buttonContinue.get();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->targetGraphic->tint, button->disabledColor) << "it looks disabled";
    // The result of the tap is left unchecked: what counts is that no dialog opens after it.
    tw->Tap("/SceneHome/Canvas/Panel/Continue");
    tw->StepSeconds(0.3);
    EXPECT_FALSE(Home()->dialogChapter->isOpen());
    EXPECT_FALSE(Start()->isOpen());

    SaveRecordOf("Vesk.Chapter1");
    // Home is loaded again so that it meets the record as it starts up; the button was set up when
    // there was none.
    ASSERT_TRUE(game::SceneSequence::ChangeSceneForce("Home"));
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 10)) << Dump();
    // The reloaded scene has a new button, so the pointer from before the change is replaced.
    button = Home()->buttonContinue.get();
    EXPECT_TRUE(button->interactable);
    ASSERT_TRUE(tw->Tap("/SceneHome/Canvas/Panel/Continue"));
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    EXPECT_EQ(Start()->mode, Mode::Restart);
}

// Plays just far enough for the room to save itself, then ends it as cleared. The record must be
// gone, and home must pass straight on to the bonus chapter instead of stopping.
TEST_F(Game, AClearedChapterLeavesNoSaveAndItsBonusPlaysOnTheWayHome) {
    ClearOpening();
    ToHome();
    Home()->StartEscapeFromHome("Vesk.Chapter1", false);
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 10));
    ASSERT_TRUE(tw->StepUntil([&] { return tw->HasLine("talk open"); }, 3));
    // The first look round is skipped, the letter it shows is put away; then a turn to the next wall saves
    // the room.
    tw->StepSeconds(0.5);
    ASSERT_TRUE(tw->Tap("/SceneEscape/Canvas/Root/Room/TalkDialog/Panel/Modes/Skip"));
    ASSERT_TRUE(tw->StepUntil([&] { return tw->HasLine("talk end"); }, 10));
    tw->StepSeconds(1);
    ASSERT_TRUE(tw->Tap("/SceneEscape/Canvas/Root/Room/ItemDialog/Panel/Close"));
    tw->StepSeconds(1);
    ASSERT_TRUE(tw->Tap("/SceneEscape/Canvas/Root/Room/UI/RightButton"));
    // One frame is enough for the turn to write the record.
    tw->Step();
    EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeID), "Vesk.Chapter1");
    EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheBGM), "04-Workshop");

    SceneEscape::EndEscape(true, true);
    // No frame has been stepped since EndEscape, so the record has to be gone by the time that
    // call returns, before home could offer to continue it.
    for (const char* key :
         {EscSaveCache::KeyCacheEscapeID, EscSaveCache::KeyCacheEscapeData, EscSaveCache::KeyCacheTime,
          EscSaveCache::KeyCacheActiveView, EscSaveCache::KeyCacheBGM, EscSaveCache::KeyCacheForceInit})
        EXPECT_FALSE(SaveData::ExistKey(key)) << key;
    EXPECT_TRUE(game::PlayerData::IsClearEscape("Vesk.Chapter1"));
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Escape"); }, 15));
    EXPECT_EQ(SceneEscape::Instance->escapeID, "Vesk.Bonus01");
    EXPECT_TRUE(tw->HasLine("LatestID[Vesk.Chapter1] Bonus[Vesk.Bonus01]"));
}

// Runs from the title to the chapter list and back by keys alone.
TEST_F(Game, KeysStartTheTitleTurnTheChapterPagesAndCloseTheTopmostDialog) {
    ClearOpening();
    // The first step lets the queued key be taken; the 0.4 s after it let a dialog finish opening
    // or closing, so the next key reaches the right one.
    auto key = [&](engine::Key _k) {
        engine::ui::QueueKey(tw->world(), _k);
        tw->Step();
        tw->StepSeconds(0.4);
    };
    key(engine::KeyReturn);
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Home"); }, 10));
    auto* chapters = Home()->dialogChapter.get();
    key(engine::KeySpace);
    ASSERT_TRUE(chapters->isOpen());
    // Page 0 is the cleared opening, so the list opens on page 1, the workshop.
    EXPECT_EQ(chapters->scrollRect->NowPage(), 1);
    key(engine::KeyLeft);
    tw->StepSeconds(1);
    EXPECT_EQ(chapters->scrollRect->NowPage(), 0);
    key(engine::KeyRight);
    tw->StepSeconds(1);
    EXPECT_EQ(chapters->scrollRect->NowPage(), 1);
    // Return takes the chapter on the page shown; Escape answers the start question first, then closes
    // the chapter dialog beneath it.
    key(engine::KeyReturn);
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    EXPECT_EQ(Start()->title->text, "第一章\n時計職人の工房");
    key(engine::KeyEscape);
    ASSERT_TRUE(tw->StepUntil([&] { return !Start()->isOpen() && !game::UIForeground::isFade(); }, 2));
    EXPECT_TRUE(chapters->isOpen());
    tw->Step(2); // the question's backdrop goes the frame after it closed
    key(engine::KeyEscape);
    EXPECT_FALSE(chapters->isOpen());
    EXPECT_EQ((*tw)->ActiveSceneName(), "Home");
}

TEST_F(Game, TheStartQuestionOpensInHalfTheTimeWhenTheScreenIsAlreadyBlack) {
    ClearOpening();
    ToHome();
    // Opens the question and returns the frames until it is fully shown, the fade back in
    // included.
    auto opening = [&] {
        Start()->OpenStart(Entry("Vesk.Chapter1"), nullptr);
        return tw->FramesUntil([&] { return StartOpen(); }, 120);
    };
    EXPECT_EQ(opening(), 36) << "0.3 s to black, 0.3 s back";
    // Closes the first question, and the second that follows covers its fades, so the next
    // measurement starts from a settled screen.
    Start()->OnClickNo();
    tw->StepSeconds(1);
    // A fade of length zero makes the screen black at once, leaving only the 18 frames of fading
    // in to be counted.
    game::UIForeground::Fadeout(0, engine::Color::Black());
    tw->Step();
    EXPECT_EQ(opening(), 18);
}

TEST_F(Game, ChapterSelectOpensAfterTheClearedChaptersAndHidesWhatItCannotList) {
    ClearOpening();
    ToHome();
    auto* dialog = Home()->dialogChapter.get();
    // Opens and closes the dialog once. The page values are read after it has closed, when they
    // still hold what the opening worked out.
    auto open = [&] {
        dialog->Open();
        tw->StepSeconds(0.3);
        dialog->Close();
        tw->StepSeconds(0.3);
    };
    open();
    // MaxPage is the number of pages while NowPage counts from 0: with two pages, page 1 is the
    // last, so the button to the next one is hidden.
    EXPECT_EQ(dialog->scrollRect->MaxPage(), 2) << "the bonus is not listed yet";
    EXPECT_EQ(dialog->scrollRect->NowPage(), 1);
    EXPECT_TRUE(dialog->buttonPrev->Object()->ActiveSelf());
    EXPECT_FALSE(dialog->buttonNext->Object()->ActiveSelf());

    SaveData::SetString("ClearEscapes", "Vesk.Opening,Vesk.Chapter1,Vesk.Bonus01");
    // The list of cleared chapters is already in memory, so the newly stored one has to be loaded
    // before the dialog can follow it.
    game::PlayerData::Instance()->LoadClearData();
    open();
    // The study is listed now (its show condition, the workshop, is met) and is where the list opens.
    EXPECT_EQ(dialog->scrollRect->MaxPage(), 4);
    // Three chapters are cleared, on pages 0 to 2, so the list opens on page 3, the last of four.
    EXPECT_EQ(dialog->scrollRect->NowPage(), 3) << "after the cleared ones: the next chapter";
    EXPECT_TRUE(tw->HasLine("width[1400.000000]")) << "pages measured with the one just shown";
    EXPECT_FALSE(tw->HasLine("width[933"));

    // An entry the catalogue lacks is hidden and said; with no entry left the dialog still opens.
    for (auto& item : dialog->items) {
        item->escapeID = "Gone." + item->escapeID;
        item->escapeInfo.reset();
    }
    // Limits the search for errors below to what this last opening logs.
    tw->ClearLines();
    open();
    EXPECT_TRUE(tw->HasLine("chapter not in the catalogue. [Gone.Vesk.Opening]"));
    EXPECT_FALSE(tw->HasLine("error"));
    EXPECT_FALSE(dialog->buttonPrev->Object()->ActiveSelf());
    EXPECT_FALSE(dialog->buttonNext->Object()->ActiveSelf());
}

TEST_F(Game, OfflineTheTitleAsksFirstAndRefusingLeavesItReady) {
    engine::platform::Device::SetReachable(false);
    auto* yesNo = game::GeneralRoot::systemDialogYesNo();
    // No comes first because the yes leaves the title; the second round's tap also proves that
    // refusing left the title usable.
    for (bool yes : {false, true}) {
        ASSERT_TRUE(tw->Tap("/SceneTitle/Canvas/TouchScreen"));
        tw->StepSeconds(0.3);
        ASSERT_TRUE(yesNo->isOpen());
        EXPECT_EQ(yesNo->title->text, game::SceneTitle::DisconnectConfirmTitle);
        EXPECT_EQ(yesNo->message->text, game::SceneTitle::DisconnectConfirmMsg);
        if (yes)
            yesNo->OnClickYes();
        else
            yesNo->OnClickNo();
        if (!yes) {
            EXPECT_TRUE(tw->StepUntil([&] { return Playing("Bu"); }, 0.5));
            tw->StepSeconds(0.5);
            EXPECT_TRUE(tw->Find("/SceneTitle/Canvas/TouchScreen")->ActiveSelf()) << "ready for another tap";
            EXPECT_FALSE(tw->Find("/SceneTitle/Canvas/Panel/Loading")->ActiveSelf());
            EXPECT_FALSE(game::SceneSequence::sceneChanging());
        }
    }
    // Waits for the name only, not for a settled scene: the opening is not cleared here, so home
    // goes on to the escape scene by itself.
    EXPECT_TRUE(tw->StepUntil([&] { return (*tw)->ActiveSceneName() == "Home"; }, 5));
    engine::platform::Device::SetReachable(true);
}

// Calls the handlers directly. Each has to log its own label, and none may begin a change of
// scene.
TEST_F(Game, TheTitlesLinkButtonsOnlyLog) {
    auto* title = game::SceneTitle::Instance.get();
    ASSERT_NE(title, nullptr);
    title->OnClickLink();
    title->OnClickTwitter();
    title->OnClickLINE();
    title->OnClickFB();
    title->OnClickRegister();
    title->OnClickKenri();
    for (const char* label : {"Link", "Twitter", "LINE", "FB", "Register", "Kenri"})
        EXPECT_TRUE(tw->HasLine(std::string("info: ") + label)) << label;
    EXPECT_FALSE(game::SceneSequence::sceneChanging());
}

} // namespace

// Watches the room frame by frame from the moment its views exist until its music starts.
TEST_F(Game, ANewPlayFadesInOnTheStartViewAloneAndRunsItsMoveActionAfterTheFade) {
    ClearOpening();
    ToHome();
    Home()->ConfirmSelectEscape("Vesk.Chapter1");
    ASSERT_TRUE(tw->StepUntil([&] { return StartOpen(); }, 2));
    Start()->OnClickYes();
    ASSERT_TRUE(
        tw->StepUntil([&] { return tw->Find("/SceneEscape/Canvas/Root/Room/Views") != nullptr; }, 10));
    // Home logged a play bgm line of its own on arrival, which would end the loop below before its
    // first frame.
    tw->ClearLines();
    // Until the room has settled, at most the start view is shown: every other view went live only
    // so that its components could initialise.
    int frames = 0;
    // The limit of 120 frames ends the loop if the music never starts; the upper bound at the end
    // then fails.
    while (!tw->HasLine("play bgm") && frames < 120) {
        std::string shown;
        for (auto* v : tw->Find("/SceneEscape/Canvas/Root/Room/Views")->Children())
            if (v->ActiveInHierarchy() && v->Name() != "Wall1") shown += v->Name() + " ";
        // The first look, before any frame has been stepped, is left out, as views may still be
        // live from initialising. After that, a view other than Wall1 seen during the fade fails
        // with its name and the frame.
        if (game::UIForeground::isFade() && frames > 0) {
            EXPECT_EQ(shown, "") << "frame " << frames;
        }
        tw->Step();
        ++frames;
    }
    // The start view's move action (the room's music) comes when the fade is over.
    EXPECT_GE(frames, 35);
    EXPECT_LE(frames, 40);
}
