#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Recorder.h"
#include "app/Script.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "escape/EscSaveCache.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

std::string SavedRoom(test::SaveWorld& _data) {
    _data.Restart();
    std::string saved = game::SaveData::GetString(game::EscSaveCache::KeyCacheEscapeData, "<none>");
    _data.Shutdown();
    return saved;
}

// A play of the test room to its clear, driven by taps on objects and on points, keys, a composition and
// typed text as input events, recorded; the recording played again on a fresh data folder reaches the
// same clear with the same saved room.
TEST(Recorder, APlayRecordedReplaysToTheSameEnd) {
    const fs::path file =
        fs::temp_directory_path() / ("escape-record-" + std::to_string(::getpid()) + ".yaml");
    test::SaveWorld first;
    first.Shutdown();
    auto played =
        test::RunGame("--headless --scene RoomPreview --data-dir " + first.dir.path() + " --script " +
                      ESCAPE_TEST_FIXTURES "/testroom/puzzles.yaml --record " + file.string());
    ASSERT_EQ(played.code, 0) << played.out;
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string script = recorded.str();
    for (const char* step : {"tap: /SceneRoomPreview/Canvas/Room/UI/RightButton}",
                             "tap: /SceneRoomPreview/Canvas/Room/ItemLayer/ItemBar/Key}", "key: Escape}",
                             "text: \"あかり\"}", "text: \"ひかる\"}"})
        EXPECT_NE(script.find(step), std::string::npos) << step << "\n" << script;
    // The composition is the field's own business; only what was committed is played again.
    EXPECT_EQ(script.find("あか\"}"), std::string::npos) << script;

    test::SaveWorld second;
    second.Shutdown();
    auto replayed = test::RunGame("--headless --scene RoomPreview --data-dir " + second.dir.path() +
                                  " --script " + file.string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("EndEscape!!!!"), std::string::npos) << replayed.out;
    EXPECT_EQ(SavedRoom(second), SavedRoom(first));
    fs::remove(file);
}

// A list that scrolls, and a button the wheel turns as a key where nothing scrolls.
constexpr const char* WheelScreen = R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: Log
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1500, 500], sizeDelta: [300, 300]}
      components: [{type: NullImage}, {type: RectMask}, {type: ScrollRect, content: "C/Log/Content", horizontal: false}]
      children:
        - {name: Content, rect: {anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], sizeDelta: [300, 1500]}, components: [{type: NullImage}]}
    - name: Older
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [300, 900], sizeDelta: [200, 120]}
      components: [{type: NullImage}, {type: Button, keys: [WheelUp]}]
)";

struct WheelPlay {
    test::TestWorld tw;
    int older = 0;
    WheelPlay() {
        tw.Load(WheelScreen);
        tw.Get<engine::ui::Button>("C/Older")->onClick.AddListener([this] { ++older; });
        tw.Step();
    }
    float Scrolled() { return tw.Get<engine::ui::ScrollRect>("C/Log")->verticalNormalizedPosition(); }
};

// Wheel turns recorded: over the list where its content's centre lies outside it (named by the list),
// twice down and once up, and over empty screen (the key the wheel is then, tapping the button bound to
// it; a turn no button takes is only a note). The recording played on a fresh screen leaves the list where
// the play left it and taps the button as often.
TEST(Recorder, WheelTurnsAreRecordedAndReplayToTheSameScroll) {
    const fs::path file =
        fs::temp_directory_path() / ("escape-record-wheel-" + std::to_string(::getpid()) + ".yaml");
    WheelPlay first;
    {
        app::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Start(first.tw.world(), file.string(), error)) << error;
        auto turn = [&](engine::Vec2 _at, float _notches) {
            engine::InputEvent e;
            e.type = engine::InputEvent::Type::Wheel;
            e.position = _at;
            e.wheel = _notches;
            first.tw->QueueInput(e);
            first.tw.StepSeconds(0.5);
        };
        // Screen pixels, y upward: the list spans x 1350..1650, y 350..650 on the 1920 x 1080 test screen.
        turn({1400, 600}, -3);
        turn({1500, 500}, -2);
        turn({1600, 400}, 1);
        turn({800, 300}, 1);
        turn({800, 300}, -1); // nothing takes it: a note, not a step
        recorder.Stop();
    }
    ASSERT_LT(first.Scrolled(), 1.f);
    ASSERT_EQ(first.older, 1);
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string script = recorded.str();
    // Scrolled down, the content's centre comes inside the list: the last turn over it names the content.
    for (const char* step :
         {"wheel: -3, over: /C/Log}", "wheel: -2, over: /C/Log}", "wheel: 1, over: /C/Log/Content}",
          "key: WheelUp}", "a wheel turn of -1 at [800.0, 300.0] (not replayed)"})
        EXPECT_NE(script.find(step), std::string::npos) << step << "\n" << script;

    WheelPlay second;
    app::Script replay;
    std::string error;
    ASSERT_TRUE(replay.Load(second.tw.content(), file.string(), error)) << error;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 600 && !replay.Done(); ++i) {
        replay.BeforeFrame(second.tw.world(), second.tw->GetTime().time + 1.0 / 60);
        second.tw.Step();
        replay.AfterFrame(second.tw.world());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(replay.Failures(), 0) << out;
    EXPECT_NEAR(second.Scrolled(), first.Scrolled(), 1e-4) << out;
    EXPECT_EQ(second.older, 1) << out;
    fs::remove(file);
}

// A file that cannot be written is said at once: the play is not started unrecorded.
TEST(Recorder, AFileThatCannotBeWrittenEndsTheRunAtOnce) {
    auto run = test::RunGame("--headless --frames 5 --record /nonexistent-folder/x.yaml");
    EXPECT_EQ(run.code, 73) << run.out;
    EXPECT_NE(run.out.find("escape-game: --record /nonexistent-folder/x.yaml: can't be written"),
              std::string::npos)
        << run.out;
}

} // namespace
