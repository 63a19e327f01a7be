/*
 * Plays short talk scripts of figure and message entries in a small stage and checks, frame by
 * frame, how character figures appear, fade, move and vanish around the messages. The fixture
 * builds the entries, hands them to the story action, taps the board to read on, and watches the
 * dialog's figure routine to know when a change begins and ends. Expected positions come from the
 * marker objects in the scene, so no coordinates are fixed here. Timing matters throughout: a test
 * has to wait for the text or the routine before it reads a figure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveWorld.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkDialog.h"

using game::EscActionTalk;
using game::EscTalkDialog;

namespace {

// The shipped talk window with two characters whose figures stand in its Charas area: A and B (Aoi's
// two figures) and C (Ren's). Each test writes its own script into Story.
const char* kStage = R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - name: Room
      rect: {stretch: true}
      components:
        - {type: EscSystem, id: room, escapeID: "figures", talkDialog: "Stage/TalkDialog"}
      children:
        - name: Aoi
          components: [{type: EscCharacter, id: aoi, charaName: "アオイ", charaFigure: ["#figA", "#figB"]}]
        - name: Ren
          components: [{type: EscCharacter, id: ren, charaName: "レン", charaFigure: ["#figC"]}]
        - name: Story
          components: [{type: EscActionTalk, id: story}]
    - template: Templates/TalkDialog.yaml
      overrides:
        "Charas":
          children:
            - {name: A, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figA, color: [1, 0.5, 0.5, 1]}]}
            - {name: B, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figB, color: [0.5, 1, 0.5, 0.8]}]}
            - {name: C, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figC}]}
- name: Cache
  components: [{type: EscSaveCache}]
)";

using Entry = game::EscTalkData;

// Loads a fresh stage for each test. The raw pointers are looked up in the world that the fixture
// holds, so they are of use only while it lives.
class TalkFigures : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>(kStage);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests need not
        // check the stage again.
        ASSERT_TRUE((*world)->Errors().empty()) << (*world)->Errors().front().message;
        auto* room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        game::EscSaveCache::instance->Initialize("figures", room);
        dialog = (*world)->Get<EscTalkDialog>("Stage/TalkDialog");
        story = (*world)->Get<EscActionTalk>("Stage/Room/Story");
        aoi = (*world)->Get<game::EscCharacter>("Stage/Room/Aoi");
        ren = (*world)->Get<game::EscCharacter>("Stage/Room/Ren");
        W().Step(); // laid out
    }
    engine::World& W() { return world->tw().world(); }
    engine::ui::Image* Fig(const char* _name) {
        return (*world)->Get<engine::ui::Image>(std::string("Stage/TalkDialog/Charas/") + _name);
    }
    engine::SceneObject* Marker(const char* _name) {
        return (*world)->Find(std::string("Stage/TalkDialog/Charas/") + _name);
    }
    float X(const char* _name) { return engine::ui::WorldPosition(Fig(_name)->Object()).x; }
    float MarkerX(const char* _name) { return engine::ui::WorldPosition(Marker(_name)).x; }
    bool Shown(const char* _name) { return Fig(_name)->Object()->ActiveSelf(); }
    float A(const char* _name) { return Fig(_name)->color.a; }

    // A null _pos leaves the entry without a position. Hide relies on that, and the broken-entry
    // test uses it to provoke the log line.
    Entry Show(game::EscCharacter* _c, int _figure, const char* _pos) {
        Entry e;
        e.mode = Entry::Mode::SetChara;
        e.chara = _c;
        e.figureIndex = _figure;
        e.display = true;
        e.pos = _pos ? Marker(_pos) : nullptr;
        return e;
    }
    Entry Hide(game::EscCharacter* _c, int _figure) {
        Entry e = Show(_c, _figure, nullptr);
        e.display = false;
        return e;
    }
    Entry Say(const char* _text) {
        Entry e;
        e.chara = aoi;
        e.messages = {_text};
        return e;
    }
    // Built on Show, so it carries the same character, figure and marker; the mode then makes it a
    // move lasting _time seconds.
    Entry Move(game::EscCharacter* _c, int _figure, const char* _pos, float _time) {
        Entry e = Show(_c, _figure, _pos);
        e.mode = Entry::Mode::MoveChara;
        e.time = _time;
        return e;
    }
    // The board's button being interactable is the sign that the text can be read and a tap will
    // count.
    bool Ready() { return dialog->button->interactable; }
    void Play(std::vector<Entry> _script) {
        story->talks = std::move(_script);
        story->Execute();
        world->tw().FramesUntil([&] { return Ready(); });
    }
    // The next message: returns once the new text is readable.
    void Next() {
        // The wait comes first so that the tap falls on a message that is ready for it. Nothing is
        // awaited after the tap, so a caller that needs the next text or the figures waits for
        // them itself.
        FramesUntil([&] { return Ready(); });
        ASSERT_TRUE((*world)->Tap("Stage/TalkDialog/Panel/Board"));
    }
    // Gives up after 600 frames, ten seconds at 60 fps. The returned frame count lets a test tell
    // a prompt finish from a hang.
    template <class F> int FramesUntil(F&& _f) { return world->tw().FramesUntil(_f, 600); }
    // The next message, up to the frame in which the figure step of the entries before it begins.
    void NextToFigures() {
        // A figure routine still running from an earlier entry would end this wait at once, so
        // tests let the figures settle first where that could happen.
        Next();
        FramesUntil([&] { return dialog->figureCoroutine.IsRunning(); });
    }
    // Also true before a routine has started, so it shows the end of a fade only once the fade is
    // known to have begun.
    bool Settled() { return !dialog->figureCoroutine.IsRunning(); }

    std::unique_ptr<test::SaveWorld> world;
    EscTalkDialog* dialog = nullptr;
    EscActionTalk* story = nullptr;
    game::EscCharacter *aoi = nullptr, *ren = nullptr;
};

// Alphas seen frame by frame while a figure routine runs.
struct Trace {
    // One sample per frame in each list, so equal indices mean the same frame; -1 marks a figure
    // that is not active.
    std::vector<float> c, a, b;
};

} // namespace

TEST_F(TalkFigures, ARunOfEntriesFadesTheHiddenOutThenTheShownInTogether) {
    Play({Show(ren, 0, "PosCenter"), Say("一"), Show(aoi, 0, "PosLeft"), Show(aoi, 1, "PosRight"),
          Hide(ren, 0), Say("二")});
    ASSERT_TRUE(Shown("C"));
    EXPECT_FLOAT_EQ(A("C"), 1);
    NextToFigures();
    Trace t;
    while (!Settled()) {
        // Sampled before the step, so the first frame of the routine is in the trace too.
        t.c.push_back(Shown("C") ? A("C") : -1);
        t.a.push_back(Shown("A") ? A("A") : -1);
        t.b.push_back(Shown("B") ? A("B") : -1);
        W().Step();
    }
    // The run is taken in one step: the entry loop is past it and shows the next message meanwhile.
    EXPECT_EQ(dialog->text->text, "二");
    std::vector<float> out, in;
    for (size_t i = 0; i < t.c.size(); ++i) {
        // Repeated values of C are dropped, so frames spent waiting at one alpha count once. A's
        // values are all kept below, so a frame in which it stalled would spoil the count.
        if (t.c[i] >= 0 && (out.empty() || t.c[i] != out.back())) out.push_back(t.c[i]);
        if (t.a[i] >= 0) {
            EXPECT_LT(t.c[i], 0) << "A comes only once C has gone, frame " << i;
            in.push_back(t.a[i]);
            // B's own alpha is 0.8 and the fade scales it: with A at 0.5, B has to stand at 0.4.
            EXPECT_FLOAT_EQ(t.b[i], 0.8f * t.a[i]) << "B fades in with A, frame " << i;
        }
    }
    // Both ends count: 1, 0.9 and so on down to 0 makes eleven values, with 0.7 at k = 3.
    ASSERT_EQ(out.size(), 11u);
    for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(out[size_t(k)], 1 - k / 10.f, 1e-5);
    ASSERT_EQ(in.size(), 11u) << "eleven frames at 60 fps";
    for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(in[size_t(k)], k / 10.f, 1e-5);
    EXPECT_FLOAT_EQ(A("B"), 0.8f) << "each figure comes back to its own full alpha";
    EXPECT_FALSE(Shown("C"));
    EXPECT_FLOAT_EQ(A("C"), 1) << "a hidden figure gets its alpha back";
    EXPECT_FLOAT_EQ(X("A"), MarkerX("PosLeft"));
    EXPECT_FLOAT_EQ(X("B"), MarkerX("PosRight"));
    // A and B stay registered, while the hidden C has been dropped.
    EXPECT_EQ(dialog->dicFigures.size(), 2u);
    EXPECT_TRUE(dialog->hideFigures.empty());
}

TEST_F(TalkFigures, FiguresShownBeforeTheFirstMessageComeInWithTheWindow) {
    // Executed directly, because Play would run on until the message is readable and miss the
    // window's opening.
    story->talks = {Show(aoi, 0, "PosLeft"), Show(ren, 0, "PosRight"), Say("一")};
    story->Execute();
    while (!dialog->panel->ActiveSelf()) {
        EXPECT_FALSE(Shown("A")) << "registered, not shown, before the window";
        W().Step();
    }
    while (!Settled()) {
        // Each frame, the figures are as far in as the window.
        EXPECT_NEAR(A("A"), dialog->board->color.a / 0.8f, 1e-5);
        W().Step();
    }
    EXPECT_FLOAT_EQ(A("A"), 1);
    EXPECT_FLOAT_EQ(A("C"), 1);
    EXPECT_FLOAT_EQ(dialog->board->color.a, 0.8f);
}

TEST_F(TalkFigures, RunsThatChangeAShownFigure) {
    struct Case {
        const char* name;
        std::vector<Entry> run; // after A has been shown at PosLeft
        bool shown;
        const char* at;
    };
    // The last two cases hold the same pair in opposite order and both end hidden: within one run
    // a hide wins over a show of the same figure, wherever it stands.
    std::vector<Case> cases = {
        {"moved to another marker", {Show(aoi, 0, "PosRight")}, true, "PosRight"},
        {"hidden then shown in one run", {Hide(aoi, 0), Show(aoi, 0, "PosRight")}, false, nullptr},
        {"shown then hidden in one run", {Show(aoi, 0, "PosRight"), Hide(aoi, 0)}, false, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> script = {Show(aoi, 0, "PosLeft"), Say("一")};
        script.insert(script.end(), c.run.begin(), c.run.end());
        script.push_back(Say("二"));
        Play(script);
        FramesUntil([&] { return Settled(); });
        ASSERT_TRUE(Shown("A"));
        NextToFigures();
        bool vanished = false;
        while (!Settled()) {
            // Even a mere change of marker must pass through invisibility: the figure goes out at
            // the old place and comes in at the new one instead of jumping in sight.
            vanished = vanished || !Shown("A") || A("A") == 0;
            W().Step();
        }
        EXPECT_TRUE(vanished);
        EXPECT_EQ(Shown("A"), c.shown);
        // Holds for the hidden cases too, since the alpha is put back once the figure is off.
        EXPECT_FLOAT_EQ(A("A"), 1);
        if (c.at) {
            EXPECT_FLOAT_EQ(X("A"), MarkerX(c.at));
        }
        // Read to the end: the figures fade with the window and are registered until the next talk.
        Next();
        FramesUntil([&] { return !dialog->IsShowing(); });
        EXPECT_FALSE(Shown("A"));
        EXPECT_FLOAT_EQ(A("A"), 1);
        // A figure still shown at the end stays registered after the window closes; one hidden by
        // the script is already gone.
        EXPECT_EQ(dialog->dicFigures.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(TalkFigures, MovingIsEasedInAndEndsAtTheMarker) {
    struct Case {
        float time;
        double after;
        // The expected share is the square of the elapsed share: 0.5 s of a 1 s move gives 0.5 *
        // 0.5 = 0.25, and so does 0.25 s of 0.5 s. Past the end it stays at 1, and a time of 0
        // arrives within one frame.
        float part; // of the way
    } cases[] = {{0, 1 / 60.0, 1}, {1, 0.5, 0.25}, {1, 1.2, 1}, {0.5, 0.25, 0.25}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " after " << c.after);
        Play({Show(aoi, 0, "PosLeft"), Say("一"), Move(aoi, 0, "PosRight", c.time), Say("二")});
        FramesUntil([&] { return Settled(); });
        float from = MarkerX("PosLeft"), to = MarkerX("PosRight");
        Next();
        // The move starts with the entry loop, once the message before it has faded out.
        FramesUntil([&] { return dialog->text->text.empty(); });
        W().StepSeconds(c.after);
        EXPECT_NEAR(X("A"), from + (to - from) * c.part, 0.5);
        FramesUntil([&] { return dialog->text->text == "二" && Ready(); });
        EXPECT_FLOAT_EQ(X("A"), to);
        EXPECT_TRUE(Shown("A")) << "a move leaves visibility alone";
        FramesUntil([&] { return !dialog->IsShowing(); });
        Next();
        FramesUntil([&] { return !dialog->IsShowing(); });
    }
}

TEST_F(TalkFigures, FadesRunInGameTimeAtAnyFrameRate) {
    W().SetTargetFrameRate(30);
    Play({Show(aoi, 0, "PosLeft"), Say("一"), Hide(aoi, 0), Say("二")});
    FramesUntil([&] { return Settled(); });
    NextToFigures();
    double t0 = W().GetTime().time;
    FramesUntil([&] { return Settled(); });
    // The fade should take about 0.2 s, give or take 0.042 s. Were it counted in frames, eleven of
    // them at 30 fps would take 0.37 s and fail.
    EXPECT_NEAR(W().GetTime().time - t0, 12 / 60.0, 2.5 / 60) << "eleven 60 fps frames, at 30 fps";
    EXPECT_FALSE(Shown("A"));
}

TEST_F(TalkFigures, BrokenFigureEntriesAreLoggedAndPassedBy) {
    Entry noPos = Show(aoi, 0, nullptr);
    // Aoi has two figures, so index 7 is out of range.
    Entry farFigure = Show(aoi, 7, "PosLeft");
    Entry moveNobody = Move(nullptr, 0, "PosLeft", 0.2f);
    Entry moveNowhere = Move(aoi, 0, nullptr, 0.2f);
    // The bad show entries share a run with a good one, while the bad moves stand between two
    // messages, so both the figure step and the entry loop have to get past them.
    Play({noPos, farFigure, Show(ren, 0, "PosRight"), Say("一"), moveNobody, moveNowhere, Say("二")});
    EXPECT_TRUE((*world)->HasLine("figure entry has no position"));
    EXPECT_TRUE((*world)->HasLine("no figure 7 of [Stage/Room/Aoi]"));
    FramesUntil([&] { return Settled(); });
    EXPECT_TRUE(Shown("C")) << "the rest of the run still shows";
    EXPECT_FALSE(Shown("A"));
    Next();
    // Reaching this text proves that the entry loop did not stall on the two bad moves.
    FramesUntil([&] { return dialog->text->text == "二" && Ready(); });
    EXPECT_TRUE((*world)->HasLine("figure move has no character"));
    EXPECT_TRUE((*world)->HasLine("figure move has no position"));
}

TEST_F(TalkFigures, ASecondRunBeforeTheFirstMessageDoesNotHang) {
    Entry wait;
    wait.mode = Entry::Mode::Wait;
    wait.time = 0.1f;
    // The wait entry splits the shows into two runs, both of them ahead of the message that opens
    // the window.
    story->talks = {Show(aoi, 0, "PosLeft"), wait, Show(ren, 0, "PosRight"), Say("一")};
    story->Execute();
    // A hang would use up all 600 frames, so the bound of 120, two seconds at 60 fps, catches it.
    ASSERT_LT(FramesUntil([&] { return Ready(); }), 120);
    FramesUntil([&] { return Settled(); });
    EXPECT_TRUE(Shown("A"));
    EXPECT_TRUE(Shown("C"));
    EXPECT_FLOAT_EQ(A("A"), 1);
}

TEST_F(TalkFigures, AStoppedFigureRoutineCountsAsFinished) {
    Play({Say("一"), Show(ren, 0, "PosRight"), Say("二"), Show(aoi, 0, "PosLeft"), Say("三")});
    NextToFigures();
    // Stopped in the middle of its fade, as a routine is when cut off.
    W().Step(3);
    dialog->StopRoutine("FigureAnim");
    // A handle that is set does not mean a routine at work; only IsRunning tells, and the next run
    // must not wait for the stopped one.
    ASSERT_TRUE(dialog->figureCoroutine) << "the handle is still there";
    Next();
    FramesUntil([&] { return dialog->text->text == "三" && Ready(); });
    FramesUntil([&] { return Settled(); });
    // Aoi's figure belongs to the run after the stopped one, so seeing it at full alpha shows that
    // later runs still play through.
    EXPECT_TRUE(Shown("A"));
    EXPECT_FLOAT_EQ(A("A"), 1);
}
