#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

#include "escape/EscActionView.h"
#include "escape/EscItem.h"
#include "escape/EscSystem.h"
#include "support/TestWorld.h"

namespace {

std::string PathUnder(engine::SceneObject* _o, engine::SceneObject* _root) {
    std::string p;
    for (auto* o = _o; o && o != _root; o = o->Parent())
        p = "/" + o->Name() + p;
    return p.empty() ? p : p.substr(1);
}

// Every button of every view in the shipped chapters takes a tap at its centre with every item of the room
// held: the shell's item bar at its widest and the buttons along the top lie over none of them. (Pieces of
// the room over one another are the room's own choice, e.g. a bolt over the door it holds.)
TEST(ChapterTouch, EveryButtonOfEveryViewAnswersWithEveryItemHeld) {
    for (const char* file : {"Rooms/Chapter1.yaml", "Rooms/Chapter2.yaml", "Rooms/Chapter3.yaml"}) {
        SCOPED_TRACE(file);
        test::TestWorld tw;
        tw.Load(std::string(R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - template: )") +
                file + R"(
      overrides:
        "": {EscSystem: {autoStart: true}}
)");
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
        auto* room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        auto* roomObject = room->Object();
        // The first look round, skipped, and what it leaves open.
        tw.StepSeconds(1);
        ASSERT_TRUE(tw.Tap("Stage/Room/TalkDialog/Panel/Modes/Skip"));
        tw.StepSeconds(4);
        if (auto* close = tw.Find("Stage/Room/ItemDialog/Panel/Close"); close && close->ActiveInHierarchy()) {
            ASSERT_TRUE(tw.Tap(close));
        }
        tw.StepSeconds(1);
        for (auto* item : room->GetComponentsInChildren<game::EscItem>(true))
            if (item->count == 0) item->GetItem();
        tw.StepSeconds(1);
        auto* ui = tw.world().GetSystem<engine::ui::UiSystem>();
        auto* views = tw.Find("Stage/Room/Views");
        ASSERT_NE(views, nullptr);
        // What the shell draws over every view: the item bar and the buttons along the top.
        std::vector<std::pair<std::string, engine::Rect>> bars;
        for (const char* bar :
             {"ItemLayer/ItemBar", "UI/LogButton", "UI/HintButton", "UI/MenuButton", "UI/BackButton"}) {
            auto* o = tw.Find(std::string("Stage/Room/") + bar);
            ASSERT_NE(o, nullptr) << bar;
            bars.emplace_back(bar, engine::ui::PlacementOf(o).ScreenRect());
        }
        int looked = 0;
        for (auto* view : views->GetComponentsInChildren<game::EscActionView>(true)) {
            if (view->Object()->Parent() != views) continue;
            view->Execute();
            tw.Step();
            // Also what shows only in a later state (a key in an opened drawer): shown for the look.
            for (auto* button : view->Object()->GetComponentsInChildren<engine::ui::Button>(true)) {
                auto* o = button->Object();
                std::vector<engine::SceneObject*> shown;
                for (auto* a = o; a && a != view->Object(); a = a->Parent())
                    if (!a->ActiveSelf()) {
                        a->SetActive(true);
                        shown.push_back(a);
                    }
                tw.Step();
                engine::ui::Placement place = engine::ui::PlacementOf(o);
                auto* top = place.inCanvas ? ui->Raycast(place.ScreenRect().center()) : nullptr;
                for (auto* a : shown)
                    a->SetActive(false);
                if (!place.inCanvas) continue;
                ++looked;
                const engine::Rect area = place.ScreenRect();
                // A control the size of a fingertip (a dial's arrow, a lamp) shows whole: half of it under
                // the shell's buttons or bar reads as cut off. Larger touch areas (a wall, a painting) may
                // reach under.
                const bool control = std::max(area.width, area.height) <= 300;
                for (auto& [bar, rect] : bars)
                    if (bar != "UI/BackButton" || view->backView) {
                        EXPECT_FALSE(rect.Contains(area.center()))
                            << PathUnder(o, roomObject) << " has its centre under " << bar;
                        const engine::Rect both = rect.Intersect(area);
                        if (control) {
                            EXPECT_FALSE(both.width > 0 && both.height > 0)
                                << PathUnder(o, roomObject) << " lies partly under " << bar << " ("
                                << both.width << " x " << both.height << ")";
                        }
                    }
                auto* by = top ? top->Object() : nullptr;
                // A toggle that is off takes no touch by design; what lies under it must answer then (a
                // dark lamp that says nothing looks broken).
                if (!by) {
                    if (o->ActiveInHierarchy())
                        ADD_FAILURE() << PathUnder(o, roomObject) << " answers no tap where it is drawn";
                    continue;
                }
                if (by == o || by->IsDescendantOf(o) || by->IsDescendantOf(views)) continue;
                ADD_FAILURE() << PathUnder(o, roomObject) << " is covered by " << PathUnder(by, roomObject);
            }
        }
        EXPECT_GT(looked, 20);
    }
}

} // namespace
