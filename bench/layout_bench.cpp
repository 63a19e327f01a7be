// How the UI layout pass (layout controllers, then placing and collecting what is drawn) grows with the
// number of rectangles, for wide trees of nested rows and for deep chains of fitted texts.
#include <benchmark/benchmark.h>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

std::unique_ptr<World> NewWorld() {
    Log::SetConsole(false);
    auto world = std::make_unique<World>(std::make_shared<Content>(""));
    Install(*world);
    return world;
}

SceneObject* Rectangle(World& _world, SceneObject* _parent, Vec2 _size) {
    auto* o = _world.CreateObject("R", _parent);
    o->EnsureRect().sizeDelta = _size;
    return o;
}

void FitText(SceneObject* _o) {
    auto* t = _o->AddComponent<Text>();
    t->text = "引き出しの中に古い鍵がある。";
    t->fontSize = 20;
    _o->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
}

// Rows of rows, ten to a row, each row a layout group sized by its fitter; the leaves are pictures, one
// in ten a fitted text. About _n rectangles in all.
void BuildRows(World& _world, SceneObject* _row, int _depth, int& _left) {
    for (int i = 0; i < 10 && _left > 0; ++i) {
        --_left;
        auto* child = Rectangle(_world, _row, {40, 40});
        if (_depth > 1 && _left > 0) {
            child->AddComponent<HorizontalLayoutGroup>()->spacing = 2;
            child->AddComponent<ContentSizeFitter>()->horizontalFit =
                ContentSizeFitter::FitMode::PreferredSize;
            BuildRows(_world, child, _depth - 1, _left);
        } else if (i == 0) {
            FitText(child);
        } else {
            child->AddComponent<Image>();
        }
    }
}

void BM_LayoutNestedRows(benchmark::State& _state) {
    const int n = int(_state.range(0));
    auto world = NewWorld();
    auto* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    int depth = 1;
    for (int cap = 10; cap < n; cap *= 10)
        ++depth;
    int left = n;
    while (left > 0) {
        auto* top = Rectangle(*world, canvas, {1920, 40});
        top->AddComponent<HorizontalLayoutGroup>();
        --left;
        BuildRows(*world, top, depth, left);
    }
    world->Step();
    auto* ui = world->GetSystem<UiSystem>();
    for (auto _ : _state)
        ui->OnLayout();
    _state.counters["rectangles"] = double(n);
    _state.counters["drawn"] = double(ui->Entries().size());
}
BENCHMARK(BM_LayoutNestedRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Chains of 100 rectangles, each inside the last, each a fitted text: a fitter's size comes from every
// rectangle above it.
void BM_LayoutDeepFitters(benchmark::State& _state) {
    const int n = int(_state.range(0));
    auto world = NewWorld();
    auto* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int made = 0; made < n;) {
        SceneObject* parent = canvas;
        for (int d = 0; d < 100 && made < n; ++d, ++made) {
            parent = Rectangle(*world, parent, {-2, 0});
            auto* r = parent->Rect();
            r->anchorMin = {0, 0};
            r->anchorMax = {1, 1};
            FitText(parent);
        }
    }
    world->Step();
    auto* ui = world->GetSystem<UiSystem>();
    for (auto _ : _state)
        ui->OnLayout();
    _state.counters["rectangles"] = double(n);
}
BENCHMARK(BM_LayoutDeepFitters)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
