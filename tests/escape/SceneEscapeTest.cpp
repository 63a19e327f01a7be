#include <gtest/gtest.h>

#include "escape/EscPanelAdjuster.h"
#include "support/TestWorld.h"

namespace {

TEST(EscPanelAdjuster, KeepsThePanelWithinItsAspectAroundItsCentre) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}]
  children:
    - name: Area
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [600, 1000]}
      children:
        - name: Panel
          rect: {stretch: true}
          components: [{type: EscPanelAdjuster, panel: "Canvas/Area/Panel", adjustHeight: true, adjustHeightAspect: 1}]
)");
    auto* panel = root->FindPath("Area/Panel");
    auto* adjuster = panel->GetComponent<game::EscPanelAdjuster>();
    adjuster->ExecuteAdjust();
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMin().y, 200);
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMax().y, -200);
    tw.Step();
    EXPECT_FLOAT_EQ(panel->Rect()->worldRect.height, 600);
    EXPECT_FLOAT_EQ(panel->Rect()->worldRect.y, 200);
    adjuster->ExecuteAdjust();
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMin().y, 200) << "already within its aspect";
}

} // namespace
