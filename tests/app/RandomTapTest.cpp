#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Taps at random points and moments over every screen the game reaches from a first start: through scene
// changes, dialogs opening and closing, rooms built and left. Nothing may crash or (under the sanitizers)
// touch freed memory, and every tap is reported. Links and mail open through a stand-in opener.
TEST(RandomTaps, TwoThousandTapsAcrossEveryScreen) {
    fs::path dir = fs::temp_directory_path() / ("escape-random-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);

    const int taps = 2000;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t _below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % _below;
    };
    std::ostringstream script;
    static const double gaps[] = {0.02, 0.05, 0.1, 0.3};
    double at = 2.0;
    for (int i = 0; i < taps; ++i) {
        at += gaps[next(4)];
        script << "- {at: " << at << ", tap: [" << next(1920) << ", " << next(1080) << "]}\n";
    }
    std::ofstream(dir / "taps.yaml") << script.str();

    std::string cmd = "PATH=" + dir.string() + ":$PATH " + ESCAPE_GAME_BINARY +
                      " --headless --offline --data-dir " + (dir / "data").string() + " --script " +
                      (dir / "taps.yaml").string() + " >" + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string out = ss.str();
    ASSERT_TRUE(WIFEXITED(status)) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // 2: some taps went to nothing, which is what random taps do.
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2) << WEXITSTATUS(status);
    size_t reported = 0;
    for (size_t p = out.find(": tap ["); p != std::string::npos; p = out.find(": tap [", p + 1))
        ++reported;
    EXPECT_EQ(reported, size_t(taps));
    EXPECT_EQ(out.find("not run"), std::string::npos);
    EXPECT_EQ(out.find("can't be shown"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
