/*
 * Checks the order in which objects and components receive their hooks, from activation through
 * frames to destruction, and how scene loads replace or add objects. Probe writes a line for each
 * hook into the fixture's list through a global pointer; a test loads objects from text, changes
 * something, and compares what Take() returns with the expected sequence. Take() also empties the
 * list, so a call whose result is dropped clears away the hooks of the setup. Frames advance with
 * Step(), and hooks or loads that wait for a frame show up after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/TestWorld.h"

using engine::Component;
using engine::Ref;
using engine::SceneObject;

namespace {

// Null outside a running test, so hooks fired while the world is torn down after TearDown() write
// nothing.
std::vector<std::string>* g_events = nullptr;

// Writes every hook it sees as "name:hook".
class Probe : public Component {
  public:
    std::string tag;
    // The tag tells apart several components on one object; without one the object's name stands
    // in.
    void Note(const char* _hook) {
        if (g_events) g_events->push_back((tag.empty() ? Object()->Name() : tag) + ":" + _hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnUpdate() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Fields(engine::FieldVisitor& _v) override { _v("tag", tag); }
};

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events = &events;
        tw.content().Registry().Register<Probe>();
    }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> Take() {
        auto e = events;
        events.clear();
        return e;
    }
    std::vector<std::string> events;
    test::TestWorld tw;
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, CreatedAndEnabledRunInsideActivationParentsFirst) {
    auto* root = tw.LoadOne(R"(
- name: A
  components: [{type: Probe, tag: a1}, {type: Probe, tag: a2}]
  children:
    - name: B
      components: [{type: Probe}]
      children:
        - {name: C, components: [{type: Probe}]}
    - {name: D, active: false, components: [{type: Probe}]}
)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Take(), (V{"a1:create", "a1:enable", "a2:create", "a2:enable", "B:create", "B:enable",
                         "C:create", "C:enable"}));
    // D was never live: activating it now creates it, once.
    root->FindChild("D")->SetActive(true);
    // Create belongs to the first activation alone: the second one adds just an enable.
    root->FindChild("D")->SetActive(false);
    root->FindChild("D")->SetActive(true);
    EXPECT_EQ(Take(), (V{"D:create", "D:enable", "D:disable", "D:enable"}));
}

TEST_F(Lifecycle, FirstFrameRunsBeforeTheFirstUpdateAndNextFrameForLateObjects) {
    tw.LoadOne("- {name: A, components: [{type: Probe}]}");
    Take();
    tw.Step();
    EXPECT_EQ(Take(), (V{"A:first", "A:update"}));
    // An object made during a frame (here: between frames, as an update would) starts on the next one.
    auto* late = tw->CreateObject("L");
    // The object is already live, so create and enable run inside AddComponent(), while the
    // first-frame hook waits for Step().
    late->AddComponent<Probe>();
    EXPECT_EQ(Take(), (V{"L:create", "L:enable"}));
    tw.Step();
    EXPECT_EQ(Take(), (V{"L:first", "A:update", "L:update"})); // all first-frame hooks come before updates
}

TEST_F(Lifecycle, DestroyRunsHooksChildrenFirstAndHandlesReadNone) {
    auto* root = tw.LoadOne(R"(
- name: A
  components: [{type: Probe}]
  children: [{name: B, components: [{type: Probe}]}]
)");
    Ref<SceneObject> a(root), b(root->FindChild("B"));
    Ref<Probe> pb(b->GetComponent<Probe>());
    Take();
    tw->Destroy(root);
    EXPECT_EQ(Take(), (V{"B:disable", "B:destroy", "A:disable", "A:destroy"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(pb);
    EXPECT_EQ(tw->Find("A"), nullptr);
    tw.Step();
    EXPECT_TRUE(Take().empty()); // no updates for the dead
}

TEST_F(Lifecycle, ComponentEnabledFlagIsSeparateFromObjectActivity) {
    auto* root = tw.LoadOne("- {name: A, components: [{type: Probe, enabled: false}]}");
    // The disabled flag holds back enable, first and update but not create, which follows the
    // object's activity.
    EXPECT_EQ(Take(), (V{"A:create"}));
    auto* p = root->GetComponent<Probe>();
    tw.Step();
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    tw.Step();
    EXPECT_EQ(Take(), (V{"A:enable", "A:first", "A:update"}));
}

// A component keeps its own copy of its object's activity (the update walk reads no other memory): every
// way an object's activity changes must reach it, and only live components update.
TEST_F(Lifecycle, LivenessFollowsEveryChangeOfTheObjectsActivity) {
    auto* root = tw.LoadOne(R"(
- name: A
  components: [{type: Probe}]
  children:
    - name: B
      components: [{type: Probe}]
      children: [{name: C, components: [{type: Probe}]}]
)");
    auto* b = root->FindChild("B");
    auto* c = b->FindChild("C");
    // Starts inactive, and has no components of its own, so it adds no update line; it serves as a
    // second parent for c.
    auto* other = tw->CreateObject("O", nullptr, false);
    tw.Step();
    // Works out which components should be live from the public state, then compares that with
    // IsLive() and with the updates of one real frame. Since updates are listed by object name, a
    // tag used here has to equal that name.
    auto check = [&](const char* _after) {
        std::vector<std::string> live;
        for (auto* o : {root, b, c, other})
            for (const auto& comp : o->Components()) {
                const bool expected = !comp->IsDestroyed() && comp->Enabled() && o->ActiveInHierarchy();
                EXPECT_EQ(comp->IsLive(), expected) << _after << ": " << o->Name();
                if (expected) live.push_back(o->Name() + ":update");
            }
        // Drops the hooks caused by the change itself, so the list holds what the next frame
        // produces.
        Take();
        tw.Step();
        std::vector<std::string> updated;
        for (const auto& e : Take())
            if (e.ends_with(":update")) updated.push_back(e);
        // Sorting leaves the update order out of the comparison but keeps duplicates, so an object
        // with two live components must show up twice.
        std::sort(live.begin(), live.end());
        std::sort(updated.begin(), updated.end());
        EXPECT_EQ(updated, live) << _after;
    };
    check("start");
    b->SetActive(false);
    check("a parent deactivated");
    // From here on c carries two probes: once its new root is activated it gives two C:update
    // lines, and after one is disabled a single one.
    c->AddComponent<Probe>()->tag = "C";
    check("a component added below an inactive parent");
    b->SetActive(true);
    check("the parent active again");
    c->SetParent(other);
    check("moved under an inactive root");
    other->SetActive(true);
    check("that root activated");
    c->SetParent(b);
    check("moved back");
    c->GetComponent<Probe>()->SetEnabled(false);
    check("one of two components disabled");
    tw->Destroy(b->GetComponent<Probe>());
    check("a component destroyed");
    root->SetActive(false);
    root->SetActive(true);
    check("the root off and on");
}

TEST_F(Lifecycle, PersistentObjectsSurviveSingleLoadsAndAdditiveLoadsKeepTheRest) {
    auto* keep = tw->CreateObject("Keeper");
    tw->MarkPersistent(keep);
    tw->CreateObject("Doomed");
    // This helper has finished the load when it returns, whereas LoadScene() on the world itself
    // waits for the next frame.
    tw.LoadScene("Title");
    EXPECT_NE(tw->Find("Keeper"), nullptr);
    EXPECT_EQ(tw->Find("Doomed"), nullptr);
    EXPECT_EQ(tw->ActiveSceneName(), "Title");
    tw->LoadSceneNow("RoomPreview", engine::LoadMode::Additive);
    EXPECT_NE(tw->Find("SceneTitle"), nullptr);
    EXPECT_NE(tw->Find("SceneRoomPreview"), nullptr);
    EXPECT_EQ(tw->ActiveSceneName(), "Title");
}

TEST_F(Lifecycle, SceneLoadTakesEffectAtTheStartOfTheNextFrame) {
    tw->LoadScene("Title");
    EXPECT_EQ(tw->Find("SceneTitle"), nullptr);
    tw.Step();
    EXPECT_NE(tw->Find("SceneTitle"), nullptr);
}

// A browser brings the scenes' files in while the game runs: a load waits for its scene, and the loads
// asked for after it wait behind it, in their order.
TEST_F(Lifecycle, ASceneLoadWaitsForItsSceneToArriveAndTheLoadsAfterItWaitBehindIt) {
    std::set<std::string> arrived;
    tw->SetArrivalGate([&](const std::string& _scene) { return arrived.count(_scene) > 0; });
    std::vector<std::string> heard;
    tw->onSceneLoaded.AddListener([&](const std::string& _name) { heard.push_back(_name); });
    tw->LoadScene("Title");
    tw->LoadScene("RoomPreview", engine::LoadMode::Additive);
    tw.Step(3);
    EXPECT_TRUE(heard.empty());
    arrived.insert("RoomPreview"); // here first, but asked for after the title
    // RoomPreview could load now, but Title stands ahead of it and hasn't arrived, so nothing is
    // announced.
    tw.Step();
    EXPECT_TRUE(heard.empty());
    tw->LoadScene("Title"); // asked for while the others wait: after them
    arrived.insert("Title");
    // With both scenes here a single frame works off the whole queue in the order of the requests,
    // the second Title included.
    tw.Step();
    EXPECT_EQ(heard, (V{"Title", "RoomPreview", "Title"}));
    EXPECT_NE(tw->Find("SceneTitle"), nullptr);
    EXPECT_EQ(tw->Find("SceneRoomPreview"), nullptr); // the single load after it replaced it
}
TEST_F(Lifecycle, EverySceneLoadIsAnnouncedOnceItsObjectsAreLive) {
    std::vector<std::string> heard;
    tw->onSceneLoaded.AddListener([&](const std::string& _name) {
        // Looks the object up from inside the callback, so a notice sent before the objects are in
        // place would be recorded as absent.
        auto* main = tw->Find(_name == "Title" ? "SceneTitle" : "SceneRoomPreview");
        heard.push_back(_name + (main && main->ActiveInHierarchy() ? ":live" : ":absent"));
    });
    tw->LoadScene("Title");
    EXPECT_TRUE(heard.empty()) << "a load takes effect in the next frame";
    tw.Step();
    tw->LoadSceneNow("RoomPreview", engine::LoadMode::Additive);
    tw->LoadSceneNow("Nowhere", engine::LoadMode::Single); // cannot be read: nothing loaded
    tw.LoadScene("Title");                                 // the same scene again is a new load
    EXPECT_EQ(heard, (V{"Title:live", "RoomPreview:live", "Title:live"}));
}

TEST_F(Lifecycle, FindComponentCoversScenesInLoadOrderAndHierarchyOrder) {
    tw.Load(R"(
- {name: A, children: [{name: A1, active: false, components: [{type: Probe, tag: hidden}]}]}
- {name: B, components: [{type: Probe, tag: b}]}
)");
    // The tag hidden comes first in the hierarchy but sits on an inactive object, so the search
    // passes over it unless the argument is true.
    EXPECT_EQ(tw->FindComponent<Probe>()->tag, "b");
    EXPECT_EQ(tw->FindComponent<Probe>(true)->tag, "hidden");
    EXPECT_EQ(tw->FindComponents<Probe>(true).size(), 2u);
}

} // namespace
