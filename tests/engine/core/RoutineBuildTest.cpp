// Routines build with clang at -O2, which makes the browser build: clang 14 crashed splitting a
// coroutine that waits on two branches while the waits' await_suspend were inlined into it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;

// The compiler runs as a child process on a small source written at run time, so a crash in it
// shows as a failed expectation and not as a broken build of this program.
TEST(RoutineBuild, ARoutineWaitingOnTwoBranchesBuildsWithClangAtO2) {
    if (access("/usr/bin/clang++", X_OK) != 0) GTEST_SKIP() << "no clang++ on this machine";
    // The process id in the name keeps two runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("escape-routine-build-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before clang reads it.
    std::ofstream(dir / "Branches.cpp") << R"(#include "engine/core/Routine.h"
struct Door {
    bool open = false;
    engine::Routine Swing();
};
engine::Routine Door::Swing() {
    if (open) {
        co_await engine::wait::EndOfFrame();
        co_return;
    }
    co_await engine::wait::Seconds(1);
    co_await engine::wait::While([this] { return open; });
}
)";
    std::vector<std::string> args = {"/usr/bin/clang++",
                                     "-std=c++20",
                                     "-O2",
                                     "-fno-crash-diagnostics",
                                     "-I" + std::string(ESCAPE_SOURCE_DIR) + "/src",
                                     "-c",
                                     (dir / "Branches.cpp").string(),
                                     "-o",
                                     (dir / "Branches.o").string()};
    // Both checks go on after a failure, so the folder is removed either way.
    EXPECT_EQ(test::Spawn(args, true), 0) << "clang++ -O2 failed on a branching routine";
    EXPECT_TRUE(fs::exists(dir / "Branches.o"));
    fs::remove_all(dir);
}
