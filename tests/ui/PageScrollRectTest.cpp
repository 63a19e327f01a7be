/*
 * Drives a horizontal pager through moves, warps and simulated drags, and checks its page, its
 * scroll position and the order of its events. The fixture builds the view from YAML and records
 * start and end events as strings, which the tests compare as a list. Moves and drags need frames
 * to settle, so those tests step until the pager is no longer busy; warps are checked without
 * stepping.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "ui/PageScrollRect.h"

using game::PageScrollRect;

namespace {

class Pager : public ::testing::Test {
  protected:
    // Pages are 400 wide with 10 between them, so neighbouring pages lie 410 apart. Call this
    // before using pager, which is null until then.
    void Build(int _pages) {
        std::string yaml = R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: View
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [400, 300]}
      components: [{type: NullImage}, {type: RectMask}, {type: PageScrollRect, content: "C/View/Content", vertical: false, elasticity: 0.1}]
      children:
        - name: Content
          rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [0, 300]}
          components: [{type: HorizontalLayoutGroup, padding: {left: 20, right: 20}, spacing: 10}, {type: ContentSizeFitter, horizontalFit: PreferredSize}]
          children:
)";
        for (int i = 0; i < _pages; ++i)
            yaml += "            - {name: P" + std::to_string(i) +
                    ", rect: {sizeDelta: [400, 300]}, components: [{type: NullImage}]}\n";
        // An inactive child that must not count as a page: Build(5) gives a MaxPage of 5, not 6.
        yaml += "            - {name: Hidden, active: false, rect: {sizeDelta: [400, 300]}}\n";
        tw.Load(yaml);
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
        pager = tw.Get<PageScrollRect>("C/View");
        pager->Initialize();
        // The listeners are added after Initialize, so events holds nothing raised during set-up.
        pager->onPageChangeStart.AddListener([this] { events.push_back("start"); });
        pager->onPageChangeEnd.AddListener([this](int _p) { events.push_back("end:" + std::to_string(_p)); });
    }
    float Pos() { return pager->horizontalNormalizedPosition(); }
    test::TestWorld tw;
    PageScrollRect* pager = nullptr;
    std::vector<std::string> events;
};

TEST_F(Pager, CountsActivePagesAndMeasuresThem) {
    Build(5);
    EXPECT_EQ(pager->MaxPage(), 5);
    EXPECT_TRUE(tw.HasLine("width[400.000000]"));
}

TEST_F(Pager, MovePageClampsAndEndsOnceSettled) {
    Build(5);
    // Pages count from 0, so 7 is clamped to 4, the last of five. NowPage gives the target at
    // once, while the end event waits for the scroll to settle.
    pager->MovePage(7);
    EXPECT_EQ(pager->NowPage(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(pager->IsBusy());
    ASSERT_TRUE(tw.StepUntil([&] { return !pager->IsBusy(); }, 3));
    EXPECT_EQ(events.back(), "end:4");
    EXPECT_NEAR(Pos(), 1.0f, 1e-4);
    events.clear();
    pager->MovePage(4); // the same page: no start, still an end
    ASSERT_TRUE(tw.StepUntil([&] { return !pager->IsBusy(); }, 3));
    EXPECT_EQ(events, (std::vector<std::string>{"end:4"}));
}

TEST_F(Pager, WarpJumpsAtOnceAndReportsOnlyChanges) {
    Build(5);
    pager->WarpPage(2);
    // Page 2 of 0 to 4 lies halfway along the scroll range.
    EXPECT_NEAR(Pos(), 0.5f, 1e-4);
    pager->WarpPage(2);
    // The repeated warp to 2 adds no event, and -3 is clamped to page 0. Neither warp raises a
    // start event.
    pager->WarpPage(-3);
    EXPECT_EQ(events, (std::vector<std::string>{"end:2", "end:0"}));
    EXPECT_FALSE(pager->IsBusy());
}

TEST_F(Pager, AReleasedDragSettlesOnTheNearestPageUnlessFlicked) {
    Build(4);
    pager->WarpPage(1);
    // Presses at x = 200, moves by _dx in equal steps, one per frame, then releases where the last
    // move ended, since e keeps its position.
    auto drag = [&](float _dx, int _steps, int _holdFrames) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::PointerDown;
        e.position = {200, 150};
        tw->QueueInput(e);
        tw.Step();
        for (int i = 1; i <= _steps; ++i) {
            e.type = engine::InputEvent::Type::PointerMove;
            e.position = {200 + _dx * float(i) / float(_steps), 150};
            tw->QueueInput(e);
            tw.Step();
        }
        // Holding still lets the flick speed die away: it halves every frame.
        tw.Step(_holdFrames);
        e.type = engine::InputEvent::Type::PointerUp;
        tw->QueueInput(e);
        tw.Step();
    };
    // Slow: 40 % of the way to page 2, released after the speed has died away.
    drag(-0.4f * 410, 40, 10);
    ASSERT_TRUE(tw.StepUntil([&] { return !pager->IsBusy(); }, 3));
    EXPECT_EQ(pager->NowPage(), 1);
    // Fast: the same distance in two frames is a flick.
    drag(-0.4f * 410, 2, 0);
    ASSERT_TRUE(tw.StepUntil([&] { return !pager->IsBusy(); }, 3));
    EXPECT_EQ(pager->NowPage(), 2);
}

TEST(PagerSmoothing, NeverOvershootsAndStopsAtTheTarget) {
    float v = 0, p = 0;
    for (int i = 0; i < 120; ++i) {
        // v is carried from call to call as the current speed. The 120 steps make two seconds,
        // twenty times the 0.1 smoothing time, ample for p to reach 1.
        p = PageScrollRect::SmoothDamp(p, 1.f, v, 0.1f, 1.f / 60);
        ASSERT_LE(p, 1.f);
    }
    EXPECT_FLOAT_EQ(p, 1.f);
}

} // namespace
