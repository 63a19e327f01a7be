#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/Graphics.h"

#include "frame/SceneSequence.h"
#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"
#include "support/TestWorld.h"

using game::SceneMain;
using game::SceneSequence;
using game::UIForeground;

namespace {

struct Event {
    std::string what;
    uint64_t frame;
};
std::vector<Event>* g_events = nullptr;
// "Tag:hook" of a hook that fails, and how: it throws, or destroys the scene's main component.
std::string g_failAt;
bool g_failByDestroy = false;

// A scene main component that notes each hook with its frame and can hold the sequencer.
class ProbeScene : public SceneMain {
  public:
    std::string tag;
    int visits = 0;
    bool holdEnding = false;
    std::function<void(ProbeScene&)> onStart;
    void Note(const std::string& _hook) {
        if (g_events) g_events->push_back({tag + ":" + _hook, GetWorld().GetTime().frameCount});
        if (g_failAt != tag + ":" + _hook) return;
        if (!g_failByDestroy) throw std::runtime_error("probe failure");
        GetWorld().Destroy(static_cast<engine::Component*>(this));
    }
    void OnInitializeScene() override { Note("init"); }
    void OnReadyScene() override { Note("ready"); }
    void OnStartScene() override {
        ++visits;
        Note("start");
        if (onStart) onStart(*this);
    }
    void OnEndScene() override {
        Note("end");
        ending = holdEnding;
    }
    void OnDestroyScene() override { Note("destroy"); }
    void Fields(engine::FieldVisitor& _v) override { _v("tag", tag); }
};

class Sequencer : public ::testing::Test {
  protected:
    Sequencer() : tw(ESCAPE_TEST_FIXTURES "/sequence") {}
    void SetUp() override {
        g_events = &events;
        tw.content().Registry().Register<ProbeScene>();
        tw->LoadScene("Initialize");
    }
    void TearDown() override {
        g_events = nullptr;
        g_failAt.clear();
        g_failByDestroy = false;
    }
    // Frame of the first event with this name at or after the given index; 0 if none.
    uint64_t At(const std::string& _what, size_t _from = 0) {
        for (size_t i = _from; i < events.size(); ++i)
            if (events[i].what == _what) return events[i].frame;
        return 0;
    }
    void BootToTitle() {
        ASSERT_TRUE(tw.StepUntil([&] { return At("Title:start") && !SceneSequence::sceneChanging(); }));
    }
    ProbeScene* Main() { return dynamic_cast<ProbeScene*>(SceneSequence::sceneMain()); }
    bool Change(const std::string& _to, bool _destroy = true, bool _force = true) {
        return SceneSequence::ChangeScene(
            _to, {.integer = 7, .message = "msg", .destroy = _destroy, .force = _force});
    }
    std::vector<Event> events;
    test::TestWorld tw;
};

TEST_F(Sequencer, BootGoesFromInitializeToTitleThroughTheWholeLifecycle) {
    BootToTitle();
    EXPECT_TRUE(tw.HasLine("ChangeScene: end:Initialize next:Title D:True F:True L:False"));
    uint64_t init = At("Title:init"), ready = At("Title:ready"), start = At("Title:start");
    EXPECT_TRUE(init && init <= ready && ready < start);
    // Two frame times, then 0.5 s: 2 + 30 frames at 60.
    EXPECT_EQ(start - ready, 32u);
    EXPECT_EQ(SceneSequence::nowScene(), "Title");
    EXPECT_EQ(SceneSequence::previousScene(), "Initialize");
    // The first change started no fade: the screen was already black from SceneInitialize.
    EXPECT_EQ(UIForeground::Instance()->type, UIForeground::Type::Fadeout);
    EXPECT_FLOAT_EQ(UIForeground::Instance()->fadeTime, 0);
    EXPECT_FALSE(tw.HasLine("SceneMain component not found"));
}

TEST_F(Sequencer, TheChangeBegunByTheFirstSceneStaysGuarded) {
    // SceneInitialize begins the change to the title inside the start routine; it must not be unguarded.
    ASSERT_TRUE(tw.StepUntil([&] { return tw.HasLine("ChangeScene: end:Initialize"); }));
    EXPECT_TRUE(SceneSequence::sceneChanging());
    EXPECT_FALSE(Change("A"));
    EXPECT_TRUE(tw.HasLine("fail ChangeScene: changeing flag true"));
    BootToTitle();
    EXPECT_EQ(At("A:init"), 0u);
}

TEST_F(Sequencer, AChangeFadesForPointSixAndDestroysPointSevenAfterTheFade) {
    BootToTitle();
    size_t from = events.size();
    ASSERT_TRUE(Change("A"));
    uint64_t asked = tw->GetTime().frameCount;
    EXPECT_FALSE(Change("B")); // the same frame: refused, the first goes on
    EXPECT_EQ(SceneMain::integer(), 7);
    uint64_t fadeAt = 0;
    ASSERT_TRUE(tw.StepUntil([&] {
        if (!fadeAt && UIForeground::isFade()) fadeAt = tw->GetTime().frameCount;
        return At("A:start", from) != 0;
    }));
    EXPECT_EQ(At("Title:end", from), asked);
    EXPECT_EQ(fadeAt, asked + 2); // after two frame times
    EXPECT_FLOAT_EQ(UIForeground::Instance()->fadeTime, 0.6f);
    EXPECT_EQ(At("Title:destroy", from), asked + 2 + 42);
    EXPECT_EQ(SceneSequence::nowScene(), "A");
    EXPECT_EQ(SceneMain::message(), "msg");
    EXPECT_EQ(tw.Find("SceneTitle"), nullptr);
}

TEST_F(Sequencer, EndingHoldsTheChangeUntilCleared) {
    BootToTitle();
    Main()->holdEnding = true;
    size_t from = events.size();
    ASSERT_TRUE(Change("A"));
    tw.StepSeconds(3);
    EXPECT_EQ(At("Title:destroy", from), 0u);
    Main()->ending = false;
    EXPECT_TRUE(tw.StepUntil([&] { return At("A:start", from) != 0; }));
}

TEST_F(Sequencer, KeptScenesComeBackWithTheirStateAndDestroySparesScenes) {
    BootToTitle();
    ASSERT_TRUE(Change("A", false, false));
    ASSERT_TRUE(
        tw.StepUntil([&] { return Main() && Main()->tag == "A" && !SceneSequence::sceneChanging(); }));
    EXPECT_TRUE(tw.HasLine("additive next scene :A"));
    ASSERT_TRUE(Change("Title", false, false));
    ASSERT_TRUE(
        tw.StepUntil([&] { return Main() && Main()->tag == "Title" && !SceneSequence::sceneChanging(); }));
    EXPECT_TRUE(tw.HasLine("next scene exist :Title"));
    EXPECT_EQ(Main()->visits, 2); // the same component, kept with its state
    // A is now kept under the sequencer; a destroying change removes it but not "Scenes".
    ASSERT_TRUE(Change("B"));
    ASSERT_TRUE(
        tw.StepUntil([&] { return Main() && Main()->tag == "B" && !SceneSequence::sceneChanging(); }));
    EXPECT_TRUE(tw.HasLine("destroy all scene"));
    auto kept = tw.Find("SystemRoot")->GetComponentsInChildren<ProbeScene>(true);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->tag, "keeper");
}

// Every way a next scene can fail to show: the change ends, the title comes back, later changes work.
TEST_F(Sequencer, AFailedSceneGoesOnToTheTitleAndLaterChangesWork) {
    struct Case {
        const char* scene;
        const char* failAt; // a hook of the probe that fails, if any
        bool byDestroy;
        const char* line;
    } cases[] = {
        {"Nowhere", "", false,
         "scene [Nowhere] can't be shown (Scenes/Nowhere.yaml): the scene could not be loaded"},
        {"Unreadable", "", false, "scene [Unreadable] can't be shown (Scenes/Unreadable.yaml)"},
        {"NoMain", "", false, "no scene main component was enabled"},
        {"C", "", false, "SceneMain component not found: C"},
        {"A", "A:init", true, "its main component was destroyed during its start"},
        {"A", "A:ready", true, "its main component was destroyed during its start"},
        {"A", "A:init", false, "OnInitializeScene of [SceneA] threw: probe failure"},
        {"A", "A:start", false, "OnStartScene threw"},
    };
    BootToTitle();
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.failAt);
        g_failAt = c.failAt;
        g_failByDestroy = c.byDestroy;
        size_t from = events.size();
        ASSERT_TRUE(Change(c.scene));
        ASSERT_TRUE(tw.StepUntil([&] { return At("Title:start", from) && !SceneSequence::sceneChanging(); }));
        EXPECT_TRUE(tw.HasLine(c.line));
        EXPECT_EQ(SceneSequence::nowScene(), "Title");
        g_failAt.clear();
        from = events.size();
        ASSERT_TRUE(Change("B"));
        ASSERT_TRUE(tw.StepUntil([&] { return At("B:start", from) && !SceneSequence::sceneChanging(); }));
        ASSERT_TRUE(Change("Title"));
        ASSERT_TRUE(tw.StepUntil([&] { return At("Title:start", from) && !SceneSequence::sceneChanging(); }));
        tw.ClearLines();
    }
}

TEST_F(Sequencer, WhenTheTitleFailsToo_APlainScreenNamesItsFile) {
    BootToTitle();
    g_failAt = "Title:init";
    ASSERT_TRUE(Change("Nowhere"));
    ASSERT_TRUE(tw.StepUntil([&] { return tw.Find("SceneError") && !SceneSequence::sceneChanging(); }));
    EXPECT_TRUE(tw.HasLine("scene [Title] can't be shown (Scenes/Title.yaml): OnInitializeScene threw"));
    auto* text = tw.Get<engine::ui::Text>("/SceneError/Message");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("Scenes/Title.yaml"), std::string::npos);
    // It fades in like any scene, so the screen does not stay black.
    tw.StepSeconds(1);
    EXPECT_FALSE(UIForeground::Instance()->image->Enabled());
    g_failAt.clear();
    size_t from = events.size();
    ASSERT_TRUE(Change("A"));
    ASSERT_TRUE(tw.StepUntil([&] { return At("A:start", from) != 0; }));
    EXPECT_EQ(tw.Find("SceneError"), nullptr);
}

TEST_F(Sequencer, TheSceneBeingLeftTakesNoTapFromTheMomentTheChangeIsAccepted) {
    BootToTitle();
    UIForeground::Fadein(0, engine::Color::Black());
    tw.Step();
    const std::string button = "/SceneTitle/Canvas/Button";
    ASSERT_TRUE(tw.Tap(button)); // shown and tappable before the change
    ASSERT_TRUE(Change("A"));
    // Held before the fade begins, the overlay is not seen.
    EXPECT_FLOAT_EQ(UIForeground::Instance()->image->color.a, 0);
    EXPECT_FALSE(tw.Tap(button));
    EXPECT_FALSE(tw.Tap(button));
    size_t from = events.size();
    ASSERT_TRUE(tw.StepUntil([&] { return At("A:start", from) && !SceneSequence::sceneChanging(); }));
    // Once the change is over the overlay lets go: a fade-in hides it again.
    UIForeground::Fadein(0, engine::Color::Black());
    tw.Step();
    EXPECT_FALSE(UIForeground::Instance()->image->Enabled());
}

TEST_F(Sequencer, CancelStopsTheChange) {
    BootToTitle();
    size_t from = events.size();
    ASSERT_TRUE(Change("A"));
    tw.Step(5);
    SceneSequence::CancelChangeScene();
    EXPECT_TRUE(tw.HasLine("change scene canceled"));
    tw.StepSeconds(3);
    EXPECT_EQ(At("Title:destroy", from), 0u);
    EXPECT_TRUE(Change("A"));
}

TEST(SequencerAlone, WithoutAnInstanceEveryOperationSaysSo) {
    test::TestWorld tw;
    EXPECT_FALSE(SceneSequence::ChangeScene("Title"));
    EXPECT_FALSE(SceneSequence::StartScene());
    EXPECT_TRUE(tw.HasLine("An instance of SceneSequence is needed in the scene, but there is none."));
    EXPECT_TRUE(tw.HasLine("fail ChangeScene: Instance null"));
    EXPECT_TRUE(tw.HasLine("fail StartScene: Instance null"));
}

} // namespace

namespace {

// A program that boots a second world (a search that plays a room again) finds the start-up flag
// cleared by the first boot: the new boot object waits for its own start-up all the same, so both
// reach the title on the same frame.
TEST(SequencerAlone, ALaterBootInTheSameProgramKeepsTheFirstBootsTiming) {
    std::vector<Event> events;
    g_events = &events;
    auto titleStart = [&]() -> uint64_t {
        for (const auto& e : events)
            if (e.what == "Title:start") return e.frame;
        return 0;
    };
    auto boot = [&](bool _afterAnEarlierBoot) {
        events.clear();
        test::TestWorld tw(ESCAPE_TEST_FIXTURES "/sequence");
        if (_afterAnEarlierBoot) game::SystemRoot::initializing = false; // as the first boot left it
        tw.content().Registry().Register<ProbeScene>();
        tw->LoadScene("Initialize");
        tw.StepUntil([&] { return titleStart() != 0; });
        return titleStart();
    };
    const uint64_t first = boot(false);
    const uint64_t later = boot(true);
    g_events = nullptr;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(later, first);
}

} // namespace
