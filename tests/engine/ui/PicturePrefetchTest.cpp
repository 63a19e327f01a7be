/*
 * Checks which pictures the prefetcher asks for, and at what size, before they are drawn. The
 * fixture records every list passed to its callback, and the tests compare the latest list with
 * hand-computed needs or with what a rendered frame really draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/PicturePrefetch.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::ui::PictureNeed;

namespace {

struct Prefetch : ::testing::Test {
    test::TestWorld tw;
    // One list for each callback, oldest first, so the latest request is at the back.
    std::vector<std::vector<PictureNeed>> sent;
    void SetUp() override {
        tw->GetSystem<ui::PicturePrefetcher>()->onPictures = [this](const auto& _needs) {
            sent.push_back(_needs);
        };
    }
};

TEST_F(Prefetch, EveryPictureUnderATreeInactiveOnesIncludedAtItsDrawnSizeShownFirst) {
    auto* root = tw.LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - name: Hidden
      active: false
      rect: {stretch: true}
      children:
        - name: Wall
          rect: {stretch: true}
          components: [{type: Image, sprite: Images/wall.svg}]
        - name: Strip
          rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [300, 100]}
          components: [{type: RawImage, texture: Images/strip.png, uvRect: [0, 0, 0.5, 1]}]
        - name: Plain
          rect: {stretch: true}
          components: [{type: Image}]
    - name: Shown
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [400, 200]}
      components: [{type: Image, sprite: Images/button.svg}]
    - name: Again
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [400, 200]}
      components: [{type: Image, sprite: Images/button.svg}]
)");
    ASSERT_NE(root, nullptr);
    ui::PrefetchPictures(tw.world(), root);
    tw.Step();
    ASSERT_FALSE(sent.empty());
    // The button picture is used twice at one size but listed once. The wall stretches over the
    // 1920 by 1080 canvas. The strip shows half of its texture across 300, so the whole picture is
    // needed at 300 / 0.5 = 600. Plain names no picture and adds nothing.
    EXPECT_EQ(sent.back(), (std::vector<PictureNeed>{{"Images/button.svg", 400, 200, true},
                                                     {"Images/wall.svg", 1920, 1080, false},
                                                     {"Images/strip.png", 600, 100, false}}));
    // Nothing new: nothing sent again.
    size_t before = sent.size();
    tw.Step(3);
    EXPECT_EQ(sent.size(), before);
}

TEST_F(Prefetch, ANewlyLoadedSceneSendsItsPicturesAtTheSizeTheyAreDrawn) {
    tw.LoadScene("Title");
    tw.Step();
    ASSERT_FALSE(sent.empty());
    ui::DrawList frame;
    tw->Render(frame);
    int drawn = 0;
    for (auto& c : frame.commands) {
        // Other kinds of draw command name no picture to look up.
        if (c.kind != ui::DrawCommand::Kind::Texture) continue;
        ++drawn;
        // Drawn sizes can be fractional, so they are rounded up to whole pixels before the exact
        // comparison. Anything drawn counts as shown, hence true.
        PictureNeed need{c.texture, int(std::ceil(c.rect.width)), int(std::ceil(c.rect.height)), true};
        EXPECT_NE(std::find(sent.back().begin(), sent.back().end(), need), sent.back().end()) << c.texture;
    }
    // Without this, a frame that drew no textures would pass with nothing compared.
    EXPECT_GT(drawn, 0);
}

} // namespace
