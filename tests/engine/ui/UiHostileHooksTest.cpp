// Tap handlers and layout hooks that change what the UI system is walking, or throw.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "support/TestWorld.h"

using engine::InputEvent;
using engine::SceneObject;
using engine::Vec2;
using engine::ui::Button;

namespace {

// A touch handler of its own that fails when tapped.
class Thrower : public engine::Component, public engine::ui::PointerHandler {
  public:
    bool OnPointerDown(const engine::ui::PointerEvent&) override { return true; }
    bool OnPointerClick(const engine::ui::PointerEvent&) override { throw std::runtime_error("boom"); }
};

// A layout controller that runs what a test gives it.
class Shaper : public engine::Component, public engine::ui::LayoutController {
  public:
    std::function<void(Shaper&)> onLayout;
    int runs = 0;
    void ApplyLayout() override {
        ++runs;
        if (onLayout) onLayout(*this);
    }
};

// Destroys a canvas after the frame's layout, as a closing dialog's last routine step may.
class LateCloser : public engine::Component {
  public:
    engine::Ref<SceneObject> target;
    void Close() { StartRoutine(Run()); }

  private:
    engine::Routine Run() {
        co_await engine::wait::EndOfFrame();
        GetWorld().Destroy(target.get());
    }
};

constexpr const char* kScene = R"(
- name: Low
  components: [{type: Canvas, sortOrder: 0}]
  children:
    - name: Panel
      rect: {stretch: true}
      children:
        - {name: A, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [200, 200], sizeDelta: [200, 200]},
           components: [{type: Image}, {type: Button, keys: [Return]}]}
        - {name: B, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [600, 200], sizeDelta: [200, 200]},
           components: [{type: Image}, {type: Button, keys: [space]}]}
- name: High
  components: [{type: Canvas, sortOrder: 5}]
  children:
    - {name: C, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1000, 200], sizeDelta: [200, 200]},
       components: [{type: Image}, {type: Button}]}
)";

const Vec2 kA{200, 200}, kB{600, 200}, kC{1000, 200};

class UiHostileHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.content().Registry().Register<Thrower>();
        tw.content().Registry().Register<Shaper>();
        tw.content().Registry().Register<LateCloser>();
        ui = tw->GetSystem<engine::ui::UiSystem>();
    }
    std::vector<engine::Ref<SceneObject>> Load() {
        taps.clear();
        auto built = tw.Load(kScene);
        std::vector<engine::Ref<SceneObject>> roots(built.begin(), built.end());
        for (const char* path : {"Low/Panel/A", "Low/Panel/B", "High/C"})
            Listen(tw.Get<Button>(path), path);
        tw.Step();
        return roots;
    }
    void Listen(Button* _b, std::string _name) {
        _b->onClick.AddListener([this, _name] { ++taps[_name]; });
    }
    void Queue(InputEvent::Type _type, Vec2 _p, int _key = 0) {
        InputEvent e;
        e.type = _type;
        e.position = _p;
        e.key = _key;
        tw->QueueInput(e);
    }
    void QueueTap(Vec2 _p) {
        Queue(InputEvent::Type::PointerDown, _p);
        Queue(InputEvent::Type::PointerUp, _p);
    }
    // A 200 x 200 picture centred at a point of the screen, under a parent.
    SceneObject* Picture(const std::string& _name, SceneObject* _parent, Vec2 _at) {
        auto* o = tw->CreateObject(_name, _parent);
        auto& r = o->EnsureRect();
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = _at;
        r.sizeDelta = {200, 200};
        o->AddComponent<engine::ui::Image>();
        return o;
    }
    // What a case left of its scene goes (a tap may have destroyed some of it already).
    void Clear(const std::vector<engine::Ref<SceneObject>>& _roots) {
        for (auto& r : _roots)
            if (r) tw->Destroy(r.get());
        tw.Step();
    }
    test::TestWorld tw;
    engine::ui::UiSystem* ui = nullptr;
    std::map<std::string, int> taps;
};

TEST_F(UiHostileHooks, ATapThatDestroysWhatIsBeingDispatchedLeavesTheRestOfTheFrameItsInput) {
    struct Case {
        const char* name;
        std::function<void(test::TestWorld&)> destroy;
        int bTaps; // B stands beside A: it survives unless its parent or canvas goes
    } cases[] = {
        {"the button's object", [](test::TestWorld& _tw) { _tw->Destroy(_tw.Find("Low/Panel/A")); }, 1},
        {"the button itself", [](test::TestWorld& _tw) { _tw->Destroy(_tw.Get<Button>("Low/Panel/A")); }, 1},
        {"its parent", [](test::TestWorld& _tw) { _tw->Destroy(_tw.Find("Low/Panel")); }, 0},
        {"its canvas", [](test::TestWorld& _tw) { _tw->Destroy(_tw.Find("Low")); }, 0},
        {"its canvas, deactivated", [](test::TestWorld& _tw) { _tw.Find("Low")->SetActive(false); }, 0},
    };
    for (auto& c : cases) {
        auto roots = Load();
        tw.Get<Button>("Low/Panel/A")->onClick.AddListener([&] { c.destroy(tw); });
        // One frame's input: A twice, B by its key, C: what A's tap took away takes nothing more.
        QueueTap(kA);
        QueueTap(kA);
        Queue(InputEvent::Type::KeyDown, {}, engine::KeySpace);
        QueueTap(kC);
        tw.Step();
        EXPECT_EQ(taps["Low/Panel/A"], 1) << c.name;
        EXPECT_EQ(taps["Low/Panel/B"], c.bTaps) << c.name;
        EXPECT_EQ(taps["High/C"], 1) << c.name;
        EXPECT_EQ(ui->LastTapTarget(), tw.Find("High/C")) << c.name;
        engine::DrawList frame;
        tw.Step(2);
        tw->Render(frame);
        EXPECT_FALSE(tw.HasLine("threw")) << c.name;
        Clear(roots);
    }
}

TEST_F(UiHostileHooks, ATapThatChangesTheTouchTargetsIsSeenByTheNextTapOfTheSameFrame) {
    auto roots = Load();
    auto* a = tw.Get<Button>("Low/Panel/A");
    // A list refresh: A goes, a new button takes its place; B is switched off.
    a->onClick.AddListener([&] {
        tw->Destroy(tw.Find("Low/Panel/A"));
        Listen(Picture("A2", tw.Find("Low/Panel"), kA)->AddComponent<Button>(), "A2");
        tw.Find("Low/Panel/B")->SetActive(false);
    });
    QueueTap(kA);
    QueueTap(kA);
    QueueTap(kB);
    tw.Step();
    EXPECT_EQ(taps["Low/Panel/A"], 1);
    EXPECT_EQ(taps["A2"], 1) << "the new button is where the finger is";
    EXPECT_EQ(taps["Low/Panel/B"], 0) << "a switched-off button takes nothing";
    Clear(roots);
}

TEST_F(UiHostileHooks, AHandlerThatThrowsIsOneErrorLineAndTheRestOfTheInputGoesOn) {
    auto roots = Load();
    Picture("T", tw.Find("Low/Panel"), {1400, 200})->AddComponent<Thrower>();
    tw.Step();
    QueueTap({1400, 200});
    QueueTap(kC);
    tw.Step();
    EXPECT_TRUE(tw.HasLine("OnPointerClick of [Thrower on Low/Panel/T] threw: boom"));
    EXPECT_FALSE(tw.HasLine("frame step"));
    EXPECT_EQ(taps["High/C"], 1);
    Clear(roots);
}

TEST_F(UiHostileHooks, LayoutHooksThatChangeTheTreeOrThrowLeaveTheLayoutWhole) {
    auto* canvas = tw.LoadOne(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: Row
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [10, 100]}
      components: [{type: HorizontalLayoutGroup, spacing: 10}, {type: ContentSizeFitter, horizontalFit: PreferredSize}]
      children:
        - {name: X, rect: {sizeDelta: [100, 100]}, components: [{type: Shaper}]}
        - {name: Y, rect: {sizeDelta: [100, 100]}, components: [{type: Shaper}]}
        - {name: Z, rect: {sizeDelta: [100, 100]}, components: [{type: Shaper}]}
)");
    ASSERT_NE(canvas, nullptr);
    auto* row = tw.Find("C/Row");
    auto* x = tw.Get<Shaper>("C/Row/X");
    auto* z = tw.Get<Shaper>("C/Row/Z");
    engine::Ref<SceneObject> y = tw.Find("C/Row/Y");
    // X grows its own component list and its parent's child list (both move in memory) and removes Y;
    // Z fails once.
    x->onLayout = [&](Shaper& _s) {
        if (_s.runs > 1) return;
        for (int i = 0; i < 8; ++i)
            _s.Object()->AddComponent<engine::ui::Image>();
        for (int i = 0; i < 8; ++i)
            tw->CreateObject("New" + std::to_string(i), row)->EnsureRect().sizeDelta = {50, 100};
        tw->Destroy(y.get());
    };
    z->onLayout = [](Shaper& _s) {
        if (_s.runs == 1) throw std::runtime_error("no room");
    };
    tw.Step();
    EXPECT_TRUE(tw.HasLine("ApplyLayout of [Shaper on C/Row/Z] threw: no room"));
    EXPECT_FALSE(tw.HasLine("frame step"));
    EXPECT_FALSE(y);
    EXPECT_EQ(x->runs, 1);
    EXPECT_EQ(z->runs, 1) << "the walk goes on after the removal";
    // The row's own controllers ran after its children, over the children it has now: X, Z, 8 new.
    EXPECT_FLOAT_EQ(row->Rect()->sizeDelta.x, 100 + 100 + 8 * 50 + 9 * 10);
    // X's new pictures are drawn in this very frame.
    size_t xPictures = 0;
    for (auto& e : tw->GetSystem<engine::ui::UiSystem>()->Entries())
        if (e.graphic->Object() == x->Object()) ++xPictures;
    EXPECT_EQ(xPictures, 8u);
    tw.Step();
    EXPECT_EQ(x->runs, 2);
    EXPECT_EQ(z->runs, 2);
}

TEST_F(UiHostileHooks, NothingTheUiHoldsPointsAtWhatWasFreed) {
    auto roots = Load();
    auto* closer = tw.Find("High")->AddComponent<LateCloser>();
    closer->target = tw.Find("Low");
    closer->Close();
    // Laid out, drawn, then destroyed at the end of the frame and freed.
    tw.Step();
    ASSERT_EQ(tw.Find("Low"), nullptr);
    EXPECT_EQ(ui->Raycast(kA), nullptr);
    engine::DrawList frame;
    tw->Render(frame);
    size_t drawn = frame.commands.size();
    // Destroyed between frames: not drawn, not hit, though not yet freed.
    tw->Destroy(tw.Find("High/C"));
    EXPECT_EQ(ui->Raycast(kC), nullptr);
    tw->Render(frame);
    EXPECT_LT(frame.commands.size(), drawn);
    Clear(roots);
}

} // namespace
