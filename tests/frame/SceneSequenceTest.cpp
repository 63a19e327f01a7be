#include <gtest/gtest.h>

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

// A scene main component that notes each hook with its frame and can hold the sequencer.
class ProbeScene : public SceneMain {
  public:
    std::string tag;
    int visits = 0;
    bool holdEnding = false;
    std::function<void(ProbeScene&)> onStart;
    void Note(const std::string& _hook) {
        if (g_events) g_events->push_back({tag + ":" + _hook, GetWorld().GetTime().frameCount});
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
        tw.content().Registry().Register<ProbeScene>("ProbeScene");
        tw->LoadScene("Initialize");
    }
    void TearDown() override { g_events = nullptr; }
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
        return SceneSequence::ChangeScene(_to, 7, "msg", false, _destroy, _force, true);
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

TEST_F(Sequencer, AMissingSceneObjectIsReportedAndALaterChangeWorks) {
    BootToTitle();
    ASSERT_TRUE(Change("C"));
    ASSERT_TRUE(tw.StepUntil([&] { return tw.HasLine("SceneMain component not found: C"); }));
    tw.Step();
    EXPECT_FALSE(SceneSequence::sceneChanging());
    EXPECT_EQ(SceneSequence::sceneMain(), nullptr);
    size_t from = events.size();
    ASSERT_TRUE(Change("A"));
    EXPECT_TRUE(tw.StepUntil([&] { return At("A:start", from) != 0; }));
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
