/*
 * Plays the test room through taps, keys and direct calls, and checks which view, buttons, windows
 * and items result. The Room fixture loads the room with autoStart, steps once and keeps the
 * running EscSystem; its tests then tap objects by path and look at the scene, stepping the world
 * where something takes time, such as a message. Two further tests build small rooms of their own,
 * for touch area colours and for the screen's safe area.
 */
#include <gtest/gtest.h>

#include "engine/core/Keys.h"
#include "engine/ui/UiSystem.h"

#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscItem.h"
#include "escape/EscSystem.h"
#include "support/TestWorld.h"

using game::EscActionView;
using game::EscSystem;
using game::EscToggle;

namespace {

// Counts its executions, so tests can see which action ran.
class CountAction : public game::EscAction {
  public:
    int runs = 0;
    void Execute() override { ++runs; }
};

const char* kRoomPath = "Stage/Room";

class Room : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.content().Registry().Register<CountAction>();
        // The shipped test room on a canvas, as a scene would hold it.
        tw.Load(R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - template: Rooms/TestRoom.yaml
      overrides:
        "": {EscSystem: {autoStart: true}}
      children:
        - {name: Probe, components: [{type: CountAction, id: probe}]}
)");
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        // The room is looked up only after this first step, and the tests count on it being
        // started by then.
        tw.Step();
        room = EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
    }
    std::string P(const std::string& _rest) { return std::string(kRoomPath) + "/" + _rest; }
    EscActionView* View(const std::string& _name) { return tw.Get<EscActionView>(P("Views/" + _name)); }
    // Hidden views are searched too (the true argument) and then filtered by whether they are
    // really visible. Comparing the whole list therefore also proves that no second view was left
    // showing.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (auto* v : room->GetComponentsInChildren<EscActionView>(true))
            if (v->Object()->ActiveInHierarchy()) out.push_back(v->Object()->Name());
        return out;
    }
    // Looks at the button's own flag, not at its parents, so it tells what the room decided for
    // this button.
    bool ButtonShown(const char* _name) { return tw.Find(P(std::string("UI/") + _name))->ActiveSelf(); }
    test::TestWorld tw;
    EscSystem* room = nullptr;
};

using V = std::vector<std::string>;

TEST_F(Room, StartsOnItsStartViewAndNavigatesTheRingOneViewAtATime) {
    EXPECT_TRUE(room->Initialized());
    EXPECT_EQ(Shown(), V{"View1"});
    // With the blocker off, the taps that follow can reach the buttons.
    EXPECT_FALSE(tw.Find(P("BlockTouch"))->ActiveSelf());
    EXPECT_FALSE(ButtonShown("BackButton"));
    // Four turns to the right from View1 end on View1 again; the one turn to the left after the
    // loop then has to wrap round to View4.
    const char* ring[] = {"View2", "View3", "View4", "View1"};
    for (auto* next : ring) {
        ASSERT_TRUE(tw.Tap(P("UI/RightButton")));
        EXPECT_EQ(Shown(), V{next});
        EXPECT_EQ(room->ActiveView(), View(next));
    }
    ASSERT_TRUE(tw.Tap(P("UI/LeftButton")));
    EXPECT_EQ(Shown(), V{"View4"});
}

TEST_F(Room, ACloseUpIsReachedByAnArticleAndLeftByBack) {
    ASSERT_TRUE(tw.Tap(P("Views/View1/Drawer")));
    EXPECT_EQ(Shown(), V{"DrawerView"});
    EXPECT_TRUE(ButtonShown("BackButton"));
    EXPECT_FALSE(ButtonShown("LeftButton"));
    EXPECT_FALSE(ButtonShown("RightButton"));
    ASSERT_TRUE(tw.Tap(P("UI/BackButton")));
    EXPECT_EQ(Shown(), V{"View1"});
    EXPECT_FALSE(ButtonShown("BackButton"));
}

// Showing the buttons again must not simply switch them all on: the room has to work out anew
// which ones the current view uses. Here that is a close-up, with a way back but no neighbours.
TEST_F(Room, ButtonsStayRightAfterTheyAreHiddenAndShownAgain) {
    ASSERT_TRUE(tw.Tap(P("Views/View1/Drawer")));
    room->SetButtonsActive(false);
    for (auto* b : {"BackButton", "LeftButton", "RightButton", "MenuButton", "HintButton"})
        EXPECT_FALSE(ButtonShown(b)) << b;
    room->SetButtonsActive(true);
    EXPECT_TRUE(ButtonShown("BackButton"));
    EXPECT_FALSE(ButtonShown("LeftButton")); // the close-up has no left target
    EXPECT_FALSE(ButtonShown("RightButton"));
    EXPECT_TRUE(ButtonShown("MenuButton"));
    EXPECT_TRUE(ButtonShown("HintButton"));
    // And while blocked, nothing below the blocker takes a tap.
    room->BlockTouch(true);
    EXPECT_FALSE(tw.Tap(P("UI/BackButton")));
    EXPECT_EQ(Shown(), V{"DrawerView"});
}

// The light moves one lamp on with each tap on the lit one. It goes 1 to 2, then 2 to 3, where the
// niche opens; 3 to 1, 1 to 2 and 2 to 3 again, now without a message; and last from 3 to 1. A
// step added or left out shifts the rest, since an unlit lamp takes no tap.
TEST_F(Room, TheToggleRingPassesOnAndRunsTheActiveAction) {
    auto lamp = [&](int _i) { return tw.Get<EscToggle>(P("Views/View2/Lamp" + std::to_string(_i))); };
    auto* probe = tw.Get<CountAction>(P("Probe"));
    // Put on the second lamp, so the count goes up when the light arrives there, not when the
    // first lamp is tapped.
    lamp(2)->activeAction = probe;
    // Taps count only on the view of the condition.
    lamp(1)->OnClick();
    EXPECT_TRUE(lamp(1)->isOn);
    ASSERT_TRUE(tw.Tap(P("UI/RightButton")));
    EXPECT_FALSE(tw.Tap(P("Views/View2/Lamp2"))); // off: its touch area takes no touch
    EXPECT_TRUE(lamp(1)->isOn);
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp1")));
    EXPECT_FALSE(lamp(1)->isOn);
    EXPECT_TRUE(lamp(2)->isOn);
    EXPECT_EQ(probe->runs, 1);
    EXPECT_TRUE(tw.Find(P("Views/View2/Lamp2/Light"))->ActiveSelf());
    EXPECT_FALSE(tw.Find(P("Views/View2/Lamp1/Light"))->ActiveSelf());
    // The light at the right-hand lamp is the ring's goal: the first time, a niche opens and says so.
    EXPECT_FALSE(tw.Find(P("Views/View2/Niche"))->ActiveSelf());
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp2")));
    auto* bezel = tw.Get<engine::ui::Button>(P("MessDialog/Bezel"));
    // The window takes a tap only once its button is interactable, so the test waits for that, for
    // at most 2 seconds.
    ASSERT_TRUE(tw.StepUntil([&] { return bezel->interactable; }, 2));
    EXPECT_NE(tw.Get<engine::ui::Text>(P("MessDialog/Panel/Board/Text"))->text.find("壁の一部が静かに開いた"),
              std::string::npos);
    EXPECT_TRUE(tw.Find(P("Views/View2/Niche"))->ActiveSelf());
    ASSERT_TRUE(tw.Tap(P("MessDialog/Bezel")));
    ASSERT_TRUE(tw.StepUntil([&] { return !tw.Find(P("MessDialog/Panel"))->ActiveSelf(); }, 2));
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp3")));
    EXPECT_TRUE(lamp(1)->isOn); // round the ring
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp1")));
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp2")));
    // A message would need time to come up, so half a second passes before its absence is checked.
    tw.StepSeconds(0.5);
    EXPECT_FALSE(tw.Find(P("MessDialog/Panel"))->ActiveSelf()) << "the goal tells it once";
    EXPECT_TRUE(tw.Find(P("Views/View2/Niche"))->ActiveSelf());
    // The niche's coin is the bank's.
    ASSERT_TRUE(tw.Tap(P("Views/View2/Niche/Coin/Pic")));
    EXPECT_TRUE(
        tw.StepUntil([&] { return tw.Get<game::EscItem>(P("ItemLayer/ItemBar/Coin"))->count == 1; }, 2));
    ASSERT_TRUE(tw.StepUntil([&] { return room->itemDialog->isOpen(); }, 2)) << "the coin found is shown";
    // The close-up opened by the find covers the room and has to be closed before the lamps can be
    // tapped again.
    ASSERT_TRUE(tw.Tap(P("ItemDialog/Panel/Close")));
    ASSERT_TRUE(tw.Tap(P("Views/View2/Lamp3")));
    EXPECT_TRUE(lamp(1)->isOn);
    EXPECT_EQ(lamp(1)->GetState(), game::StateValue(true));
    lamp(1)->Restore(game::StateValue(false));
    EXPECT_FALSE(lamp(1)->isOn);
}

// The same article leads to two different views, depending on the flag of a gimmick in another
// view. The flag is set by hand, so the drawer's puzzle need not be played.
TEST_F(Room, ABranchArticleFollowsItsGimmicksFlag) {
    ASSERT_TRUE(tw.Tap(P("UI/LeftButton")));
    // Two turns to the left from View1: View4, then View3.
    ASSERT_TRUE(tw.Tap(P("UI/LeftButton")));
    EXPECT_EQ(Shown(), V{"View3"});
    ASSERT_TRUE(tw.Tap(P("Views/View3/Box")));
    EXPECT_EQ(Shown(), V{"BoxClosedView"});
    ASSERT_TRUE(tw.Tap(P("UI/BackButton")));
    // The drawer's buttons open the box.
    tw.Get<game::EscGimmick>(P("Views/DrawerView/Signal"))->flag = true;
    ASSERT_TRUE(tw.Tap(P("Views/View3/Box")));
    EXPECT_EQ(Shown(), V{"BoxOpenView"});
}

TEST_F(Room, ArrowKeysTurnAndEscapeGoesBackFromACloseUpElseToTheMenu) {
    // A queued key is taken up by the next step, so the two belong together.
    auto key = [&](int _key) {
        engine::ui::QueueKey(tw.world(), _key);
        tw.Step();
    };
    key(engine::KeyRight);
    EXPECT_EQ(Shown(), V{"View2"});
    key(engine::KeyLeft);
    EXPECT_EQ(Shown(), V{"View1"});
    key(engine::KeyEscape);
    // The key acts as a tap on the menu button, which is why the last tap target shows it.
    EXPECT_EQ(tw->GetSystem<engine::ui::UiSystem>()->LastTapTarget(), tw.Find(P("UI/MenuButton")))
        << "no close-up: the menu";
    ASSERT_TRUE(tw.Tap(P("Views/View1/Drawer")));
    EXPECT_EQ(Shown(), V{"DrawerView"});
    key(engine::KeyEscape);
    EXPECT_EQ(Shown(), V{"View1"}) << "from a close-up Escape goes back";
    ASSERT_TRUE(tw.Tap(P("Views/View1/Drawer")));
    // The down arrow leaves a close-up just as Escape does.
    key(engine::KeyDown);
    EXPECT_EQ(Shown(), V{"View1"});
}

TEST_F(Room, NavigationRunsTheMoveActionButARestoreDoesNot) {
    auto* probe = tw.Get<CountAction>(P("Probe"));
    View("View2")->moveAction = probe;
    View("View2")->Execute(); // what a restore from a save does
    EXPECT_EQ(probe->runs, 0);
    // Execute has already brought View2 up, so left leads to View1 and right back to View2: one
    // arrival by navigation, one run. Had Execute not changed the view, the two turns would end on
    // View1 and the count would stay 0.
    ASSERT_TRUE(tw.Tap(P("UI/LeftButton")));
    ASSERT_TRUE(tw.Tap(P("UI/RightButton")));
    EXPECT_EQ(probe->runs, 1);
}

TEST_F(Room, EndEscapeOutsideTheEscapeSceneOnlyWarns) {
    // This stage is not the escape scene, so the call leaves a warning in the log, which the next
    // line looks for.
    room->EndEscape(true, true);
    EXPECT_TRUE(tw.HasLine("warning: EndEscape!!!!"));
}

// The spot is inactive and starts half-transparent red, so the test also shows that hidden touch
// areas are reached when the room clears their colour.
TEST(RoomTouchAreas, HiddenWhenTheRoomSaysSo) {
    test::TestWorld tw;
    tw.Load(R"(
- name: Stage
  components: [{type: Canvas}]
  children:
    - name: Room
      rect: {stretch: true}
      components: [{type: EscSystem, showNullImage: false}]
      children:
        - {name: Spot, active: false, rect: {stretch: true}, components: [{type: NullImage, color: [1, 0, 0, 0.5]}]}
)");
    tw.Step();
    EXPECT_EQ(tw.Get<engine::ui::NullImage>("Stage/Room/Spot")->color, engine::Color::Clear());
}

} // namespace

namespace {

// The safe area starts at x = 132 and is 2172 wide, which leaves 2436 - 132 - 2172 = 132 on the
// right as well. The UI panel must take on exactly this span. Side, only 10 by 10 in the scene,
// must come out with the same rectangle because it is listed in safePanels.
TEST(RoomSafeArea, ThePanelAndItsSafePanelsKeepInsideTheSafeArea) {
    test::TestWorld tw(ESCAPE_DEFAULT_CONTENT, {2436, 1125, 460, {132, 0, 2172, 1125}});
    tw.Load(R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler, matchWidthOrHeight: 1}]
  children:
    - name: Room
      rect: {stretch: true}
      components: [{type: EscSystem, panelUI: "Stage/Room/UI", safePanels: ["Stage/Room/Side"]}]
      children:
        - {name: UI, rect: {stretch: true}}
        - {name: Side, rect: {sizeDelta: [10, 10]}}
)");
    game::EscSystem::instance->SetScreenSafeArea();
    tw.Step();
    auto ui = tw.Find("Stage/Room/UI")->Rect()->worldRect;
    EXPECT_NEAR(ui.x, 132, 0.5);
    EXPECT_NEAR(ui.width, 2172, 0.5);
    auto side = tw.Find("Stage/Room/Side")->Rect()->worldRect;
    EXPECT_NEAR(side.x, ui.x, 0.5);
    EXPECT_NEAR(side.width, ui.width, 0.5);
    EXPECT_NEAR(side.height, ui.height, 0.5);

    // Turned the other way round, the notch on the right: the room follows.
    engine::platform::Screen::Set({2436, 1125, 460, {0, 0, 2304, 1125}});
    // Told after the new values are set, so that the room lays itself out from them: 2436 - 132 =
    // 2304 wide, starting at 0.
    tw->ScreenChanged();
    tw.Step();
    // Both rectangles are copies taken before the turn, so they have to be read again.
    ui = tw.Find("Stage/Room/UI")->Rect()->worldRect;
    side = tw.Find("Stage/Room/Side")->Rect()->worldRect;
    EXPECT_NEAR(ui.x, 0, 0.5);
    EXPECT_NEAR(ui.width, 2304, 0.5);
    EXPECT_NEAR(side.x, 0, 0.5);
    EXPECT_NEAR(side.width, 2304, 0.5);
    // The screen is set through a static call and outlives this test's world, so it is put back to
    // default values for the tests that run after.
    engine::platform::Screen::Set({});
}

} // namespace

// Reads the poster's two pages, then goes through selecting, opening and closing an item. The
// first tap on an item selects it, and a tap on the selected one opens its close-up.
TEST_F(Room, ThePosterTellsItsMessageAndThePocketShowsItsThings) {
    ASSERT_TRUE(tw.Tap(P("UI/LeftButton")));
    ASSERT_TRUE(tw.Tap(P("Views/View4/Poster")));
    auto* text = tw.Get<engine::ui::Text>(P("MessDialog/Panel/Board/Text"));
    auto* button = tw.Get<engine::ui::Button>(P("MessDialog/Bezel"));
    ASSERT_TRUE(tw.StepUntil([&] { return button->interactable; }, 2));
    EXPECT_EQ(text->text, "古い貼り紙がある。");
    ASSERT_TRUE(tw.Tap(P("MessDialog/Bezel")));
    ASSERT_TRUE(tw.StepUntil([&] { return button->interactable; }, 2));
    EXPECT_NE(text->text.find("右へ送る"), std::string::npos);
    ASSERT_TRUE(tw.Tap(P("MessDialog/Bezel")));
    ASSERT_TRUE(tw.StepUntil([&] { return !tw.Find(P("MessDialog/Panel"))->ActiveSelf(); }, 2));

    // Things not yet in the pocket are in this list too, so its size does not tell what the player
    // holds.
    ASSERT_EQ(room->items.size(), 3u) << "the memo, the coins and the key not found yet";
    EXPECT_FALSE(tw.Find(P("ItemLayer/ItemBar/Coin"))->ActiveSelf()) << "no coin in the pocket at first";
    // Hands over two coins directly, without finding them in the room; the count label is checked
    // against this 2 further down.
    tw.Get<game::EscItem>(P("ItemLayer/ItemBar/Coin"))->GetItem(2);
    // The selected slot is framed by the shell's mark, which follows the selection and goes with it.
    auto* mark = tw.Find(P("ItemLayer/ItemMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveSelf());
    ASSERT_TRUE(tw.Tap(P("ItemLayer/ItemBar/Memo")));
    EXPECT_TRUE(mark->ActiveInHierarchy());
    // There is a single mark, moved under the selected slot, so its parent tells which item is
    // selected.
    EXPECT_EQ(mark->Parent(), tw.Find(P("ItemLayer/ItemBar/Memo")));
    ASSERT_TRUE(tw.Tap(P("ItemLayer/ItemBar/Coin")));
    EXPECT_TRUE(mark->ActiveInHierarchy());
    EXPECT_EQ(mark->Parent(), tw.Find(P("ItemLayer/ItemBar/Coin")));
    ASSERT_TRUE(tw.Tap(P("ItemLayer/ItemBar/Coin")));
    EXPECT_FALSE(mark->ActiveSelf()) << "opened, the coin is no longer selected";
    EXPECT_TRUE(room->itemDialog->isOpen());
    EXPECT_TRUE(tw.Find(P("ItemDialog/Panel/Pics/Coin"))->ActiveSelf());
    EXPECT_EQ(tw.Get<engine::ui::Text>(P("ItemLayer/ItemBar/Coin/Count"))->text, "2");
    // The close-up covers the room's buttons until it is closed.
    EXPECT_FALSE(tw.Tap(P("UI/RightButton")));
    ASSERT_TRUE(tw.Tap(P("ItemDialog/Panel/Close")));
    EXPECT_FALSE(room->itemDialog->isOpen());
    EXPECT_TRUE(tw.Tap(P("UI/RightButton")));
}
