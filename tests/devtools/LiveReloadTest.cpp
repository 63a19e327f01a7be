#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "frame/Debug.h"

namespace {

namespace fs = std::filesystem;

// The game's output as it comes, for a test that acts on what the game has said so far.
class Running {
  public:
    explicit Running(const std::string& _args) {
        pipe_ = popen((std::string(ESCAPE_GAME_BINARY) + " " + _args + " 2>&1").c_str(), "r");
        reader_ = std::thread([this] {
            char buf[4096];
            while (pipe_ && std::fgets(buf, sizeof buf, pipe_)) {
                std::lock_guard<std::mutex> lock(mutex_);
                out_ += buf;
                said_.notify_all();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
            said_.notify_all();
        });
    }
    ~Running() { Wait(); }
    // Waits until the output holds the text (or the game has ended); whether it does.
    bool WaitFor(const std::string& _text) {
        std::unique_lock<std::mutex> lock(mutex_);
        return said_.wait_for(lock, std::chrono::seconds(60), [&] {
            return out_.find(_text) != std::string::npos || ended_;
        }) && out_.find(_text) != std::string::npos;
    }
    int Wait() {
        if (reader_.joinable()) reader_.join();
        if (pipe_) {
            int status = pclose(pipe_);
            pipe_ = nullptr;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return code_;
    }
    std::string Out() {
        std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }

  private:
    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable said_;
    std::string out_;
    bool ended_ = false;
    int code_ = -1;
};

void Replace(const fs::path& _file, const std::string& _from, const std::string& _to) {
    std::ifstream in(_file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto at = s.find(_from);
    ASSERT_NE(at, std::string::npos) << _from;
    s.replace(at, _from.size(), _to);
    // Written aside and moved over, as editors save: the game never reads half a file.
    fs::path next = _file.string() + ".new";
    std::ofstream(next, std::ios::binary) << s;
    fs::rename(next, _file);
}

const std::string Views = "/SceneRoomPreview/Canvas/Room/Views/";
// The first steps of both plays: the player turns to the second wall, which the test waits for.
const std::string TurnToView2 = "- {at: 3.6, tap: /SceneRoomPreview/Canvas/Room/UI/RightButton}\n"
                                "- {at: 4.4, expect: {shown: " +
                                Views + "View2}}\n";

// A folder of its own holding a copy of the content, to edit under a running game.
fs::path ContentCopy(const std::string& _name) {
    const fs::path dir = fs::temp_directory_path() / (_name + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(ESCAPE_DEFAULT_CONTENT, dir / "content", fs::copy_options::recursive);
    return dir;
}

// The test room in the preview scene, headless, on that copy, playing the folder's play.yaml.
std::string PlayArgs(const fs::path& _dir) {
    return "--headless --offline --scene RoomPreview --content " + (_dir / "content").string() +
           " --data-dir " + (_dir / "data").string() + " --script " + (_dir / "play.yaml").string();
}

// A development build playing the test room: the room file edited under it rebuilds the scene with the
// room as it stood (the wall it was on), the new object in it; then a broken edit keeps that scene and
// shows its fault over it.
TEST(LiveReload, AnEditedRoomIsRebuiltAsItStoodAndABrokenEditKeepsItWithItsFaultShown) {
    if (!game::Debug::IsEnable()) GTEST_SKIP() << "live reload is a development build's";
    const fs::path dir = ContentCopy("escape-reload-");
    const fs::path room = dir / "content/Rooms/TestRoom.yaml";
    std::ofstream(dir / "play.yaml") << TurnToView2 + "- {at: 20.0, expect: {shown: " + Views +
                                            "View2/Added}}\n"
                                            "- {at: 40.0, expect: {shown: /DebugRoot/LiveReload/Errors}}\n"
                                            "- {at: 40.0, expect: {shown: " +
                                            Views + "View2/Added}}\n";
    {
        Running game(PlayArgs(dir));
        ASSERT_TRUE(game.WaitFor("View2: shown")) << game.Out();
        Replace(room,
                "          children:\n            - name: Wall\n              rect: stretch\n              "
                "components:\n"
                "                - {type: Image, sprite: Images/TestRoom/wall2.svg",
                "          children:\n            - {name: Added, rect: {size: [10, 10]}}\n            - "
                "name: Wall\n"
                "              rect: stretch\n              components:\n"
                "                - {type: Image, sprite: Images/TestRoom/wall2.svg");
        EXPECT_TRUE(game.WaitFor("live reload: [Rooms/TestRoom.yaml] changed, rebuilding [RoomPreview]"))
            << game.Out();
        ASSERT_TRUE(game.WaitFor("View2/Added: shown")) << game.Out();
        Replace(room, "{name: Added, rect: {size: [10, 10]}}",
                "{name: Added, rect: {size: [10, 10]}, colour: red}");
        EXPECT_TRUE(
            game.WaitFor("live reload: [Rooms/TestRoom.yaml] changed, the scene is kept: 1 content error(s)"))
            << game.Out();
        EXPECT_EQ(game.Wait(), 0) << game.Out();
        const std::string out = game.Out();
        EXPECT_NE(out.find("Rooms/TestRoom.yaml:69: Added.colour: unknown field"), std::string::npos) << out;
        EXPECT_NE(out.find("expect shown /DebugRoot/LiveReload/Errors: shown"), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

std::string Bytes(const fs::path& _file) {
    std::ifstream in(_file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A picture of the wall the player has turned to, changed under the running game: it is read again and
// drawn, and the scene goes on as it was (no rebuild, still on that wall). The two screenshots before
// the change are alike (the screen is still), the one after it is not.
TEST(LiveReload, AChangedPictureIsDrawnAnewAndTheRoomGoesOnAsItStood) {
    if (!game::Debug::IsEnable()) GTEST_SKIP() << "live reload is a development build's";
    const fs::path dir = ContentCopy("escape-reload-pic-");
    std::ofstream(dir / "play.yaml") << TurnToView2 + "- {at: 20.0, expect: {shown: " + Views + "View2}}\n";
    {
        Running game(PlayArgs(dir) + " --screenshot 4.2:" + (dir / "a.png").string() + " --screenshot 4.3:" +
                     (dir / "b.png").string() + " --screenshot 20:" + (dir / "c.png").string());
        ASSERT_TRUE(game.WaitFor("View2: shown")) << game.Out();
        Replace(dir / "content/Images/TestRoom/wall2.svg", "fill=\"#5b6b5a\"", "fill=\"#c03020\"");
        EXPECT_TRUE(game.WaitFor("live reload: [Images/TestRoom/wall2.svg] changed, read again"))
            << game.Out();
        EXPECT_EQ(game.Wait(), 0) << game.Out();
        const std::string out = game.Out();
        EXPECT_EQ(out.find("rebuilding"), std::string::npos) << out;
    }
    const std::string a = Bytes(dir / "a.png"), b = Bytes(dir / "b.png"), c = Bytes(dir / "c.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b) << "the screen is still before the change";
    EXPECT_NE(a, c) << "the changed picture is drawn";
    fs::remove_all(dir);
}

} // namespace
