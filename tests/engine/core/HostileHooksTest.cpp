// Hooks that change what the engine is walking, throw, or start routines at the wrong moment.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "support/TestWorld.h"

using engine::Component;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
namespace w = engine::wait;

namespace {

// Points at the running fixture's log. TearDown sets it back to null, so hooks that fire later,
// while the world itself is torn down, skip the write in Run().
std::vector<std::string>* g_log = nullptr;

// Writes every hook it sees as "tag:hook" and runs what a test gives it there.
class Hooked : public Component {
  public:
    std::string tag;
    std::function<void(Hooked&)> onCreate, onEnable, onFirst, onUpdate, onDisable, onDestroy;
    std::function<void(Hooked&, bool)> onPause;
    // The line is written before the action runs, so whatever the action sets off is logged after
    // it: when h1's destroy hook destroys h3, the log reads h1:destroy, h3:disable. An empty tag
    // falls back to the object's name.
    void Run(const char* _hook, std::function<void(Hooked&)>& _f) {
        if (g_log) g_log->push_back((tag.empty() ? Object()->Name() : tag) + ":" + _hook);
        if (_f) _f(*this);
    }
    void OnCreate() override { Run("create", onCreate); }
    void OnEnable() override { Run("enable", onEnable); }
    void OnFirstFrame() override { Run("first", onFirst); }
    void OnUpdate() override { Run("update", onUpdate); }
    void OnDisable() override { Run("disable", onDisable); }
    void OnDestroy() override { Run("destroy", onDestroy); }
    void OnApplicationPause(bool _p) override {
        if (onPause) onPause(*this, _p);
    }
    void Fields(engine::FieldVisitor& _v) override { _v("tag", tag); }
};

// Its fields can't be read while `fragile` is set (a copy reads every field).
bool g_fragile = false;
class Fragile : public Component {
  public:
    void Fields(engine::FieldVisitor&) override {
        if (g_fragile) throw std::runtime_error("unreadable");
    }
};

// Lives as a local inside a routine: its destructor runs when the routine's frame is released, so
// the counter tells whether and how often that happened.
struct Guard {
    int* released;
    ~Guard() { ++*released; }
};

// Members are destroyed in reverse order, so the world goes before the log. Loading logs create
// and enable lines, which is why tests call Take() before the step they want to look at.
class HostileHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        tw.content().Registry().Register<Hooked>();
    }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // An object with two or three tagged components, live.
    SceneObject* Three(const std::string& _name = "A") {
        return tw.LoadOne(
            "- {name: " + _name +
            ", components: [{type: Hooked, tag: h1}, {type: Hooked, tag: h2}, {type: Hooked, tag: h3}]}");
    }
    Hooked* H(SceneObject* _o, size_t _i) { return static_cast<Hooked*>(_o->Components()[_i].get()); }
    std::vector<std::string> log;
    test::TestWorld tw;
};

using V = std::vector<std::string>;

TEST_F(HostileHooks, DestroyHooksThatDestroyOrAddSiblingsKeepTheWalkWhole) {
    auto* a = Three();
    Hooked *h1 = H(a, 0), *h2 = H(a, 1), *h3 = H(a, 2);
    // h3 goes from inside h1's hook, so its two lines come before h2's although it stands last;
    // the outer walk then must not visit it a second time.
    h1->onDestroy = [&](Hooked&) { tw->Destroy(h3); };
    h2->onDisable = [&](Hooked& _h) {
        for (int i = 0; i < 8; ++i) // enough to move the component list
            _h.Object()->AddComponent<Hooked>()->tag = "late";
    };
    Take();
    tw->Destroy(a);
    // The ones added to the dying object never live.
    EXPECT_EQ(Take(),
              (V{"h1:disable", "h1:destroy", "h3:disable", "h3:destroy", "h2:disable", "h2:destroy"}));
    tw.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(HostileHooks, AComponentThatDestroysItselfInOnCreateLeavesItsSiblingsTheirHooks) {
    // Built detached, then made live: the walk that creates them must not skip h2.
    std::vector<SceneObject*> roots;
    // The roots come back detached, with no hook run yet, which leaves room to arm OnCreate before
    // SetParent(nullptr) makes the tree live.
    tw.content().BuildText("- {name: A, components: [{type: Hooked, tag: h1}, {type: Hooked, tag: h2}]}",
                           "inline", tw.world(), roots);
    ASSERT_EQ(roots.size(), 1u);
    H(roots[0], 0)->onCreate = [&](Hooked& _h) { tw->Destroy(&_h); };
    roots[0]->SetParent(nullptr);
    EXPECT_EQ(Take(), (V{"h1:create", "h1:destroy", "h2:create", "h2:enable"}));
    tw.Step();
    EXPECT_EQ(Take(), (V{"h2:first", "h2:update"}));
}

TEST_F(HostileHooks, DeactivationGoesOnWhenAHookDestroysItsOwnComponentOrASibling) {
    auto* a = Three();
    // The destroy comes while h1 is already in its disable hook: the hook isn't run a second time,
    // and h1:destroy follows directly, before h2's turn.
    H(a, 0)->onDisable = [&](Hooked& _h) { tw->Destroy(&_h); };
    // Added to an object that is on its way to inactive, the component gets no create hook yet;
    // that waits for SetActive(true) below.
    H(a, 1)->onDisable = [&](Hooked& _h) { _h.Object()->AddComponent<Hooked>()->tag = "late"; };
    Take();
    a->SetActive(false);
    EXPECT_EQ(Take(), (V{"h1:disable", "h1:destroy", "h2:disable", "h3:disable"}));
    a->SetActive(true); // the late one joins as an ordinary component
    EXPECT_EQ(Take(), (V{"h2:enable", "h3:enable", "late:create", "late:enable"}));
}

TEST_F(HostileHooks, ChildrenDestroyedOrMovedByTheirSiblingsHooks) {
    auto* root = tw.LoadOne(R"(
- name: P
  children:
    - {name: C1, components: [{type: Hooked}]}
    - {name: C2, components: [{type: Hooked}]}
    - {name: C3, components: [{type: Hooked}]}
)");
    Ref<SceneObject> c2(root->FindChild("C2")), c3(root->FindChild("C3"));
    root->FindChild("C1")->GetComponent<Hooked>()->onDisable = [&](Hooked&) {
        // Doesn't run C2's hooks on the spot: otherwise C2:disable would stand between C1:disable
        // and C1:destroy in the expected log.
        tw->Destroy(c2.get());
        c3->SetParent(nullptr); // a dying tree can't be left
    };
    Take();
    tw->Destroy(root);
    // C2 goes in its turn, and C3 stays in the tree that is going.
    EXPECT_EQ(Take(),
              (V{"C1:disable", "C1:destroy", "C2:disable", "C2:destroy", "C3:disable", "C3:destroy"}));
    EXPECT_FALSE(c3);
    EXPECT_TRUE(tw.HasLine("SetParent: [C3] can't be moved: it is being destroyed"));
}

TEST_F(HostileHooks, NoRoutineStartsOnWhatIsBeingDestroyedOrDeactivated) {
    int ran = 0;
    // Counts both before and after its first wait, so ran stays 0 only if the routine was never
    // entered. The closure has a name because a coroutine lambda reaches its captures through the
    // closure object, which must still exist when the body runs.
    auto body = [&]() -> Routine {
        ++ran;
        co_await w::NextFrame();
        ++ran;
    };
    auto* a = tw.LoadOne(R"(
- name: A
  components: [{type: Hooked, tag: a}]
  children: [{name: B, components: [{type: Hooked, tag: b}]}]
)");
    auto* ha = H(a, 0);
    auto* hb = a->FindChild("B")->GetComponent<Hooked>();
    std::vector<engine::RoutineHandle> handles;
    // The handle is kept even for a refused start, so the size check below proves that the four
    // hooks really ran: two on ha, one on extra, one on hb.
    auto start = [&](Hooked& _on) { handles.push_back(_on.StartRoutine(body(), "Late")); };

    // A component destroyed on its own, its object still active.
    ha->onDisable = [&](Hooked& _h) { start(_h); };
    ha->onDestroy = [&](Hooked& _h) { start(_h); };
    // A deactivation: the parent's hook reaches a child that is about to go.
    hb->onDisable = nullptr;
    auto* extra = a->AddComponent<Hooked>();
    extra->tag = "x";
    extra->onDisable = [&](Hooked&) { start(*hb); };
    tw->Destroy(ha);
    a->SetActive(false);
    // A destroy: the child's hook reaches its parent, which goes next.
    a->SetActive(true);
    // Without this, destroying a would run the disable hook again and add a fifth handle.
    extra->onDisable = nullptr;
    hb->onDestroy = [&](Hooked&) { start(*extra); };
    tw->Destroy(a);

    ASSERT_EQ(handles.size(), 4u);
    for (auto& h : handles)
        EXPECT_FALSE(h.IsRunning());
    tw.Step(3);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(tw->LiveRoutineCount(), 0u);
    EXPECT_EQ(tw.CountLines("routine [Late] not started"), 4u);
}

TEST_F(HostileHooks, AWaitConditionThatStartsRoutinesAndOneThatStopsItself) {
    auto* a = Three();
    Hooked* h = H(a, 0);
    int started = 0, stopped = 0;
    auto leaf = [&]() -> Routine {
        ++started;
        co_await w::NextFrame();
    };
    bool spawn = true;
    auto spawner = [&]() -> Routine {
        // The flag is cleared after the loop, so the 64 routines are started by a single
        // evaluation; returning false keeps the spawner waiting for the remaining steps.
        co_await w::Until([&] {
            if (spawn)
                for (int i = 0; i < 64; ++i) // grows the scheduler's list under its own feet
                    h->StartRoutine(leaf());
            spawn = false;
            return false;
        });
    };
    int evaluations = 0;
    auto suicidal = [&]() -> Routine {
        Guard g{&stopped};
        int local = 5;
        // The condition reads a local of the routine's own frame after StopRoutine() has been
        // called on it, so the frame has to outlive the call that stops it.
        co_await w::While([&] {
            if (++evaluations > 1) h->StopRoutine("Self"); // from the routine phase on
            return local == 5; // still readable: the frame goes once the condition returns
        });
    };
    h->StartRoutine(spawner(), "Spawner");
    h->StartRoutine(suicidal(), "Self");
    tw.Step(3);
    EXPECT_EQ(started, 64);
    EXPECT_EQ(stopped, 1);
    // One evaluation before the routine phase and one in it. The second returns true, which would
    // mean waiting on, but the stop wins and there is no third.
    EXPECT_EQ(evaluations, 2);
}

// ---- exceptions

struct HookCase {
    const char* hook;
    std::function<void(Hooked&, std::function<void(Hooked&)>)> arm;
};

TEST_F(HostileHooks, EveryHookIsAnExceptionBoundary) {
    auto boom = [](Hooked&) { throw std::runtime_error("boom"); };
    // The pause row ignores the action it is given and throws an int, so the boundary must also
    // hold for what isn't a std::exception.
    const HookCase cases[] = {
        {"OnCreate", [](Hooked& _h, auto _f) { _h.onCreate = _f; }},
        {"OnEnable", [](Hooked& _h, auto _f) { _h.onEnable = _f; }},
        {"OnFirstFrame", [](Hooked& _h, auto _f) { _h.onFirst = _f; }},
        {"OnUpdate", [](Hooked& _h, auto _f) { _h.onUpdate = _f; }},
        {"OnDisable", [](Hooked& _h, auto _f) { _h.onDisable = _f; }},
        {"OnDestroy", [](Hooked& _h, auto _f) { _h.onDestroy = _f; }},
        {"OnApplicationPause", [](Hooked& _h, auto) { _h.onPause = [](Hooked&, bool) { throw 42; }; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.hook);
        std::vector<SceneObject*> roots;
        tw.content().BuildText("- {name: Room, children: [{name: Box, components: [{type: Hooked, tag: bad}, "
                               "{type: Hooked, tag: ok}]}]}",
                               "inline", tw.world(), roots);
        auto* box = roots.at(0)->FindChild("Box");
        c.arm(*H(box, 0), boom);
        Take();
        tw.ClearLines();
        roots[0]->SetParent(nullptr);
        tw.Step(2);
        tw->SetPaused(true);
        tw->SetPaused(false);
        tw->Destroy(roots[0]);
        tw.Step();
        // ok stands after bad in the component list, so its disable and destroy are the last two
        // lines. Both its updates come from Step(2), as the final Step() runs after the destroy.
        auto seen = Take();
        // The sibling after it went through its whole life all the same.
        EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (V{"ok:disable", "ok:destroy"}));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "ok:update"), 2);
        EXPECT_TRUE(tw.HasLine(std::string(c.hook) + " of [Hooked on Room/Box] threw: "))
            << tw.Lines().size();
    }
}

TEST_F(HostileHooks, ThrowingRoutinesConditionsListenersAndCopiesAreContained) {
    auto* a = Three();
    Hooked* h = H(a, 0);
    int asked = 0;
    auto body = [&]() -> Routine {
        co_await w::Until([&]() -> bool {
            // The first evaluation returns false and leaves the routine waiting, so the throw
            // comes with the second one, inside Step().
            if (++asked > 1) throw std::runtime_error("cond"); // in the routine phase
            return false;
        });
    };
    auto thrower = [&]() -> Routine {
        co_await w::NextFrame();
        throw std::runtime_error("resume");
    };
    auto h1 = h->StartRoutine(body(), "Cond");
    auto h2 = h->StartRoutine(thrower(), "Bad");
    // A throwing listener stops neither the others nor the frame.
    engine::Event event;
    int heard = 0;
    // Registered first, so heard can reach 1 only if Invoke() goes on after a listener has thrown.
    event.AddListener([] { throw std::runtime_error("listener"); });
    event.AddListener([&] { ++heard; });
    event.Invoke();
    EXPECT_EQ(heard, 1);
    tw.Step(2);
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_TRUE(tw.HasLine("routine [Cond] on [Hooked on A] stopped: its wait condition threw: cond"));
    EXPECT_TRUE(tw.HasLine("routine [Bad] on [Hooked on A] stopped by an exception: resume"));
    EXPECT_TRUE(tw.HasLine("listener threw: listener"));

    tw.content().Registry().Register<Fragile>();
    a->AddComponent<Fragile>();
    // The flag is global and stays up just for the copy. The check is an EXPECT, which goes on
    // after a failed comparison, so the flag is lowered either way.
    g_fragile = true;
    EXPECT_EQ(tw->Instantiate(*a), nullptr);
    g_fragile = false;
    EXPECT_TRUE(tw.HasLine("Instantiate: [A] could not be copied: unreadable"));
    tw.Step();
}

// ---- input and the first frame

TEST_F(HostileHooks, AnObjectMadeByATapStartsOnTheNextFrame) {
    auto* canvas = tw.LoadOne(R"(
- name: C
  components: [{type: Canvas}]
  children: [{name: Go, rect: {stretch: true}, components: [{type: NullImage}, {type: Button}]}]
)");
    tw.Step();
    // Create and enable run inside the tap itself, as soon as the component is added; first and
    // update wait for the next Step().
    canvas->FindChild("Go")->GetComponent<engine::ui::Button>()->onClick.AddListener(
        [&] { tw->CreateObject("Made")->AddComponent<Hooked>(); });
    Take();
    ASSERT_TRUE(tw.Tap("C/Go"));
    EXPECT_EQ(Take(), (V{"Made:create", "Made:enable"}));
    tw.Step();
    EXPECT_EQ(Take(), (V{"Made:first", "Made:update"}));
}

} // namespace
