#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/PicturePrefetch.h"
#include "support/ShellStage.h"
#include "support/TestWorld.h"

namespace {

// Two walls side by side; the first has a desk whose close-up (opened through a list of actions)
// has a drawer with a close-up of its own; the second has an action that runs itself.
const char* kViews = R"(- name: Wall1
  rect: stretch
  components:
    - {type: EscActionView, id: wall1, leftView: "#wall2", rightView: "#wall2"}
    - {type: Image, sprite: Images/Chapter1/wall1.svg}
  children:
    - name: Desk
      rect: {size: [300, 200]}
      components: [{type: NullImage}, {type: EscArticle, mode: Action, action: "#openDesk"}]
    - name: OpenDesk
      components: [{type: EscActionExecute, id: openDesk, actions: ["#deskView"]}]
- name: Wall2
  rect: stretch
  components:
    - {type: EscActionView, id: wall2, leftView: "#wall1", rightView: "#wall1"}
    - {type: Image, sprite: Images/Chapter1/wall2.svg}
  children:
    - name: Loop
      components: [{type: EscActionExecute, id: loop, actions: ["#loop"]}]
- name: DeskView
  rect: stretch
  components:
    - {type: EscActionView, id: deskView, backView: "#wall1"}
    - {type: Image, sprite: Images/Chapter1/bench.svg}
  children:
    - name: Drawer
      rect: {size: [300, 200]}
      components: [{type: NullImage}, {type: EscArticle, mode: Action, action: "#drawerView"}]
- name: DrawerView
  rect: stretch
  components:
    - {type: EscActionView, id: drawerView, backView: "#deskView"}
    - {type: Image, sprite: Images/Chapter1/drawer.svg}
)";

// The room's views whose pictures are prepared: the shown one and those one move away, never the
// room's others; what comes near when the view changes joins them.
TEST(NearViews, ARoomPreparesTheShownViewAndTheViewsOneMoveAway) {
    test::TestWorld tw;
    std::vector<engine::ui::PictureNeed> sent;
    tw->GetSystem<engine::ui::PicturePrefetcher>()->onPictures = [&](const auto& _needs) { sent = _needs; };
    tw.Load(test::ShellStage(R"(escapeID: "near", onStartView: "#wall1", autoStart: true)",
                             "\"Views\":\n  children:\n" + test::Indented(kViews, 4)));
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step(2);
    auto views = [&] {
        std::set<std::string> out;
        for (auto& n : sent)
            if (n.path.rfind("Images/Chapter1/", 0) == 0) out.insert(n.path.substr(16));
        return out;
    };
    using S = std::set<std::string>;
    EXPECT_EQ(views(), (S{"wall1.svg", "wall2.svg", "bench.svg"})) << "the wall, its neighbour, the desk";

    ASSERT_TRUE(tw.Tap("Stage/Room/Views/Wall1/Desk"));
    tw.Step(2);
    ASSERT_TRUE(tw.Find("Stage/Room/Views/DeskView")->ActiveInHierarchy());
    EXPECT_EQ(views(), (S{"bench.svg", "wall1.svg", "drawer.svg"}))
        << "the desk, back to the wall, the drawer";
    auto shown = std::find_if(sent.begin(), sent.end(),
                              [](auto& _n) { return _n.path == "Images/Chapter1/bench.svg"; });
    ASSERT_NE(shown, sent.end());
    EXPECT_TRUE(shown->shown);

    ASSERT_TRUE(tw.Tap("Stage/Room/UI/BackButton"));
    tw.Step(2);
    EXPECT_EQ(views(), (S{"wall1.svg", "wall2.svg", "bench.svg"}));
}

} // namespace
