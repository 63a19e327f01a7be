/*
 * Plays scripted conversations in a small test scene and checks what the dialog window shows, how
 * many frames or seconds each step takes, and what is left running afterwards. The scene is one
 * YAML text; the fixture loads it for each test, connects the save cache to the room and picks out
 * the dialog and two recording actions. A test executes a talk, steps frames until the panel
 * button becomes interactable, then taps or calls handlers and compares state. Timings are counted
 * in frames at 60 per second, except in the last test, which lowers the rate to 30 and measures
 * game time. The end of a talk is seen through its follow-up action, so waiting for a close needs
 * a talk whose chain leads to that action.
 */
#include <gtest/gtest.h>

#include "support/RecordAction.h"

#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/UIForeground.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkDialog.h"

using game::EscActionTalk;
using game::EscTalkDialog;

namespace {

using test::RecordAction;

// Keeps what the backlog was asked to show.
class RecordLogDialog : public game::EscBacklogWindow {
  public:
    // Both start at -1 because 0 is a real index: a click that never reached the backlog then
    // cannot pass for one that opened it at the first message.
    int talkIdx = -1, msgIdx = -1;
    void OpenHistoryLog(game::EscTalkHistory*) override {}
    void OpenActiveLog(game::EscTalkHistory*, int _talkIdx, int _msgIdx) override {
        talkIdx = _talkIdx;
        msgIdx = _msgIdx;
    }

  protected:
    const char* Kind() const override { return "backlog"; }
};

// The tests depend on positions in this text. Entries of a talk count from zero and include the
// ones without messages, so Story speaks at entries 3 and 6. Story, Reading and Skipping each hold
// four messages, which is why loops that play them out tap four times. Bezel and Board are
// authored opaque, so the 0.3 and 0.8 seen later come from the dialog, while the Auto mark is
// authored at 0.5 and keeps that as its full strength. Dark has no follow-up, so its close cannot
// be awaited through Post.
const char* kRoom = R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - name: Room
      rect: {stretch: true}
      components:
        - {type: EscSystem, id: room, escapeID: "talk", talkDialog: "#dialog", menuButton: "#menu",
           itemRoot: "Stage/Room/Items", talkLog: "#log", logDialog: "#logDialog", panelUI: "Stage/Room/UI"}
      children:
        - name: UI
          rect: {stretch: true, offsetMin: [0, 40]}
        - name: Menu
          components: [{type: Image}, {type: Button, id: menu}]
        - name: Items
        - name: Log
          components: [{type: EscTalkLog, id: log}, {type: RecordLogDialog, id: logDialog}]
        - name: Still
          active: false
        - name: Aoi
          components: [{type: EscCharacter, id: aoi, charaName: "アオイ", charaIcon: ["#aoiFace0", "#aoiFace1"]}]
          children:
            - {name: Face0, active: false, components: [{type: Image, id: aoiFace0, sprite: Images/TestRoom/memo.svg}]}
            - {name: Face1, active: false, components: [{type: Image, id: aoiFace1, sprite: Images/TestRoom/coin.svg}]}
        - name: Ren
          components: [{type: EscCharacter, id: ren, charaName: "レン"}]
        - name: Pre
          components: [{type: RecordAction, id: pre, watch: "Stage/TalkDialog/Panel"}]
        - name: Post
          components: [{type: RecordAction, id: post, watch: "Stage/TalkDialog/Panel"}]
        - name: Story
          components:
            - type: EscActionTalk
              preAction: "#pre"
              postAction: "#post"
              talks:
                - {mode: PlayBGM, fileName: "98-Acoustic", time: 0}
                - {mode: Still, still: "Stage/Room/Still", display: true}
                - {mode: PlaySE, fileName: "Ka"}
                - {mode: Talk, chara: "#aoi", face: Happy2, messages: ["一つ目", "二つ目", "三つ目"]}
                - {mode: Still, still: "Stage/Room/Still", display: false}
                - {mode: StopBGM, time: 0}
                - {mode: Talk, chara: "#ren", messages: ["最後"]}
        - name: Reading
          components:
            - type: EscActionTalk
              postAction: "#post"
              talks:
                - {mode: Talk, chara: "#aoi", messages: ["あ", "0123456789", "012345678901234567890123456789", "終"]}
        - name: Skipping
          components:
            - type: EscActionTalk
              postAction: "#post"
              talks:
                - {mode: Talk, chara: "#aoi", messages: ["一", "二"]}
                - {mode: TalkEnd}
                - {mode: Talk, chara: "#ren", messages: ["三", "四"]}
        - name: Chained
          components:
            - {type: EscActionTalk, id: first, postAction: "#second", talks: [{chara: "#aoi", messages: ["前"]}]}
            - {type: EscActionTalk, id: second, postAction: "#post", talks: [{chara: "#ren", messages: ["後"]}]}
        - name: Broken
          components:
            - type: EscActionTalk
              postAction: "#post"
              talks:
                - {mode: Wait, time: 0}
                - {mode: Still}
                - {mode: Talk}
                - {mode: Talk, chara: "#ren", face: Shame5, messages: ["残り"]}
        - name: Dark
          components:
            - type: EscActionTalk
              talks:
                - {mode: Fade, display: true, time: 0.5, color: [1, 0, 0, 1]}
                - {mode: Wait, time: 1.0}
                - {mode: Talk, chara: "#aoi", messages: ["暗い"]}
                - {mode: Fade, display: false, time: 0.2}
                - {mode: Talk, chara: "#aoi", messages: ["明るい"]}
        - name: Silent
          components:
            - type: EscActionTalk
              postAction: "#post"
              talks: [{mode: Wait, time: 0.2}]
    - name: TalkDialog
      rect: {stretch: true}
      components:
        - {type: EscTalkDialog, id: dialog, panel: "Stage/TalkDialog/Panel", bezel: "#bezel", board: "#board",
           talker: "#talker", icon: "#icon", text: "#text", button: "#panelButton",
           skipCancel: "Stage/TalkDialog/SkipCancel", buttonHide: "#hide", buttonAuto: "#auto",
           buttonSkip: "#skip", buttonLog: "#logButton", objCharas: "Stage/TalkDialog/Charas",
           hideGuide: "Stage/TalkDialog/HideGuide", autoOn: "Stage/TalkDialog/Panel/Auto/On"}
      children:
        - name: Charas
          rect: {stretch: true, offsetMin: [10, 0]}
        - name: Bezel
          rect: {stretch: true}
          components:
            - {type: Image, id: bezel, color: [0, 0, 0, 1]}
            - {type: Button, onClick: [{target: "#dialog", method: OnClickBezel}]}
        - name: Panel
          rect: {stretch: true}
          children:
            - name: Board
              rect: {anchorMin: [0, 0], anchorMax: [1, 0], sizeDelta: [0, 300], anchoredPosition: [0, 150]}
              components:
                - {type: Image, id: board, color: [0.1, 0.1, 0.2, 1]}
                - {type: Button, id: panelButton, onClick: [{target: "#dialog", method: OnClickPanel}]}
              children:
                - {name: Talker, components: [{type: Text, id: talker}]}
                - {name: Icon, components: [{type: Image, id: icon, raycastTarget: false}]}
                - {name: Text, components: [{type: Text, id: text}]}
            - name: Hide
              rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-100, -100], sizeDelta: [100, 100]}
              components: [{type: Image}, {type: Button, id: hide, onClick: [{target: "#dialog", method: OnClickHide}]}]
            - name: Auto
              rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-250, -100], sizeDelta: [100, 100]}
              components: [{type: Image}, {type: Button, id: auto, onClick: [{target: "#dialog", method: OnClickAuto}]}]
              children:
                - {name: Label, components: [{type: Text, text: "オート"}]}
                - {name: On, active: false, components: [{type: Image, color: [1, 1, 1, 0.5], raycastTarget: false}]}
            - name: Skip
              rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-400, -100], sizeDelta: [100, 100]}
              components: [{type: Image}, {type: Button, id: skip, onClick: [{target: "#dialog", method: OnClickSkip}]}]
            - name: LogButton
              rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-550, -100], sizeDelta: [100, 100]}
              components: [{type: Image}, {type: Button, id: logButton, onClick: [{target: "#dialog", method: OnClickLog}]}]
        - {name: HideGuide, active: false, components: [{type: Text, text: "タップで戻る"}]}
        - name: SkipCancel
          active: false
          rect: {anchorMin: [0, 1], anchorMax: [0, 1], anchoredPosition: [100, -100], sizeDelta: [100, 100]}
          components: [{type: NullImage}, {type: Button, onClick: [{target: "#dialog", method: OnClickSkipCancel}]}]
- name: Cache
  components: [{type: EscSaveCache}]
- name: Overlay
  components: [{type: Canvas}, {type: UIForeground, image: "#fadeImage"}]
  children:
    - {name: Image, rect: {stretch: true}, components: [{type: Image, id: fadeImage, color: [0, 0, 0, 0]}]}
)";

class TalkDialog : public ::testing::Test {
  protected:
    // A fatal assertion here keeps the test body from running, so tests may use the room, cache
    // and dialog without checking them again.
    void SetUp() override {
        // The scene names the two recording types as components, so they are registered through
        // the callback that is handed over together with the scene text.
        world = std::make_unique<test::SaveWorld>(kRoom, [](test::TestWorld& _tw) {
            _tw.content().Registry().Register<RecordAction>();
            _tw.content().Registry().Register<RecordLogDialog>();
        });
        auto* room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE((*world)->Errors().empty()) << (*world)->Errors().front().message;
        cache = game::EscSaveCache::instance.get();
        // The id is the same as the room's escapeID in the scene.
        cache->Initialize("talk", room);
        dialog = (*world)->Get<EscTalkDialog>("Stage/TalkDialog");
        pre = (*world)->Get<RecordAction>("Stage/Room/Pre");
        post = (*world)->Get<RecordAction>("Stage/Room/Post");
    }
    // Suits objects with a single talk. Chained carries two on one object, so its test fetches
    // them by position instead.
    EscActionTalk* Talk(const std::string& _name) {
        return (*world)->Get<EscActionTalk>("Stage/Room/" + _name);
    }
    engine::World& W() { return world->tw().world(); }
    uint64_t Frame() { return W().GetTime().frameCount; }
    // The panel button's interactable flag stands for "the text is fully up". It drops within the
    // tap that starts a change, so waiting on it straight after a tap cannot return for the old
    // message. False does not mean that taps are lost: one made during a change is kept.
    bool Ready() { return dialog->button->interactable; }
    bool Shows(const char* _path) { return (*world)->Find(_path)->ActiveSelf(); }
    bool PanelShown() { return dialog->panel->ActiveSelf(); }
    const std::string& Shown() { return dialog->text->text; }
    template <class F> int FramesUntil(F&& _f) { return world->tw().FramesUntil(_f, 3000); }
    // A fatal assertion needs a function returning void, and it leaves only this helper: after a
    // failed tap the calling test goes on.
    void Tap(const std::string& _part) { ASSERT_TRUE((*world)->Tap("Stage/TalkDialog/" + _part)) << _part; }
    void TapPanel() { Tap("Panel/Board"); }
    void WaitReady() {
        FramesUntil([&] { return Ready(); });
    }
    // Returns on the first recorded run of the follow-up. The record is not cleared between talks,
    // so in a test that plays two of them this waits for the first close only; the second has to
    // be awaited by the number of runs.
    void WaitClosed() {
        FramesUntil([&] { return !post->frames.empty(); });
    }
    // The object must carry a graphic such as an Image or a Text, as the component is used without
    // a null check.
    float Alpha(const char* _path) {
        return (*world)->Find(_path)->GetComponent<engine::ui::Graphic>()->color.a;
    }

    // The world holds the scene that the raw pointers below point into, so they are good only as
    // long as it lives.
    std::unique_ptr<test::SaveWorld> world;
    game::EscSaveCache* cache = nullptr;
    EscTalkDialog* dialog = nullptr;
    RecordAction *pre = nullptr, *post = nullptr;
};

} // namespace

// Follows Execute in two phases: what changes at once (the first action runs, the room's buttons
// hide, the backdrop appears) and what waits for the entries ahead of the first message.
TEST_F(TalkDialog, OpeningRunsTheEntriesBeforeTheFirstMessageThenFadesTheWindowIn) {
    auto* story = Talk("Story");
    uint64_t opened = Frame();
    story->Execute();
    ASSERT_EQ(pre->frames.size(), 1u);
    EXPECT_FALSE(pre->watchedShown);
    ASSERT_EQ(cache->listAction.size(), 1u);
    EXPECT_EQ(cache->listAction[0].get(), story);
    EXPECT_FALSE(Shows("Stage/Room/Menu")) << "the room's buttons hide";
    EXPECT_FALSE(Shows("Stage/Room/Items"));
    EXPECT_TRUE(Shows("Stage/TalkDialog/Bezel"));
    EXPECT_FALSE(PanelShown());
    // The figures' area reaches below a raised interface by as much as it is raised.
    auto charas = (*world)->Find("Stage/TalkDialog/Charas")->Rect()->offsetMin();
    EXPECT_FLOAT_EQ(charas.x, 10);
    // The room's UI is raised by 40 and Charas is authored at 0, giving 0 - 40 = -40; the authored
    // left inset of 10 stays.
    EXPECT_FLOAT_EQ(charas.y, -40);

    // Nothing shows before the entries up to the first message have run, one per frame end.
    int seen = FramesUntil([&] { return PanelShown(); });
    EXPECT_TRUE(Shows("Stage/Room/Still"));
    EXPECT_EQ(cache->escapeBGM, "98-Acoustic");
    EXPECT_EQ(Shown(), "一つ目");
    EXPECT_EQ(dialog->talker->text, "アオイ");
    // Happy2 selects the second of the character's two icons, the one with the coin picture.
    EXPECT_EQ(dialog->icon->sprite, "Images/TestRoom/coin.svg");
    EXPECT_TRUE(dialog->icon->Object()->ActiveSelf());
    EXPECT_EQ(dialog->talkIdx, 3);
    EXPECT_TRUE(dialog->isTalk);
    // Six frames are the opening delay of 0.1 s at 60 fps and three are the entries before the
    // first message; the upper bound allows one frame more.
    EXPECT_GE(seen, 6 + 3);
    EXPECT_LE(seen, 6 + 4);

    std::vector<float> bezel;
    // Each value is taken before its step, so the first is the state in which the panel appeared
    // and the last one is still short of the end. The final strength is read after the loop.
    while (!Ready()) {
        bezel.push_back(dialog->bezel->color.a);
        W().Step();
    }
    ASSERT_EQ(bezel.size(), 11u) << "eleven steps of fade";
    EXPECT_FLOAT_EQ(bezel.front(), 0);
    EXPECT_FLOAT_EQ(dialog->bezel->color.a, 0.3f);
    EXPECT_FLOAT_EQ(dialog->board->color.a, 0.8f);
    EXPECT_FLOAT_EQ(dialog->board->color.b, 0.2f) << "fades keep the colour";
    // The tolerance is a little over one frame (1/60 s is about 0.017), which ties textTime to the
    // moment the text became ready and not to the moment its fade began.
    EXPECT_NEAR(dialog->textTime, W().GetTime().realtimeSinceStartup, 0.02);
    EXPECT_GT(Frame() - opened, 0u);
}

// What the window holds beyond its named parts (the mode buttons' labels, the Auto mark) fades in and out
// with it at its own authored strength; the room's buttons are left as they were.
TEST_F(TalkDialog, EverythingInTheWindowFadesWithItAndNothingOfTheRoom) {
    const char* label = "Stage/TalkDialog/Panel/Auto/Label";
    const char* mark = "Stage/TalkDialog/Panel/Auto/On";
    // Turns the board's alpha into the share of the fade that is done, from 0 to 1. With the board
    // at 0.4 the share is 0.5, so the label should stand at 0.5 and the mark, authored at 0.5, at
    // 0.25.
    auto strength = [&] { return dialog->board->color.a / 0.8f; };
    Talk("Story")->Execute();
    FramesUntil([&] { return PanelShown(); });
    int steps = 0;
    while (!Ready()) {
        EXPECT_NEAR(Alpha(label), strength(), 1e-5);
        // The mark is inactive here, since Auto is off, yet its alpha has to follow; otherwise it
        // would have the wrong strength when Auto turns it on.
        EXPECT_NEAR(Alpha(mark), 0.5f * strength(), 1e-5);
        W().Step();
        ++steps;
    }
    EXPECT_EQ(steps, 11);
    EXPECT_FLOAT_EQ(Alpha(label), 1);
    EXPECT_FLOAT_EQ(Alpha(mark), 0.5f);

    for (int i = 0; i < 4; ++i) {
        TapPanel();
        // The fourth tap ends the talk and the button does not become ready again, so the end of
        // the talk has to stop the wait as well.
        FramesUntil([&] { return Ready() || !dialog->isTalk; });
    }
    ASSERT_FALSE(dialog->isTalk);
    while (PanelShown()) {
        EXPECT_NEAR(Alpha(label), strength(), 1e-5);
        W().Step();
    }
    EXPECT_FLOAT_EQ(Alpha(label), 0);
    WaitClosed();
    EXPECT_TRUE(Shows("Stage/Room/Menu"));
    EXPECT_FLOAT_EQ(Alpha("Stage/Room/Menu"), 1);
}

// Plays Story from start to close by taps alone and checks text, speaker, picture and music at
// each stop, then the order of events at the end.
TEST_F(TalkDialog, TapsAdvanceMessagesThroughEntriesToTheCloseAndItsFollowUp) {
    auto* story = Talk("Story");
    story->Execute();
    WaitReady();
    TapPanel();
    EXPECT_FALSE(Ready());
    EXPECT_EQ(Shown(), "一つ目") << "the old text fades out first";
    int change = FramesUntil([&] { return Ready(); });
    // A change is eleven steps of fading out and eleven of fading in, 22 frames, with one frame of
    // slack either way.
    EXPECT_GE(change, 21);
    EXPECT_LE(change, 23);
    EXPECT_EQ(Shown(), "二つ目");

    // A tap during the change is kept, one and not a queue, and acted on once the text is up.
    TapPanel();
    world->tw().Step(3);
    TapPanel();
    TapPanel();
    WaitReady();
    EXPECT_EQ(Shown(), "三つ目");
    EXPECT_EQ(dialog->msgIdx, 2);
    EXPECT_TRUE(Shows("Stage/Room/Still"));

    // The kept tap is the third advance: it runs the entries up to the next message before its text
    // fades in.
    W().Step();
    EXPECT_FALSE(Ready());
    WaitReady();
    EXPECT_EQ(Shown(), "最後");
    EXPECT_EQ(dialog->talker->text, "レン");
    EXPECT_FALSE(dialog->icon->Object()->ActiveSelf()) << "a character without icons shows none";
    EXPECT_FALSE(Shows("Stage/Room/Still"));
    EXPECT_EQ(cache->escapeBGM, "");
    // Entries 4 and 5 ran on the way here: they hid the picture and cleared the music, which the
    // expectations above confirm.
    EXPECT_EQ(dialog->talkIdx, 6);

    TapPanel();
    // The talk counts as over once its last text has gone, while the window is still closing. That
    // gap is what lets the next lines see the follow-up not yet run and the talk still in the
    // running list.
    FramesUntil([&] { return !dialog->isTalk; });
    EXPECT_EQ(Shown(), "") << "no new text fades in at the end";
    EXPECT_TRUE(post->frames.empty());
    EXPECT_FALSE(cache->listAction.empty());
    WaitClosed();
    EXPECT_FALSE(post->watchedShown);
    EXPECT_EQ(post->runningActions, 1u) << "the follow-up runs before the talk leaves the running list";
    EXPECT_TRUE(cache->listAction.empty());
    EXPECT_FALSE(Shows("Stage/TalkDialog/Bezel"));
    EXPECT_TRUE(Shows("Stage/Room/Menu"));
    EXPECT_TRUE(Shows("Stage/Room/Items"));
}

// The first talk's follow-up is itself a talk in the same dialog. By the time the dialog has taken
// up the second, the list must hold that one alone: the first has left, and the list is not empty
// in between.
TEST_F(TalkDialog, AChainedTalkIsRunningBeforeTheFirstLeaves) {
    auto* first = (*world)->Find("Stage/Room/Chained")->GetComponents<EscActionTalk>()[0];
    auto* second = (*world)->Find("Stage/Room/Chained")->GetComponents<EscActionTalk>()[1];
    first->Execute();
    WaitReady();
    TapPanel();
    FramesUntil([&] { return dialog->talk.get() == second; });
    ASSERT_EQ(cache->listAction.size(), 1u);
    EXPECT_EQ(cache->listAction[0].get(), second);
    WaitReady();
    EXPECT_EQ(Shown(), "後");
    TapPanel();
    WaitClosed();
    EXPECT_TRUE(cache->listAction.empty());
}

TEST_F(TalkDialog, AutoAdvancesByTheLengthOfTheText) {
    Talk("Reading")->Execute();
    WaitReady();
    Tap("Panel/Auto");
    EXPECT_TRUE(dialog->isAuto());
    EXPECT_TRUE(Shows("Stage/TalkDialog/Panel/Auto/On")) << "Auto shows it is on";
    EXPECT_FALSE(Ready()) << "choosing Auto advances at once";
    EXPECT_FALSE(dialog->buttonHide->interactable);
    EXPECT_FALSE(dialog->buttonSkip->interactable);
    EXPECT_TRUE(dialog->buttonAuto->interactable);
    struct Case {
        const char* text;
        // Seconds times 60: 1.4 s gives 84 frames and 2.7 s gives 162. Ten characters would come
        // to only 0.9 s, so the first case tests the lower limit and the second the rate per
        // character.
        int frames;
    };
    // Ten characters stay the least time, 1.4 s; thirty stay 30 × 0.09 = 2.7 s.
    for (Case c : {Case{"0123456789", 84}, Case{"012345678901234567890123456789", 162}}) {
        WaitReady();
        EXPECT_EQ(Shown(), c.text);
        // Counts from the text being ready to the button dropping again, so the fades on either
        // side are not part of the reading time.
        int shown = FramesUntil([&] { return !Ready(); });
        EXPECT_GE(shown, c.frames - 1) << c.text;
        EXPECT_LE(shown, c.frames + 1) << c.text;
    }
    // The cancel area is shown only in Skip mode, but its handler ends Auto as well.
    WaitReady();
    EXPECT_FALSE(Shows("Stage/TalkDialog/SkipCancel"));
    dialog->OnClickSkipCancel();
    EXPECT_EQ(dialog->mode, EscTalkDialog::Mode::Normal);
    EXPECT_FALSE(Shows("Stage/TalkDialog/Panel/Auto/On"));
    // One character would stay 1.4 s in Auto mode, so three seconds are enough to show that the
    // timed advance really stopped.
    world->tw().StepSeconds(3);
    EXPECT_EQ(Shown(), "終") << "Normal mode waits for a tap";
}

TEST_F(TalkDialog, AutoDoesNotAdvanceAMessageWhoseTimeRanOutWhileItWaitedOnTheOneBefore) {
    Talk("Reading")->Execute();
    WaitReady();
    TapPanel();
    WaitReady();
    TapPanel();
    WaitReady();
    ASSERT_EQ(Shown(), "012345678901234567890123456789");
    // Auto chosen on the long text waits out its 2.7 s; the short text after it is up for less.
    Tap("Panel/Auto");
    WaitReady();
    EXPECT_EQ(Shown(), "終");
    world->tw().StepSeconds(4);
    EXPECT_TRUE(Ready()) << "not advanced by itself";
    EXPECT_TRUE(post->frames.empty());
    // In Auto mode a tap on the panel advances and leaves the mode on, unlike in Skip mode, where
    // the same tap returns to Normal.
    TapPanel();
    WaitClosed();
    EXPECT_TRUE(dialog->isAuto()) << "Auto mode outlives the talk";
    // The next talk is read in Auto mode from its first message.
    Talk("Skipping")->Execute();
    WaitReady();
    EXPECT_EQ(Shown(), "一");
    // A single character gets the least time, 1.4 s or 84 frames, and the bounds allow one frame
    // either way.
    int shown = FramesUntil([&] { return !Ready(); });
    EXPECT_GE(shown, 83);
    EXPECT_LE(shown, 85);
    WaitReady();
    EXPECT_EQ(Shown(), "二");
}

TEST_F(TalkDialog, SkipRunsFastTheEndMarkerLeavesItAndAPanelTapReturnsToNormal) {
    Talk("Skipping")->Execute();
    WaitReady();
    Tap("Panel/Skip");
    EXPECT_TRUE(dialog->isSkip());
    EXPECT_TRUE(Shows("Stage/TalkDialog/SkipCancel"));
    // 一 → 二 → the end marker → 三: then Normal mode again.
    int frames = FramesUntil([&] { return Shown() == "三"; });
    // At the usual 22 frames per change, 三 would appear only after a full change and another
    // fade-out, about 33 frames. Twelve can be met only if skipping shortens the changes.
    EXPECT_LE(frames, 12);
    EXPECT_EQ(dialog->mode, EscTalkDialog::Mode::Normal);
    EXPECT_FALSE(Shows("Stage/TalkDialog/SkipCancel"));
    EXPECT_FALSE(dialog->buttonHide->interactable) << "the mode buttons wait for the next mode change";
    WaitReady();
    world->tw().Step(30);
    EXPECT_EQ(Shown(), "三") << "Normal mode waits for a tap";

    // The end marker has restored the mode but not the mode buttons, so this also checks that Skip
    // can be chosen again from that state.
    Tap("Panel/Skip");
    EXPECT_TRUE(dialog->isSkip());
    WaitReady();
    TapPanel();
    EXPECT_EQ(dialog->mode, EscTalkDialog::Mode::Normal) << "in Skip mode the panel tap stops skipping";
    EXPECT_TRUE(dialog->buttonHide->interactable);
}

TEST_F(TalkDialog, HideFadesTheWindowAwayAndATapOnTheBackdropBringsItBack) {
    Talk("Skipping")->Execute();
    WaitReady();
    TapPanel();
    // Called directly to test the handler itself: it must refuse while a message changes, whatever
    // state its button is in.
    dialog->OnClickHide();
    EXPECT_FALSE(dialog->isHide()) << "no hiding while the message changes";
    WaitReady();
    double shownAt = dialog->textTime;
    Tap("Panel/Hide");
    EXPECT_TRUE(dialog->isHide());
    FramesUntil([&] { return !PanelShown(); });
    EXPECT_FLOAT_EQ(dialog->bezel->color.a, 0);
    // The backdrop fades to nothing but stays active, because it is what receives the tap that
    // brings the window back.
    EXPECT_TRUE(Shows("Stage/TalkDialog/Bezel"));
    EXPECT_TRUE(Shows("Stage/TalkDialog/HideGuide")) << "the put-away window says how it comes back";
    EXPECT_FALSE(Ready());
    Tap("Bezel");
    EXPECT_EQ(dialog->mode, EscTalkDialog::Mode::Normal);
    EXPECT_FALSE(Shows("Stage/TalkDialog/HideGuide"));
    EXPECT_TRUE(PanelShown());
    int back = FramesUntil([&] { return Ready(); });
    EXPECT_GE(back, 9);
    EXPECT_LE(back, 11);
    EXPECT_FLOAT_EQ(dialog->bezel->color.a, 0.3f);
    // Hiding and returning must not restart the message's reading time, so the stamp is compared
    // exactly with the one taken before.
    EXPECT_EQ(dialog->textTime, shownAt);
    EXPECT_EQ(Shown(), "二");
}

TEST_F(TalkDialog, TheLogButtonOpensTheBacklogAtTheMessageOnScreen) {
    auto* log = (*world)->Get<RecordLogDialog>("Stage/Room/Log");
    Talk("Story")->Execute();
    WaitReady();
    TapPanel();
    WaitReady();
    Tap("Panel/LogButton");
    EXPECT_EQ(log->talkIdx, 3);
    EXPECT_EQ(log->msgIdx, 1);
}

// Two frames into a change the old text is still fading out, so the backlog has to open at the
// message being left. The third round shows it best: the next message belongs to entry 6, but
// entry 3, message 2 is still on screen.
TEST_F(TalkDialog, TheLogButtonDuringAMessageChangeOpensAtTheMessageStillOnScreen) {
    auto* log = (*world)->Get<RecordLogDialog>("Stage/Room/Log");
    Talk("Story")->Execute();
    WaitReady();
    for (int advance = 0; advance < 3; ++advance) {
        TapPanel();
        world->tw().Step(2);
        dialog->OnClickLog();
        EXPECT_EQ(log->talkIdx, 3) << advance;
        EXPECT_EQ(log->msgIdx, advance) << advance;
        WaitReady();
    }
    EXPECT_EQ(Shown(), "最後");
    dialog->OnClickLog();
    EXPECT_EQ(log->talkIdx, 6);
    EXPECT_EQ(log->msgIdx, 0);
}

// Executes a second talk in the gap between the end of the first one's text and its follow-up. The
// second must neither replace the closing talk nor be dropped, and neither follow-up may run
// twice.
TEST_F(TalkDialog, ATalkOpenedWhileAnotherClosesWaitsForItAndEachEndsOnce) {
    Talk("Skipping")->Execute();
    WaitReady();
    for (int i = 0; i < 4; ++i) {
        TapPanel();
        FramesUntil([&] { return Ready() || !dialog->isTalk; });
    }
    ASSERT_FALSE(dialog->isTalk);
    Talk("Reading")->Execute(); // while the first one closes
    WaitClosed();
    EXPECT_EQ(post->frames.size(), 1u);
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "あ") << "the second talk plays after the first has closed";
    ASSERT_EQ(cache->listAction.size(), 1u);
    EXPECT_EQ(cache->listAction[0].get(), Talk("Reading"));
    for (int i = 0; i < 4; ++i) {
        TapPanel();
        FramesUntil([&] { return Ready() || !dialog->isTalk; });
    }
    // The follow-up has already run once, so only the count of two shows that the second talk has
    // closed.
    FramesUntil([&] { return post->frames.size() == 2; });
    // Forty more frames give a repeated follow-up time to show itself before the count is checked
    // again.
    world->tw().Step(40);
    EXPECT_EQ(post->frames.size(), 2u) << "each follow-up runs once";
    EXPECT_TRUE(cache->listAction.empty());
}

// The numbers in the messages are entry positions counted from zero. The talk entry with neither
// character nor messages is reported for both, yet it still opens the window with empty text and
// takes one tap to leave.
TEST_F(TalkDialog, BrokenEntriesAreReportedAndPassedOver) {
    Talk("Broken")->Execute();
    WaitReady();
    EXPECT_TRUE(world->tw().HasLine("still entry has no picture [Stage/Room/Broken #1]"));
    EXPECT_TRUE(world->tw().HasLine("talk entry has no character [Stage/Room/Broken #2]"));
    EXPECT_TRUE(world->tw().HasLine("talk entry has no messages [Stage/Room/Broken #2]"));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(dialog->talker->text, "");
    TapPanel();
    WaitReady();
    EXPECT_EQ(Shown(), "残り");
    EXPECT_FALSE(dialog->icon->Object()->ActiveSelf()) << "a face beyond the icons hides the icon";
    TapPanel();
    WaitClosed();
    EXPECT_TRUE(cache->listAction.empty());
}

// A talk with nothing to say still has to end properly: its follow-up runs, the room's buttons
// return and the running list empties.
TEST_F(TalkDialog, AScriptWithoutMessagesClosesWithoutShowingTheWindow) {
    Talk("Silent")->Execute();
    WaitClosed();
    EXPECT_TRUE(world->tw().HasLine("talk has no message to show [Stage/Room/Silent]"));
    EXPECT_FALSE(dialog->isTalk);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Shows("Stage/TalkDialog/Bezel"));
    EXPECT_TRUE(Shows("Stage/Room/Menu"));
    EXPECT_TRUE(cache->listAction.empty());
    world->tw().Step(30);
    EXPECT_FALSE(PanelShown());
}

TEST_F(TalkDialog, ATalkCutShortLeavesTheRunningList) {
    Talk("Story")->Execute();
    WaitReady();
    dialog->Object()->SetActive(false);
    EXPECT_TRUE(cache->listAction.empty());
    // Opened while its dialog is hidden, a talk is passed by and its follow-up runs.
    Talk("Story")->Execute();
    EXPECT_TRUE(world->tw().HasLine("talk dialog is hidden, talk passed by [Stage/Room/Story]"));
    // One run in total covers two rules. The talk that was cut short did not run its follow-up,
    // and the one passed by ran it within Execute, as no frame is stepped in between.
    EXPECT_EQ(post->frames.size(), 1u);
    EXPECT_TRUE(cache->listAction.empty());
}

TEST_F(TalkDialog, FadesStartWithoutWaitingAndWaitsHoldTheScript) {
    using game::UIForeground;
    Talk("Dark")->Execute();
    // 0.1 s of delay, then the fade starts and the wait holds the first message back for a second.
    world->tw().Step(7);
    auto* fg = UIForeground::Instance();
    ASSERT_NE(fg, nullptr);
    EXPECT_EQ(fg->type, UIForeground::Type::Fadeout);
    EXPECT_FLOAT_EQ(fg->fadeTime, 0.5f);
    EXPECT_FLOAT_EQ(fg->color.r, 1);
    EXPECT_FALSE(PanelShown());
    int held = FramesUntil([&] { return PanelShown(); });
    // The wait of 1.0 s is 60 frames, give or take two. Had the fade of 0.5 s held the script too,
    // the count would be near 90.
    EXPECT_GE(held, 58);
    EXPECT_LE(held, 62);
    WaitReady();
    EXPECT_EQ(Shown(), "暗い");
    dialog->OnClickPanel(); // the red overlay takes taps while it covers the screen
    WaitReady();
    EXPECT_EQ(fg->type, UIForeground::Type::Fadein);
    EXPECT_EQ(Shown(), "明るい");
}

// The window's fades are written as frames at 60 fps and take that long in game time on a slower
// machine; a tap on the window while one runs is not lost.
TEST_F(TalkDialog, FadesKeepTheirTimeAt30FpsAndATapDuringOneIsKept) {
    W().SetTargetFrameRate(30);
    const double frame = 1.0 / 30;
    auto now = [&] { return W().GetTime().time; };
    Talk("Story")->Execute();
    FramesUntil([&] { return PanelShown(); });
    double t0 = now();
    WaitReady();
    // Eleven sixtieths are 0.183 s, or 5.5 frames at this rate, so the end is seen up to a frame
    // late. One step per drawn frame would take 0.367 s and fail.
    EXPECT_NEAR(now() - t0, 11 / 60.0, frame + 1e-6) << "eleven steps a sixtieth apart";
    EXPECT_FLOAT_EQ(dialog->board->color.a, 0.8f);

    t0 = now();
    TapPanel();
    WaitReady();
    // The change is made of two fades, so the tolerance is two frames.
    EXPECT_NEAR(now() - t0, 22 / 60.0, 2 * frame + 1e-6) << "the text out and the next one in";
    EXPECT_EQ(Shown(), "二つ目");

    TapPanel();
    // The first tap starts the change and this one falls within it, so it is kept and carries the
    // talk on to 最後.
    TapPanel();
    WaitReady();
    EXPECT_EQ(Shown(), "三つ目");
    W().Step();
    EXPECT_FALSE(Ready()) << "the tap made during the change goes on once the text is up";
    WaitReady();
    EXPECT_EQ(Shown(), "最後");
    W().Step(); // nothing more was kept
    EXPECT_TRUE(Ready());

    TapPanel();
    FramesUntil([&] { return !dialog->isTalk; });
    t0 = now();
    WaitClosed();
    // From the end of the talk the window takes eleven steps to fade out, and half a second more
    // passes before the follow-up runs, about 0.683 s together.
    EXPECT_NEAR(now() - t0, 11 / 60.0 + 0.5, 2 * frame + 1e-6);
}
