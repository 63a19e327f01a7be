/*
 * Checks the hint dialogs of a room: which hint they pick, how a watched video raises its level,
 * and that buttons and room come back however the dialog or the video ends. The Hints fixture
 * loads the room shell with the dialog and ad templates, then acts as the player through taps,
 * keys and steps of time. Build has to come before its other helpers, and Renew before a further
 * Build. A dialog picks its hint when it opens, so the tests set gimmick flags first and call Open
 * afterwards. The last two tests load small worlds of their own, without ads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdRewardManager.h"
#include "engine/ads/AdService.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscHint.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionMess.h"
#include "escape/actions/EscFlowActions.h"
#include "escape/gimmicks/EscGimmick.h"
#include "support/ShellStage.h"
#include "support/TestWorld.h"
#include "ui/DialogMessage.h"

using engine::ads::AdMode;
using engine::ads::AdSettings;
using namespace game;

namespace {

// A hint's text of so many lines.
std::string Lines(int _n) {
    // The break is a backslash and an n, two characters, because the text goes into a
    // double-quoted YAML string; the parser turns them into a real line break.
    std::string out;
    for (int i = 1; i <= _n; ++i)
        out += (i > 1 ? "\\n" : "") + std::string("line ") + std::to_string(i);
    return out;
}

// The same lines as the window shows them, with their line breaks.
std::string ShownLines(int _n) {
    std::string shown = Lines(_n);
    // Each pass puts one real break in place of two characters, which cannot match again, so the
    // loop ends after _n - 1 replacements.
    for (size_t at; (at = shown.find("\\n")) != std::string::npos;)
        shown.replace(at, 2, "\n");
    return shown;
}

// The room shell with three gimmicks and a one-time action on its one wall, and the hints given.
std::string ShellRoom(const std::string& _hints) {
    // The hints come at the stage's indentation, under "HintDialog/Hints".
    return test::ShellStage(R"(escapeID: "hints", onStartView: "#wall")",
                            test::WallView(R"(- {name: G1, components: [{type: EscGimmick, id: g1}]}
- {name: G2, components: [{type: EscGimmick, id: g2}]}
- {name: G3, components: [{type: EscGimmick, id: g3}]}
- {name: Once, components: [{type: EscActionOnce, id: once}]}
- {name: Mess, components: [{type: EscActionMess, id: mess, messages: ["何かある。"]}]}
)") + "\"HintDialog/Hints\":\n  children:\n") +
           _hints;
}

// Hints A (G1) and B (G2, G3) in three and two levels, then C (the one-time action) in one.
const char* kHints =
    R"(            - {name: A, components: [{type: EscHintAd, gimmicks: ["#g1"], messages: ["A0", "A1", "A2"]}]}
            - {name: B, components: [{type: EscHintAd, gimmicks: ["#g2", "#g3"], messages: ["B0", "B1"]}]}
            - {name: C, components: [{type: EscHintAd, gimmicks: [], actions: ["#once"], messages: ["C0"]}]}
)";

class Hints : public ::testing::Test {
  protected:
    // The ad settings are static and outlive the world. Without this, a mode such as Fail would
    // carry over into the next test.
    void TearDown() override {
        AdSettings::SetMode(AdMode::Complete);
        AdSettings::SetVideoSeconds(AdSettings::DefaultVideoSeconds);
    }
    // The templates go in before the room. Passing false for _systemDialogs leaves out the OK
    // dialog that reports a failed video; false for _initializeAds leaves the ad manager without
    // its explicit initialisation. Load errors are recorded as failures but do not stop the build.
    void Build(const std::string& _hints = kHints, bool _systemDialogs = true, bool _initializeAds = true) {
        if (_systemDialogs) tw().world().InstantiateTemplate("Templates/SystemDialogs.yaml");
        tw().world().InstantiateTemplate("Templates/AdReward.yaml");
        tw().Load(ShellRoom(_hints));
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        if (_initializeAds) AdRewardManager::Initialize();
        tw().Step();
        // This room is not given autoStart, so its wall view is executed by hand.
        tw().Get<EscActionView>(At("Views/Wall"))->Execute();
        tw().StepSeconds(AdRewardStandInLoad);
    }
    static constexpr double AdRewardStandInLoad = 0.4;
    static std::string At(const std::string& _path) { return "Stage/Room/" + _path; }
    EscHintAdDialog* dialog() { return tw().Get<EscHintAdDialog>(At("HintDialog")); }
    EscGimmick* G(int _i) { return tw().Get<EscGimmick>(At("Views/Wall/G" + std::to_string(_i))); }
    // A missing object counts as not shown, the same as one switched off itself or through a
    // parent, so a mistyped path reads as hidden.
    bool Shown(const std::string& _path) {
        auto* o = tw().Find(At(_path));
        return o && o->ActiveInHierarchy();
    }
    std::string Text() { return tw().Get<engine::ui::Text>(At("HintDialog/Panel/Text"))->text; }
    bool Interactable(const std::string& _button) {
        return tw().Get<engine::ui::Button>(At("HintDialog/Panel/" + _button))->interactable;
    }
    bool Blocked() { return Shown("BlockTouch"); }
    DialogMessageOK* Ok() { return GeneralRoot::systemDialogOk(); }
    bool OpenByButton() { return tw().Tap(At("UI/HintButton")); }
    bool CloseByEscape() {
        // The key is only queued here; the step after it lets the dialog react.
        engine::ui::QueueKey(tw().world(), engine::KeyEscape);
        tw().Step();
        return !dialog()->isOpen();
    }
    // The ad button tapped and the video played to whatever end the setting gives it.
    void WatchAd() {
        // ASSERT_TRUE leaves just this helper. If the tap misses, the failure is recorded and the
        // calling test goes on with its next line.
        ASSERT_TRUE(tw().Tap(At("HintDialog/Panel/AdButton")));
        // One second more than the video lasts, so that its end and the answer to the dialog both
        // fall inside the step.
        tw().StepSeconds(AdSettings::VideoSeconds() + 1);
        CloseVideo();
    }
    // The player closes the video's overlay (up after its end until then).
    void CloseVideo() {
        // Does nothing when no overlay is up, so it can also be called after a video that never
        // played.
        if (auto* overlay = tw().Find("/AdReward/Overlay"); overlay && overlay->ActiveSelf()) {
            ASSERT_TRUE(tw().Tap("/AdReward/Overlay/Close"));
        }
    }
    test::TestWorld& tw() { return *run; }
    // A new world for the next case of a table.
    void Renew() {
        // The old world has to be gone before the process state is reset, and the reset done
        // before the new world is made. Assigning the new world directly would construct it while
        // the old one still lives. Pointers taken from the old world are invalid afterwards.
        run.reset();
        test::TestWorld::ResetProcessState();
        run = std::make_unique<test::TestWorld>();
    }
    std::unique_ptr<test::TestWorld> run = std::make_unique<test::TestWorld>();
};

TEST_F(Hints, OpeningPutsTheRoomsButtonsAndItemBarAwayAndClosingBringsThemBack) {
    Build();
    EXPECT_TRUE(Shown("UI/MenuButton"));
    ASSERT_TRUE(OpenByButton());
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_EQ(Text(), "A0");
    EXPECT_FALSE(Shown("UI/MenuButton"));
    EXPECT_FALSE(Shown("UI/HintButton"));
    EXPECT_FALSE(Shown("ItemLayer/ItemBar"));
    EXPECT_FALSE(tw().Tap(At("Views/Wall"))) << "the backdrop takes the taps";
    EXPECT_TRUE(CloseByEscape());
    EXPECT_TRUE(Shown("UI/MenuButton"));
    EXPECT_TRUE(Shown("UI/HintButton"));
    EXPECT_TRUE(Shown("ItemLayer/ItemBar"));
    // Closed again while closed, it leaves the room as it is.
    tw().Get<EscSystem>(At(""))->SetButtonsActive(false);
    dialog()->Close();
    EXPECT_FALSE(Shown("UI/MenuButton"));
}

TEST_F(Hints, TheFirstHintNotDoneIsShownAndSolvingMovesOnToTheNextAtLevelZero) {
    Build();
    ASSERT_TRUE(OpenByButton());
    WatchAd();
    EXPECT_EQ(dialog()->hintLv, 1);
    EXPECT_EQ(Text(), "A1");
    ASSERT_TRUE(CloseByEscape());
    ASSERT_TRUE(OpenByButton());
    EXPECT_EQ(Text(), "A1") << "the level is kept while the dialog is closed";

    dialog()->Close();
    // Flags are set while the dialog is closed. G1 alone completes A, but B stays open until G3 is
    // set too, and the level gained on A must not carry over to B.
    G(1)->flag = true;
    G(2)->flag = true; // B needs G3 as well
    ASSERT_TRUE(OpenByButton());
    EXPECT_EQ(Text(), "B0");
    EXPECT_EQ(dialog()->hintLv, 0);
    dialog()->Close();
    G(3)->flag = true;
    dialog()->Open();
    EXPECT_EQ(Text(), "C0") << "a one-time action not run yet";
    dialog()->Close();
    tw().Get<EscActionOnce>(At("Views/Wall/Once"))->Execute();
    dialog()->Open();
    EXPECT_EQ(Text(), "") << "every hint done: nothing to show";
    EXPECT_FALSE(Shown("HintDialog/Panel/AdButton"));
    EXPECT_EQ(dialog()->nowHint.get(), nullptr);
}

TEST_F(Hints, TheAdButtonShowsOnlyWhileAFurtherLevelExists) {
    Build();
    dialog()->Open();
    // A has three messages, so levels 0 and 1 each offer a video and level 2, the last, does not.
    for (const char* level : {"A0", "A1"}) {
        EXPECT_EQ(Text(), level);
        EXPECT_TRUE(Shown("HintDialog/Panel/AdButton")) << level;
        WatchAd();
    }
    EXPECT_EQ(Text(), "A2");
    EXPECT_FALSE(Shown("HintDialog/Panel/AdButton"));
}

// The window's text field holds as many lines as it takes before scrolling, at its own font: a hint of
// one line more scrolls instead of being cut.
TEST_F(Hints, AHintOfMoreLinesThanTheWindowHoldsScrollsFromItsTop) {
    struct Case {
        int beyond; // lines beyond the window's limit
        bool scrolls;
    };
    Build();
    // Copied into a plain number because Renew below destroys the dialog it is read from.
    const int limit = dialog()->limitLine;
    ASSERT_GE(limit, 5) << "a hint of three levels' worth of steps needs a few lines";
    auto* field = tw().Get<engine::ui::Text>(At("HintDialog/Panel/Text"));
    // Filled with exactly the limit, the field must still hold the text; otherwise limitLine would
    // promise more than the window shows. The half unit added below allows for rounding.
    field->text = ShownLines(limit);
    const engine::Vec2 box = engine::ui::PlacementOf(field->Object()).size;
    EXPECT_LE(engine::ui::EstimateTextLayout(*field, box.x).height, box.y + 0.5f)
        << limit << " lines at fontSize " << field->fontSize << " in a field " << box.y << " high";
    // Stored relative to the limit: with a limit of 8 the cases would be 1, 8, 9 and 30 lines. The
    // first two fit, the others scroll; the last expects a limit below 30.
    for (auto c : {Case{1 - limit, false}, Case{0, false}, Case{1, true}, Case{30 - limit, true}}) {
        const int lines = limit + c.beyond;
        SCOPED_TRACE(lines);
        Renew();
        // The same text is given for two levels, so that a video can lead to a second showing of
        // equal length.
        Build("            - {name: Long, components: [{type: EscHintAd, gimmicks: [\"#g1\"], messages: [\"" +
              Lines(lines) + "\", \"" + Lines(lines) + "\"]}]}\n");
        dialog()->Open();
        tw().Step();
        EXPECT_EQ(Shown("HintDialog/Panel/Scroll"), c.scrolls);
        EXPECT_EQ(Shown("HintDialog/Panel/Text"), !c.scrolls);
        auto* scrollText = tw().Get<engine::ui::Text>(At("HintDialog/Panel/Scroll/Content"));
        if (c.scrolls) {
            EXPECT_EQ(Text(), "");
            EXPECT_EQ(scrollText->text.front(), '\n');
            EXPECT_NE(scrollText->text.find("line " + std::to_string(lines) + "\n"), std::string::npos);
            auto* scroll = tw().Get<engine::ui::ScrollRect>(At("HintDialog/Panel/Scroll"));
            EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0, 0.01) << "at the top";
            // Scrolled down and shown again (the next level), it starts at the top once more.
            scroll->SetVerticalNormalizedPosition(0);
            WatchAd();
            tw().Step();
            EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0, 0.01);
        } else {
            EXPECT_EQ(Text(), ShownLines(lines));
            EXPECT_EQ(scrollText->text, "");
        }
    }
}

TEST_F(Hints, EveryAnswerOfTheVideoGivesTheButtonsAndTheRoomBack) {
    struct Case {
        AdMode mode;
        bool watched;
    };
    const Case cases[] = {
        {AdMode::Complete, true},  {AdMode::Fail, false}, {AdMode::Abandon, false},
        {AdMode::PlayFail, false}, {AdMode::None, false},
    };
    // Every mode gets a new world, because a level gained or a notice left open in one case would
    // spoil the next.
    for (auto c : cases) {
        SCOPED_TRACE(int(c.mode));
        Renew();
        AdSettings::SetMode(c.mode);
        // Two seconds, so that the check one second after the tap falls in the middle of the
        // video.
        AdSettings::SetVideoSeconds(2);
        Build();
        dialog()->Open();
        ASSERT_TRUE(tw().Tap(At("HintDialog/Panel/AdButton")));
        // Until the answer: the dialog's buttons are off, the room is blocked, the loading mark shows.
        if (c.mode == AdMode::Complete) {
            tw().StepSeconds(1);
            EXPECT_TRUE(dialog()->WaitingForAd());
            EXPECT_TRUE(Blocked());
            EXPECT_TRUE(Shown("HintDialog/Panel/Loading"));
            EXPECT_FALSE(Interactable("Close"));
            EXPECT_FALSE(Interactable("AdButton"));
            dialog()->OnClickAd(); // a second request while one runs is none
        }
        // Modes that fail may answer early and a complete video takes its two seconds, so this
        // waits for the answer itself, for at most 5 s.
        EXPECT_TRUE(tw().StepUntil([&] { return !dialog()->WaitingForAd(); }, 5));
        CloseVideo();
        EXPECT_FALSE(Blocked());
        EXPECT_FALSE(Shown("HintDialog/Panel/Loading"));
        if (c.watched) {
            EXPECT_EQ(Text(), "A1");
            EXPECT_FALSE(Ok()->isOpen());
        } else {
            tw().Step();
            // Fatal on purpose, since the lines below read the notice's text and press its button.
            ASSERT_TRUE(Ok()->isOpen());
            EXPECT_EQ(Ok()->message->text, EscHintAdDialog::AdFailedMessage);
            EXPECT_FALSE(Interactable("Close")) << "not before the notice is closed";
            Ok()->OnClickOK();
            EXPECT_TRUE(tw().StepUntil([&] { return Interactable("Close"); }, 2));
            tw().Step(); // the notice goes away
            EXPECT_EQ(Text(), "A0") << "no level gained";
        }
        // Holds after success as well as failure: at A1 there is still A2 to gain, and at A0 the
        // player may try again.
        EXPECT_TRUE(Interactable("AdButton"));
        EXPECT_TRUE(CloseByEscape());
    }
}

TEST_F(Hints, WithoutAnOkDialogAFailedVideoStillGivesTheButtonsBack) {
    AdSettings::SetMode(AdMode::Fail);
    Build(kHints, false);
    dialog()->Open();
    // Called directly instead of by a tap. With no notice to be closed, the answer alone has to
    // give the buttons back.
    dialog()->OnClickAd();
    EXPECT_TRUE(tw().StepUntil([&] { return Interactable("Close"); }, 3));
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Text(), "A0");
}

TEST_F(Hints, AVideoAskedForBeforeTheAdsWereInitialisedIsStillAnswered) {
    // A scene started by itself (the room preview) never went through the title's initialisation.
    AdSettings::SetVideoSeconds(1);
    Build(kHints, true, false);
    dialog()->Open();
    WatchAd();
    EXPECT_FALSE(dialog()->WaitingForAd());
    EXPECT_EQ(Text(), "A1");
    EXPECT_FALSE(Blocked());
}

TEST_F(Hints, TheDialogOpensAtOnceOverAnotherDialog) {
    Build();
    tw().Get<EscActionMess>(At("Views/Wall/Mess"))->Execute();
    tw().Step();
    ASSERT_TRUE(tw().Get<EscMessDialog>(At("MessDialog"))->IsShowing());
    // No step lies between this call and the checks, so a dialog that queued behind the message
    // would fail them.
    dialog()->Open();
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_TRUE(dialog()->IsShowing());
    EXPECT_EQ(Text(), "A0");
    // Hidden with the room's object, it is closed and the room's buttons come back.
    tw().Find(At("HintDialog"))->SetActive(false);
    EXPECT_FALSE(dialog()->IsShowing());
    EXPECT_TRUE(Shown("UI/MenuButton"));
}

// ---- the plain dialog and the puzzle test

TEST(Hint, IsSolvedCountsSetGimmicksAndOneTimeActionsOnly) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(
- name: R
  children:
    - {name: Done, components: [{type: EscGimmick, flag: true}]}
    - {name: Open, components: [{type: EscGimmick}]}
    - {name: Ran, components: [{type: EscActionOnce, flag: true}]}
    - {name: NotRun, components: [{type: EscActionOnce}]}
    - {name: Plain, components: [{type: EscAction}]}
    - {name: H0, components: [{type: EscHint, gimmicks: [], actions: []}]}
    - {name: H1, components: [{type: EscHint}]}
    - {name: H2, components: [{type: EscHint, gimmicks: ["R/Done"]}]}
    - {name: H3, components: [{type: EscHint, gimmicks: ["R/Done", "R/Open"]}]}
    - {name: H4, components: [{type: EscHint, gimmicks: [], actions: ["R/Ran"]}]}
    - {name: H5, components: [{type: EscHint, gimmicks: [], actions: ["R/NotRun"]}]}
    - {name: H6, components: [{type: EscHint, gimmicks: [], actions: ["R/Plain"]}]}
    - {name: H7, components: [{type: EscHint, gimmicks: ["R/Done"], actions: ["R/Plain", "R/NotRun"]}]}
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    struct Case {
        const char* hint;
        bool solved, fromTheStart;
    };
    // A hint is solved when it has entries and none of them is still waiting. Empty slots and
    // plain actions never wait, so H1 and H6 are solved from the start, while H0 has no entry to
    // be solved by. H2 is solved but not from the start, because a gimmick counts as something to
    // wait for even when its flag is already set. In H7 the plain action is passed over and NotRun
    // keeps it unsolved.
    const Case cases[] = {
        {"H0", false, false}, // no entries at all: never done
        {"H1", true, true},   // the default empty slot: always done, never shown
        {"H2", true, false},  {"H3", false, false}, {"H4", true, false},
        {"H5", false, false}, {"H6", true, true}, // only one-time actions count
        {"H7", false, false},
    };
    for (auto c : cases) {
        auto* h = root->FindChild(c.hint)->GetComponent<EscHint>();
        EXPECT_EQ(h->IsSolved(), c.solved) << c.hint;
        EXPECT_EQ(h->SolvedFromTheStart(), c.fromTheStart) << c.hint;
    }
}

TEST(Hint, ThePlainDialogShowsTheFirstHintNotDoneAndHidesTheHintsItCollects) {
    test::TestWorld tw;
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - {name: G1, components: [{type: EscGimmick, id: g1}]}
    - {name: G2, components: [{type: EscGimmick, id: g2}]}
    - {name: G3, components: [{type: EscGimmick, id: g3}]}
    - name: Dialog
      rect: stretch
      components: [{type: EscHintDialog, id: d, panel: "C/Dialog/Panel", bezel: "#bezel", text: "#text", closeButton: "#close", hintsRoot: "C/Dialog/Hints"}]
      children:
        - name: Hints
          children:
            - {name: A, components: [{type: EscHint, message: "A", gimmicks: ["#g1"]}]}
            - name: Group
              active: false
              children:
                - {name: B, components: [{type: EscHint, message: "B", gimmicks: ["#g2", "#g3"]}]}
        - {name: Bezel, rect: stretch, components: [{type: Image, id: bezel}]}
        - name: Panel
          rect: stretch
          children:
            - {name: Text, components: [{type: Text, id: text}]}
            - {name: Close, rect: {size: [100, 100]}, components: [{type: Image}, {type: Button, id: close, onClick: ["#d.Close"]}]}
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    auto* d = tw.Get<EscHintDialog>("C/Dialog");
    // B lies under an inactive group, so a search of active objects alone would find one hint. The
    // order decides which hint is shown first.
    ASSERT_EQ(d->hints.size(), 2u) << "inactive ones too, in order";
    EXPECT_FALSE(tw.Find("C/Dialog/Hints/A")->ActiveSelf());
    EXPECT_FALSE(d->isOpen());
    EXPECT_FALSE(tw.Find("C/Dialog/Bezel")->ActiveSelf());
    auto text = [&] { return tw.Get<engine::ui::Text>("C/Dialog/Panel/Text")->text; };
    d->Open();
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(text(), "A");
    tw.Get<EscGimmick>("C/G1")->flag = true;
    tw.Get<EscGimmick>("C/G2")->flag = true;
    // Opened again without a Close in between: the hint has to be chosen anew each time, here
    // moving from A to B.
    d->Open();
    EXPECT_EQ(text(), "B") << "A done, B still wants G3";
    tw.Get<EscGimmick>("C/G3")->flag = true;
    d->Open();
    EXPECT_EQ(text(), "");
    // A real tap, so it also covers the button's onClick entry "#d.Close", and it shows that the
    // dialog can be closed with no hint left.
    ASSERT_TRUE(tw.Tap("C/Dialog/Panel/Close"));
    EXPECT_FALSE(d->isOpen());
    EXPECT_FALSE(d->IsShowing());
}

} // namespace
