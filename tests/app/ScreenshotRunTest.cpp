#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
int RunGame(const std::string& _args) {
    std::string cmd = std::string(ESCAPE_GAME_BINARY) + " --headless " + _args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// Screenshots of a headless run: several in one run, each at its second, written without a display.
TEST(ScreenshotRun, HeadlessRunWritesEveryScreenshotItIsAskedFor) {
    fs::path dir = fs::temp_directory_path() / ("shots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string a = (dir / "black.png").string(), b = (dir / "title.png").string();
    EXPECT_EQ(RunGame("--device 1280x720 --screenshot 3.5:" + b + " --screenshot 0.1:" + a), 0);
    ASSERT_TRUE(fs::exists(a));
    ASSERT_TRUE(fs::exists(b));
    // The boot screen is black; the title screen has pictures and text, so it packs far larger.
    EXPECT_GT(fs::file_size(b), fs::file_size(a) * 4);

    EXPECT_EQ(RunGame("--seconds 1 --screenshot 0.5:" + (dir / "missing/x.png").string()), 3) << "unwritable";
    EXPECT_EQ(RunGame("--seconds 1 --screenshot 5:" + (dir / "late.png").string()), 3)
        << "the run ends first";
    EXPECT_FALSE(fs::exists(dir / "late.png"));
    for (const char* bad : {"2x:a.png", ":a.png", "2:", "a.png"})
        EXPECT_EQ(RunGame(std::string("--screenshot ") + bad), 64) << bad;
    fs::remove_all(dir);
}
