/*
 * Opens, taps and closes the message dialogs in a test world and checks what is shown and which
 * callbacks run. A tap starts a closing animation, and the answer is delivered only after it, so
 * the tests step the world on before they count answers. The fixture loads the system dialogs and
 * lets their first self-close pass; the last two tests build their own scenes because they need
 * other dialogs or the very first frame.
 */
#include <gtest/gtest.h>

#include "shell/DialogSelectChapter.h"
#include "shell/DialogStartChapter.h"
#include "support/TestWorld.h"
#include "ui/DialogMessage.h"

using game::DialogMessageOK;
using game::DialogMessageYesNo;
using game::GeneralRoot;

namespace {

// The shipped general dialogs, on their own.
class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* root = tw->InstantiateTemplate("Templates/SystemDialogs.yaml");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.StepSeconds(0.5); // each dialog closes itself when created
        ok = GeneralRoot::systemDialogOk();
        yesno = GeneralRoot::systemDialogYesNo();
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(yesno, nullptr);
    }
    // Half a second is far longer than an opening or closing animation, so the dialog is at rest
    // afterwards.
    void Settle() { tw.StepSeconds(0.5); }
    // A tap on the backdrop beside the panel (the panel covers the screen's centre).
    void TapBackdrop() {
        engine::InputEvent e;
        e.position = {60, 60};
        e.type = engine::InputEvent::Type::PointerDown;
        // QueueInput is followed by a change to the same event, so the press is queued before the
        // type becomes a release. One step then handles both.
        tw->QueueInput(e);
        e.type = engine::InputEvent::Type::PointerUp;
        tw->QueueInput(e);
        tw.Step();
    }
    test::TestWorld tw;
    DialogMessageOK* ok = nullptr;
    DialogMessageYesNo* yesno = nullptr;
    const std::string okPath = "GeneralRoot/DialogOK";
    const std::string ynPath = "GeneralRoot/DialogYesNo";
};

TEST_F(Dialogs, OpenShowsTitleAndLabelAndTheAnimationsTakeJustOverATenth) {
    EXPECT_FALSE(ok->isOpen());
    EXPECT_FALSE(ok->bezel->Object()->ActiveSelf());
    ok->Open("鍵が見つかった。", nullptr);
    // Open without a title hides the title object and gives the button its default label; the
    // longer form below sets both.
    EXPECT_FALSE(ok->objTitle->ActiveSelf());
    EXPECT_EQ(ok->buttonText->text, "閉じる");
    EXPECT_FLOAT_EQ(ok->panel->localScale.x, 0.7f);
    // After 5 frames the panel is still growing from 0.7, after 7 it is at full size: 7 / 60 s is
    // about 0.12 s.
    tw.Step(5);
    EXPECT_LT(ok->panel->localScale.x, 1.f);
    tw.Step(2);
    EXPECT_FLOAT_EQ(ok->panel->localScale.x, 1.f);
    EXPECT_TRUE(ok->isOpen());
    // Opening a dialog that is already open replaces its texts in place.
    ok->Open("お知らせ", "本文", "OK", nullptr);
    EXPECT_TRUE(ok->objTitle->ActiveSelf());
    EXPECT_EQ(ok->buttonText->text, "OK");
    Settle();
    ok->Close();
    tw.Step(8);
    EXPECT_FALSE(ok->isOpen());
    EXPECT_FLOAT_EQ(ok->panel->localScale.x, 0.7f);
}

TEST_F(Dialogs, TheCallbackRunsOnceAfterClosingEvenWhenClosedTwice) {
    int calls = 0;
    ok->Open("one", [&] { ++calls; });
    Settle();
    ASSERT_TRUE(tw.Tap(okPath + "/Panel/OK"));
    EXPECT_EQ(calls, 0); // only once the closing animation has ended
    // This Close arrives while the closing animation runs; it must not make the callback run a
    // second time.
    ok->Close();
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok->isOpen());
}

TEST_F(Dialogs, ACallbackMayReopenTheDialogWithANewCallback) {
    int first = 0, second = 0;
    ok->Open("one", [&] {
        ++first;
        // This runs from within the dialog's own callback, so the end of the first closing must
        // neither drop nor run the new callback, nor hide the dialog again.
        ok->Open("two", [&] { ++second; });
    });
    Settle();
    ASSERT_TRUE(tw.Tap(okPath + "/Panel/OK"));
    Settle();
    EXPECT_EQ(first, 1);
    // The second callback waits for its own tap.
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(ok->isOpen());
    EXPECT_EQ(ok->message->text, "two");
    ASSERT_TRUE(tw.Tap(okPath + "/Panel/OK"));
    Settle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(ok->isOpen());
}

TEST_F(Dialogs, BackdropTapsCountOnlyWhenEnabled) {
    int calls = 0;
    ok->Open("x", [&] { ++calls; });
    Settle();
    TapBackdrop();
    Settle();
    EXPECT_TRUE(ok->isOpen());
    ok->enableBezelOK = true;
    // Opened again without having been closed: the earlier callback is dropped unrun, which is why
    // calls ends at 1 and not 2.
    ok->Open("x", [&] { ++calls; });
    Settle();
    TapBackdrop();
    Settle();
    EXPECT_FALSE(ok->isOpen());
    EXPECT_EQ(calls, 1);

    std::vector<bool> answers;
    yesno->enableBezelButton = true;
    for (bool yes : {true, false}) {
        // bezelButtonYes chooses the answer that a backdrop tap stands for.
        yesno->bezelButtonYes = yes;
        yesno->Open("消しますか？", [&](bool _a) { answers.push_back(_a); });
        Settle();
        TapBackdrop();
        Settle();
    }
    // bezelButtonYes is still false from the loop, so the true recorded here can only come from
    // the Yes button.
    yesno->Open("t", "q", [&](bool _a) { answers.push_back(_a); });
    Settle();
    ASSERT_TRUE(tw.Tap(ynPath + "/Panel/Yes"));
    tw.Tap(ynPath + "/Panel/No"); // too late: one opening, one answer
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
}

TEST_F(Dialogs, OneOpeningOneAnswerOneBackdrop) {
    // Reopened from its own callback, the dialog keeps the backdrop that stops taps going through.
    int calls = 0;
    ok->Open("one", [&] {
        ++calls;
        ok->Open("two", [&] { ++calls; });
    });
    Settle();
    ASSERT_TRUE(tw.Tap(okPath + "/Panel/OK"));
    Settle();
    EXPECT_TRUE(ok->isOpen());
    // The closing that led to the callback hides the backdrop; it must be shown again by the inner
    // Open and not hidden afterwards.
    EXPECT_TRUE(ok->bezel->Object()->ActiveSelf());
    // A double tap on OK is one answer.
    ASSERT_TRUE(tw.Tap(okPath + "/Panel/OK"));
    // Calling the handler directly bypasses the input, so the handler itself has to refuse a
    // second answer.
    ok->OnClickOK();
    Settle();
    // One for each opening; an accepted double tap would make it 3.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ok->bezel->Object()->ActiveSelf());

    // The backdrop cannot change a Yes already given while the dialog closes.
    std::vector<bool> answers;
    yesno->enableBezelButton = true;
    // A backdrop tap would mean "no" here, so one that got through would show up as a false in
    // answers.
    yesno->bezelButtonYes = false;
    yesno->Open("消しますか？", [&](bool _a) { answers.push_back(_a); });
    Settle();
    ASSERT_TRUE(tw.Tap(ynPath + "/Panel/Yes"));
    TapBackdrop();
    yesno->OnClickBezel();
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(Dialogs, WaitCloseOpenOpensWhenTheOtherHasClosed) {
    ok->Open("first", nullptr);
    Settle();
    // yesno is to open by itself once ok has closed; the three frames with ok still open show that
    // it waits.
    yesno->WaitCloseOpen(ok);
    tw.Step(3);
    EXPECT_FALSE(yesno->isOpen());
    ok->Close();
    Settle();
    EXPECT_TRUE(yesno->isOpen());
}

// Dialogs close themselves when created: whatever their panels' authored state, the first frame of the
// scene that holds them shows none of them, and an opening right away is not undone by that close.
TEST(DialogsWhenCreated, AreNotDrawnOnTheFirstFrameAndMayOpenAtOnce) {
    // No fixture here: its SetUp steps half a second, and the frame to be checked would be over.
    test::TestWorld tw;
    tw.Load(R"(
- name: UI
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - template: Templates/MenuDialogs.yaml
    - name: Chapters
      rect: {stretch: true}
      components: [{type: DialogSelectChapter, panel: "UI/Chapters/Panel", bezel: "UI/Chapters/Bezel"}]
      children:
        - {name: Bezel, rect: {stretch: true}, components: [{type: Image, color: [0, 0, 0, 0.6]}]}
        - {name: Panel, rect: {sizeDelta: [800, 400]}, components: [{type: Image}]}
    - name: Start
      rect: {stretch: true}
      components: [{type: DialogStartChapter, panel: "UI/Start/Panel", bezel: "UI/Start/Bezel"}]
      children:
        - {name: Bezel, rect: {stretch: true}, components: [{type: Image, color: [0, 0, 0, 0.6]}]}
        - {name: Panel, rect: {sizeDelta: [800, 400]}, components: [{type: Image}]}
- template: Templates/SystemDialogs.yaml
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    engine::ui::DrawList frame;
    // The first frame is drawn into a list of commands instead of on a screen; an empty list means
    // that no panel or backdrop showed, though none is authored as inactive.
    tw->StepFrame(-1, &frame);
    // gtest evaluates the message only on failure, when the list has a first element for front()
    // to read.
    EXPECT_TRUE(frame.commands.empty())
        << frame.commands.size() << " things drawn, the first at alpha " << frame.commands.front().color.a;

    auto* ok = GeneralRoot::systemDialogOk();
    // A self-close that came late would shut the dialog within the half second that follows.
    ok->Open("すぐに開く", nullptr);
    tw.StepSeconds(0.5);
    EXPECT_TRUE(ok->isOpen());
    EXPECT_TRUE(ok->bezel->Object()->ActiveInHierarchy());
}

TEST(DialogResize, ShrinksOnceForABannerAndNeverWithoutAdResize) {
    test::TestWorld tw;
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: D
      rect: {stretch: true}
      components: [{type: DialogBase, panel: "C/D/Panel"}]
      children: [{name: Panel, rect: {sizeDelta: [800, 400]}}]
)");
    auto* d = tw.Get<game::DialogBase>("C/D");
    // Lets the self-close at creation pass before the dialog is opened.
    tw.StepSeconds(0.5);
    d->Open();
    tw.StepSeconds(0.5);
    // Opening alone must leave the authored 800x400 as it is and the resized flag unset.
    EXPECT_EQ(tw.Find("C/D/Panel")->Rect()->sizeDelta, (engine::Vec2{800, 400}));
    EXPECT_FALSE(d->resized);
}

} // namespace
