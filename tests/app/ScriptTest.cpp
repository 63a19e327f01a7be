/*
 * Plays short scripts inside the test process against a small canvas with a slider and an input
 * field. The fixture loads the canvas, and Play writes the steps to a file, loads it into the
 * script and drives script and world together frame by frame. The tests then compare the printed
 * report, the failure count and the controls themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Script.h"
#include "engine/ui/Controls.h"
#include "support/TestWorld.h"

namespace {

using engine::ui::InputField;
using engine::ui::Slider;

// A slider, an input field and a button on a canvas, played by a script frame by frame.
class ScriptSteps : public ::testing::Test {
  protected:
    void SetUp() override {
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
)");
        // The message part runs only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
    }
    // Loads the steps and plays them to the end; the script's report.
    std::string Play(const std::string& _steps) {
        auto file =
            std::filesystem::temp_directory_path() / ("script-" + std::to_string(::getpid()) + ".yaml");
        std::ofstream(file) << _steps;
        std::string error;
        // Loading happens before the capture starts and reads the file in full, so the file can be
        // removed before the first step is played.
        EXPECT_TRUE(script.Load(tw.content(), file.string(), error)) << error;
        std::filesystem::remove(file);
        testing::internal::CaptureStdout();
        // The limit of 600 frames, 10 s at 60 frames a second, ends the loop if the script doesn't
        // finish.
        for (int i = 0; i < 600 && !script.Done(); ++i) {
            // The script gets the time of the frame about to run, one sixtieth past the world's
            // clock. AfterFrame follows the step so that it sees what the frame did with the
            // input.
            script.BeforeFrame(tw.world(), tw->GetTime().time + 1.0 / 60);
            tw.Step();
            script.AfterFrame(tw.world());
        }
        return testing::internal::GetCapturedStdout();
    }
    test::TestWorld tw;
    app::Script script;
};

// A tap by path aims at the slider's middle, halfway between 0 and 100, hence 50.
TEST_F(ScriptSteps, ATapThatMovesASliderIsReportedAsSuch) {
    auto out = Play("- {at: 0.1, tap: /C/S}\n");
    EXPECT_NE(out.find("tap /C/S: found, moved the slider to 50"), std::string::npos) << out;
    EXPECT_EQ(script.Failures(), 0);
    EXPECT_FLOAT_EQ(tw.Get<Slider>("C/S")->value, 50);
}

TEST_F(ScriptSteps, TextGoesToTheFocusedFieldAndFailsWithoutOne) {
    auto* field = tw.Get<InputField>("C/F");
    auto out = Play("- {at: 0.1, text: \"鍵\"}\n"
                    "- {at: 0.2, tap: /C/F}\n"
                    "- {at: 0.3, text: \"かぎ\"}\n"
                    "- {at: 0.3, text: \"あ\", composing: true}\n");
    EXPECT_NE(out.find("text \"鍵\": no input field has the focus"), std::string::npos) << out;
    EXPECT_NE(out.find("text \"かぎ\": into [C/F]"), std::string::npos) << out;
    EXPECT_NE(out.find("composing \"あ\": into [C/F]"), std::string::npos) << out;
    // Only the first text fails, as it comes before the tap that gives the field the focus.
    // Composing text is held apart from the committed text.
    EXPECT_EQ(script.Failures(), 1);
    EXPECT_EQ(field->text, "かぎ");
    EXPECT_EQ(field->Composition(), "あ");
}

} // namespace
