#pragma once
#include <string>

namespace test {

// What a run of the game program gave: its exit code and its output (stderr folded in).
struct GameRun {
    int code;
    std::string out;
};

// Runs the game binary with arguments.
GameRun RunGame(const std::string& _args);

} // namespace test
