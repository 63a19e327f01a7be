/*
 * Plays short YAML scripts of taps, wheel turns and text against a small UI scene, then checks the
 * printed report, the count of failed steps and the state left in the widgets. SetUp builds the
 * scene for each test anew; Play loads the steps and wraps every world step between the script's
 * BeforeFrame and AfterFrame while standard output is captured. The world and the script stay in
 * the fixture, so a test can still ask them for results after Play returns. Steps that make no
 * sense are expected to be refused at load, before a frame runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Script.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestWorld.h"

namespace {

using engine::ui::InputField;
using engine::ui::Slider;

// A slider, an input field and a button on a canvas, played by a script frame by frame.
class ScriptSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        // Anchors at [0, 0] make each anchoredPosition of the canvas's children the object's
        // centre in screen pixels, counted from the bottom left. The expected texts and values
        // below depend on these numbers.
        tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: S
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [600, 500], sizeDelta: [1000, 50]}
      components: [{type: NullImage}, {type: Slider, minValue: 0, maxValue: 100}]
    - name: F
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [400, 200], sizeDelta: [600, 100]}
      components: [{type: NullImage}, {type: InputField, textComponent: "C/F/Text"}]
      children: [{name: Text, rect: {stretch: true}, components: [{type: Text}]}]
    - name: Off
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [2100, 300], sizeDelta: [100, 100]}
      components: [{type: NullImage}, {type: Button}]
    - name: Flat
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [300, 900], sizeDelta: [100, 0]}
      components: [{type: NullImage}, {type: Button}]
    - name: Under
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1500, 900], sizeDelta: [100, 100]}
      components: [{type: NullImage}, {type: Button}]
    - name: Cover
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1500, 900], sizeDelta: [300, 300]}
      components: [{type: NullImage}]
    - name: L
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1500, 300], sizeDelta: [300, 300]}
      components: [{type: NullImage}, {type: RectMask}, {type: ScrollRect, content: "C/L/Content", horizontal: false}]
      children:
        - {name: Content, rect: {anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], sizeDelta: [300, 900]}, components: [{type: NullImage}]}
)");
        // A fatal failure in SetUp keeps the test body from running, so no test looks up widgets
        // in a scene that loaded with errors.
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
    }
    // Loads the steps into the script (through a file, as the program does).
    bool Load(app::Script& _script, const std::string& _steps, std::string& _error) {
        auto file =
            std::filesystem::temp_directory_path() / ("script-" + std::to_string(::getpid()) + ".yaml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(file) << _steps;
        bool loaded = _script.Load(tw.content(), file.string(), _error);
        std::filesystem::remove(file);
        return loaded;
    }
    // Loads the steps and plays them to the end; the script's report.
    std::string Play(const std::string& _steps) {
        std::string error;
        // ASSERT_TRUE needs a function returning void, so a failed load is only recorded here and
        // the loop still runs.
        EXPECT_TRUE(Load(script, _steps, error)) << error;
        testing::internal::CaptureStdout();
        // The cap ends a script that never gets done: at a sixtieth of a second a frame, 600
        // frames are ten seconds, while the latest step here is at 0.3.
        for (int i = 0; i < 600 && !script.Done(); ++i) {
            // The script is given the time of the frame about to run, one sixtieth past the
            // world's present time, so that a due step acts before that frame is stepped.
            script.BeforeFrame(tw.world(), tw->GetTime().time + 1.0 / 60);
            tw.Step();
            script.AfterFrame(tw.world());
        }
        return testing::internal::GetCapturedStdout();
    }
    test::TestWorld tw;
    app::Script script;
};

TEST_F(ScriptSteps, ATapThatMovesASliderIsReportedAsSuch) {
    auto out = Play("- {at: 0.1, tap: /C/S}\n");
    // The slider is 1000 wide around its centre, so a tap there lands halfway between 0 and 100.
    EXPECT_NE(out.find("tap /C/S: found, moved the slider to 50"), std::string::npos) << out;
    EXPECT_EQ(script.Failures(), 0);
    EXPECT_FLOAT_EQ(tw.Get<Slider>("C/S")->value, 50);
}

TEST_F(ScriptSteps, AWheelTurnsOverAnObjectAndSaysWhatTookIt) {
    auto out = Play("- {at: 0.1, wheel: -2, over: /C/L}\n"
                    "- {at: 0.2, wheel: 1, over: /C/F}\n"
                    "- {at: 0.3, wheel: 1, over: /C/Off}\n");
    // Content covers the view and is what lies under the pointer, yet the report names its parent
    // C/L, which holds the ScrollRect.
    EXPECT_NE(out.find("wheel -2 over /C/L: went to [C/L]"), std::string::npos) << out;
    EXPECT_NE(out.find("wheel 1 over /C/F: went to nothing"), std::string::npos) << out;
    EXPECT_NE(out.find("wheel 1 over /C/Off: its centre"), std::string::npos) << out;
    // The turn over F that nothing took and the one aimed at Off, whose centre is outside the
    // screen, both count as failures.
    EXPECT_EQ(script.Failures(), 2);
    // Content is 900 high in a view of 300, leaving 600 to scroll. Two notches move it 240, from 1
    // at the top down to 0.6.
    EXPECT_NEAR(tw.Get<engine::ui::ScrollRect>("C/L")->verticalNormalizedPosition(), 1 - 240.f / 600, 1e-3);

    app::Script refused;
    std::string error;
    EXPECT_FALSE(Load(
        refused, "- {at: 0.1, wheel: 2}\n- {at: 0.2, over: /C/L}\n- {at: 0.3, wheel: 1000, over: /C/L}\n",
        error));
    // All three complaints must be in one error text, so loading can't stop at the first bad step.
    // The last step does have its "over": it is the amount 1000 that is refused.
    for (const char* said : {"items[0].wheel: needs \"over\"", "items[1].over: goes with", "items[2].wheel"})
        EXPECT_NE(error.find(said), std::string::npos) << said << "\n" << error;
}

TEST_F(ScriptSteps, TextGoesToTheFocusedFieldAndFailsWithoutOne) {
    auto* field = tw.Get<InputField>("C/F");
    // The same kind of step fails before the tap and works after it, because the tap is what gives
    // the field the focus.
    auto out = Play("- {at: 0.1, text: \"鍵\"}\n"
                    "- {at: 0.2, tap: /C/F}\n"
                    "- {at: 0.3, text: \"かぎ\"}\n"
                    "- {at: 0.3, text: \"あ\", composing: true}\n");
    EXPECT_NE(out.find("text \"鍵\": no input field has the focus"), std::string::npos) << out;
    EXPECT_NE(out.find("text \"かぎ\": into [C/F]"), std::string::npos) << out;
    EXPECT_NE(out.find("composing \"あ\": into [C/F]"), std::string::npos) << out;
    EXPECT_EQ(script.Failures(), 1);
    // The text refused earlier is dropped, not held until a field gets the focus, and the
    // composing text stays apart from the committed one.
    EXPECT_EQ(field->text, "かぎ");
    EXPECT_EQ(field->Composition(), "あ");
}

// A script taps only where a finger could: each refusal says why in the step's line.
TEST_F(ScriptSteps, ATapNoFingerCouldMakeFailsWithItsReason) {
    auto out = Play("- {at: 0.1, tap: /C/Off}\n"
                    "- {at: 0.2, tap: /C/Flat}\n"
                    "- {at: 0.3, tap: /C/Under}\n");
    EXPECT_NE(
        out.find("tap /C/Off: found, but its centre (2100, 300) is off the 1920 x 1080 screen: a finger "
                 "can't reach it"),
        std::string::npos)
        << out;
    // Flat's centre (300, 900) is on the screen, so its zero height alone is the reason for the
    // refusal.
    EXPECT_NE(out.find("tap /C/Flat: found, but its rectangle has no size (100 x 0): a finger can't tap it"),
              std::string::npos)
        << out;
    // Cover shares Under's centre and comes later among the siblings, so it lies on top. It has no
    // Button, hence the tap reaches nothing.
    EXPECT_NE(out.find("tap /C/Under: found, but covered by [C/Cover]: the tap went to nothing"),
              std::string::npos)
        << out;
    EXPECT_EQ(script.Failures(), 3);
}

} // namespace
