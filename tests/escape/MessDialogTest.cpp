#include <gtest/gtest.h>

#include <algorithm>

#include "support/RecordAction.h"

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/core/Keys.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscMessDialog.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionMess.h"

using game::EscActionMess;
using game::EscMessDialog;

namespace {

using test::RecordAction;

const char* kRoom = R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - name: Room
      rect: {stretch: true}
      components:
        - {type: EscSystem, id: room, escapeID: "mess", messDialog: "#dialog"}
        - {type: EscToggle, isOn: true}
      children:
        - name: Pre
          components: [{type: RecordAction, id: pre, watch: "Stage/MessDialog/Panel"}]
        - name: Post
          components: [{type: RecordAction, id: post, watch: "Stage/MessDialog/Panel"}]
        - name: Three
          components:
            - {type: EscActionMess, preAction: "#pre", postAction: "#post", messages: ["一つ目", "二つ目", "三つ目"]}
        - name: Auto
          components:
            - {type: EscActionMess, postAction: "#post", autoPlay: true, messageDelay: 0.2,
               messages: ["あいうえお", "01234567890123456789"]}
        - name: Empty
          components: [{type: EscActionMess, postAction: "#post"}]
    - name: MessDialog
      rect: {stretch: true}
      components:
        - {type: EscMessDialog, id: dialog, panel: "Stage/MessDialog/Panel", bezel: "#bezel", board: "#board",
           text: "#text", button: "#button", more: "Stage/MessDialog/Panel/More"}
      children:
        - name: Bezel
          rect: {stretch: true}
          components:
            - {type: Image, id: bezel, color: [0, 0, 0, 0.6]}
            - type: Button
              id: button
              onClick: [{target: "#dialog", method: OnClick}]
        - name: Panel
          rect: {stretch: true}
          children:
            - name: Board
              rect: {anchorMin: [0, 0], anchorMax: [1, 0], sizeDelta: [0, 300], anchoredPosition: [0, 150]}
              components: [{type: Image, id: board, color: [0.1, 0.1, 0.2, 0.8], raycastTarget: false}]
            - name: Text
              rect: {stretch: true}
              components: [{type: Text, id: text}]
            - {name: More, active: false, components: [{type: Text, text: "▼"}]}
- name: Cache
  components: [{type: EscSaveCache}]
)";

class MessDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>(
            kRoom, [](test::TestWorld& _tw) { _tw.content().Registry().Register<RecordAction>(); });
        auto* room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        cache = game::EscSaveCache::instance.get();
        cache->Initialize("mess", room);
        dialog = (*world)->Get<EscMessDialog>("Stage/MessDialog");
        pre = (*world)->Get<RecordAction>("Stage/Room/Pre");
        post = (*world)->Get<RecordAction>("Stage/Room/Post");
    }
    EscActionMess* Mess(const std::string& _name) {
        return (*world)->Get<EscActionMess>("Stage/Room/" + _name);
    }
    engine::World& W() { return world->tw().world(); }
    uint64_t Frame() { return W().GetTime().frameCount; }
    bool Ready() { return dialog->button->interactable; }
    bool PanelShown() { return dialog->panel->ActiveSelf(); }
    float TextAlpha() { return dialog->text->color.a; }
    const std::string& Shown() { return dialog->text->text; }
    template <class F> int FramesUntil(F&& _f) { return world->tw().FramesUntil(_f, 2000); }
    void Tap() { ASSERT_TRUE((*world)->Tap("Stage/MessDialog/Bezel")); }

    std::unique_ptr<test::SaveWorld> world;
    game::EscSaveCache* cache = nullptr;
    EscMessDialog* dialog = nullptr;
    RecordAction *pre = nullptr, *post = nullptr;
};

} // namespace

TEST_F(MessDialog, TextsArePagedByTapsWithTenFrameFades) {
    auto* mess = Mess("Three");
    uint64_t opened = Frame();
    mess->Execute();
    // The follow-up of opening runs before anything is shown.
    ASSERT_EQ(pre->frames.size(), 1u);
    EXPECT_FALSE(pre->watchedShown);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Shown(), "一つ目");
    EXPECT_EQ(TextAlpha(), 0);
    EXPECT_FALSE(Ready());
    EXPECT_EQ(cache->listAction.size(), 1u);

    // 0.1 s of delay (6 frames), one frame at 0, ten frames of fade.
    std::vector<float> alphas;
    while (!Ready()) {
        W().Step();
        alphas.push_back(TextAlpha());
    }
    EXPECT_EQ(Frame() - opened, 6u + 1 + 10);
    EXPECT_FLOAT_EQ(alphas.back(), 1);
    EXPECT_FLOAT_EQ(dialog->bezel->color.a, 0.6f);
    EXPECT_FLOAT_EQ(dialog->board->color.a, 0.8f);
    EXPECT_FLOAT_EQ(dialog->board->color.b, 0.2f) << "fades keep the colour";

    Tap();
    EXPECT_FALSE(Ready());
    EXPECT_EQ(Shown(), "一つ目") << "the old text fades out first";
    int change = FramesUntil([&] { return Ready(); });
    EXPECT_EQ(change, 1 + 10 + 1 + 10);
    EXPECT_EQ(Shown(), "二つ目");

    // A tap during a fade is kept, one and not a queue, and acted on the frame after the fade ends.
    Tap();
    world->tw().Step(3);
    Tap();
    Tap();
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "三つ目");
    EXPECT_EQ(dialog->index, 2);

    W().Step();
    EXPECT_FALSE(Ready()) << "the kept tap closes the dialog after the last text";
    EXPECT_EQ(dialog->index, 3);
    world->tw().Step(10);
    EXPECT_FLOAT_EQ(dialog->board->color.a, 0);
    EXPECT_TRUE(PanelShown());
    // Half a second after the fade-out has ended, the dialog hides and the follow-up runs.
    world->tw().Step(30);
    EXPECT_TRUE(post->frames.empty());
    W().Step();
    ASSERT_EQ(post->frames.size(), 1u);
    EXPECT_FALSE(post->watchedShown);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(cache->listAction.empty());
}

TEST_F(MessDialog, AutomaticTextsStayByTheirLengthAndIgnoreTaps) {
    Mess("Auto")->Execute();
    FramesUntil([&] { return Ready(); });
    Tap();
    EXPECT_TRUE(Ready()) << "taps are ignored in automatic mode";
    // Five characters: the minimum 0.8 s; twenty: 2.0 s (a frame's rounding allowed).
    int first = FramesUntil([&] { return !Ready(); }) + 1;
    EXPECT_GE(first, 48);
    EXPECT_LE(first, 49);
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "01234567890123456789");
    // Twenty characters stay for 2.0 s, or 120 frames. At that rate five would get 0.5 s, so the
    // minimum of 0.8 s, 48 frames, applies to the first text.
    int second = FramesUntil([&] { return !Ready(); });
    EXPECT_GE(second, 120);
    EXPECT_LE(second, 121);
    FramesUntil([&] { return !post->frames.empty(); });
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(dialog->iteAuto.IsRunning());
}

TEST_F(MessDialog, AnAutomaticTextWhoseTimeRanOutDuringAPauseStillAdvances) {
    Mess("Auto")->Execute();
    FramesUntil([&] { return Ready(); });
    W().Step();
    W().SetPaused(true);
    // Five seconds of pause outlast the 0.8 s the first text has. Afterwards it must leave within
    // 7 frames instead of being timed again from the start.
    W().StepSeconds(5);
    W().SetPaused(false);
    EXPECT_LE(FramesUntil([&] { return !Ready(); }), 7);
    // The text gave way to the second one; the dialog did not close.
    EXPECT_TRUE(PanelShown());
}

TEST_F(MessDialog, AnAutomaticSaveWaitsUntilTheDialogHasClosed) {
    Mess("Three")->Execute();
    FramesUntil([&] { return Ready(); });
    game::EscSaveCache::AutoSave();
    world->tw().Step(5);
    EXPECT_TRUE(cache->saveFlag);
    EXPECT_FALSE(game::SaveData::ExistKey(game::EscSaveCache::KeyCacheEscapeID));
    // Two taps page to the second and third text and the last one closes the dialog, so the wait
    // has to accept either a ready text or a hidden panel.
    for (int i = 0; i < 3; ++i) {
        Tap();
        FramesUntil([&] { return Ready() || !PanelShown(); });
    }
    FramesUntil([&] { return !PanelShown(); });
    EXPECT_TRUE(cache->saveFlag) << "the report ends in the frame the dialog hides";
    // The save is written one frame after the report has ended.
    W().Step();
    EXPECT_FALSE(cache->saveFlag);
    EXPECT_TRUE(game::SaveData::ExistKey(game::EscSaveCache::KeyCacheEscapeID));
}

TEST_F(MessDialog, MessagesThatCannotBeShownLeaveNoRunningReport) {
    // No texts: a warning, and the chain goes on.
    Mess("Empty")->Execute();
    EXPECT_TRUE(world->tw().HasLine("EscActionMess has no messages [Stage/Room/Empty]"));
    // With no texts the follow-up runs inside Execute, without a frame passing.
    EXPECT_EQ(post->frames.size(), 1u);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(cache->listAction.empty());

    // Opened while its dialog is hidden: passed by with a warning, its follow-up run, nothing running.
    dialog->Object()->SetActive(false);
    Mess("Three")->Execute();
    EXPECT_TRUE(world->tw().HasLine("message dialog is hidden, message passed by [Stage/Room/Three]"));
    EXPECT_EQ(post->frames.size(), 2u);
    EXPECT_TRUE(cache->listAction.empty());
    dialog->Object()->SetActive(true);

    // The dialog's object going away mid-message ends the report too.
    Mess("Three")->Execute();
    // Three frames are still within the six-frame opening delay, so the message is cut off before
    // its fade has begun.
    world->tw().Step(3);
    dialog->Object()->SetActive(false);
    // Checked without a step in between: deactivating the object ends the report at once.
    EXPECT_TRUE(cache->listAction.empty());
    dialog->Object()->SetActive(true);
    // Showing the object again does not resume the message that was cut off.
    EXPECT_FALSE(PanelShown());
}

TEST_F(MessDialog, AMessageOpenedOverAnotherWaitsForItAndNeitherFollowUpIsLost) {
    Mess("Three")->Execute();
    world->tw().Step(3);
    // The first message is still opening, so this one is queued and counts as running from now on.
    Mess("Auto")->Execute();
    EXPECT_EQ(Shown(), "一つ目") << "the first message stays";
    game::EscSaveCache::AutoSave();
    // Three taps page through the first message and close it; the queued one then opens and pages
    // by itself.
    for (int i = 0; i < 3; ++i) {
        FramesUntil([&] { return Ready(); });
        Tap();
    }
    FramesUntil([&] { return post->frames.size() == 1; });
    EXPECT_EQ(Shown(), "あいうえお") << "the second one opens once the first has closed";
    // Counted while the first follow-up ran: the first message is off the list and the queued one
    // is still on it, so the pending save stays held.
    EXPECT_EQ(post->runningActions, 1u) << "the waiting message counted as running: no save in between";
    EXPECT_TRUE(cache->saveFlag);
    FramesUntil([&] { return post->frames.size() == 2; });
    EXPECT_EQ(post->frames.size(), 2u);
    world->tw().Step();
    EXPECT_TRUE(cache->listAction.empty());
    EXPECT_FALSE(cache->saveFlag);
}

// The fades are written as ten frames at 60 fps and take that long in game time at any frame rate; a
// slow machine skips steps instead of stretching them.
TEST_F(MessDialog, FadesTakeTheirTimeNotTheirFramesAtAnyFrameRate) {
    for (int fps : {60, 30, 24}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        W().SetTargetFrameRate(fps);
        const double frame = 1.0 / fps;
        auto since = [&](double _t0) { return W().GetTime().time - _t0; };
        double t0 = W().GetTime().time;
        Mess("Three")->Execute();
        FramesUntil([&] { return Ready(); });
        // 0.1 s of delay, then eleven alphas a sixtieth apart with a frame after the last; each wait
        // ends on a frame, so a slow machine may take up to a frame longer for each (counted in frames,
        // 24 fps would take two and a half times as long).
        EXPECT_NEAR(since(t0), 0.1 + 11 / 60.0, 2 * frame + 1e-6);
        EXPECT_FLOAT_EQ(TextAlpha(), 1);
        t0 = W().GetTime().time;
        Tap();
        FramesUntil([&] { return Ready(); });
        EXPECT_NEAR(since(t0), 22 / 60.0, 3 * frame + 1e-6);
        EXPECT_EQ(Shown(), "二つ目");
        Tap();
        FramesUntil([&] { return Ready(); });
        t0 = W().GetTime().time;
        Tap();
        FramesUntil([&] { return !PanelShown(); });
        EXPECT_NEAR(since(t0), 11 / 60.0 + 0.5, 3 * frame + 1e-6);
        EXPECT_TRUE(cache->listAction.empty());
    }
}

TEST_F(MessDialog, ATapDuringAFadeIsNeitherLostNorCarriedPastTheDialog) {
    W().SetTargetFrameRate(30);
    Mess("Three")->Execute();
    // During the opening's delay and its fade the window is not yet seen: a tap then (meant for the
    // room, say a quick second tap on what opened it) is taken but never spent on the first text.
    W().Step();
    Tap();
    world->tw().Step(3);
    Tap();
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(dialog->button->HasKeptTap());
    FramesUntil([&] { return Ready(); });
    world->tw().Step(5);
    EXPECT_TRUE(Ready()) << "the first text waits for a tap of its own";
    EXPECT_EQ(Shown(), "一つ目");
    Tap();
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "二つ目");
    EXPECT_EQ(dialog->index, 1);

    // A key bound to the window is kept the same way.
    dialog->button->keys = {"Return"};
    Tap();
    W().Step();
    engine::ui::QueueKey(W(), int(engine::KeyFromName("Return")));
    W().Step();
    EXPECT_TRUE(dialog->button->HasKeptTap());
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "三つ目");
    W().Step();
    EXPECT_EQ(dialog->index, 3) << "the kept key closes the dialog after the last text";
    FramesUntil([&] { return !PanelShown(); });
    Mess("Three")->Execute();
    FramesUntil([&] { return Ready(); });
    Tap();
    FramesUntil([&] { return Ready(); });
    ASSERT_EQ(Shown(), "二つ目");

    // A tap during the closing fade goes with the dialog: the next opening starts with nothing kept.
    Tap();
    FramesUntil([&] { return Ready(); });
    Tap();
    W().Step();
    Tap();
    FramesUntil([&] { return !PanelShown(); });
    EXPECT_FALSE(dialog->button->HasKeptTap());
    Mess("Three")->Execute();
    FramesUntil([&] { return Ready(); });
    world->tw().Step(10);
    EXPECT_TRUE(Ready());
    EXPECT_EQ(Shown(), "一つ目");
}

// The mark that another page follows: seen only while a text stands whole and is not the last.
TEST_F(MessDialog, AMoreMarkShowsOnlyWhileAnotherTextFollows) {
    auto marked = [&] { return dialog->more->ActiveSelf(); };
    Mess("Three")->Execute();
    std::vector<bool> duringOpening;
    while (!Ready()) {
        duringOpening.push_back(marked());
        W().Step();
    }
    EXPECT_EQ(std::count(duringOpening.begin(), duringOpening.end(), true), 0);
    EXPECT_TRUE(marked()) << "first of three";
    Tap();
    EXPECT_FALSE(marked()) << "gone as the text fades";
    FramesUntil([&] { return Ready(); });
    EXPECT_TRUE(marked()) << "second of three";
    Tap();
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "三つ目");
    EXPECT_FALSE(marked()) << "none on the last text";
    Tap();
    FramesUntil([&] { return !PanelShown(); });
    EXPECT_FALSE(marked());

    // Automatic texts turn by themselves: no mark asks for a tap.
    Mess("Auto")->Execute();
    FramesUntil([&] { return Ready(); });
    EXPECT_EQ(Shown(), "あいうえお");
    EXPECT_FALSE(marked());
}
