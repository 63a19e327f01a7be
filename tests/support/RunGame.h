#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

// What a run of the game program gave: its exit code and its output (stderr folded in).
struct GameRun {
    int code;
    std::string out;
};

// Runs the game binary with arguments; _env ("NAME=value ...") is set for this run alone, so runs
// with different settings can go side by side.
GameRun RunGame(const std::string& _args, const std::string& _env = {});

// Starts _args[0] (a full path) with its standard error sent to /dev/null; the child's pid, or -1.
pid_t SpawnQuiet(std::vector<std::string> _args);

// Runs _args[0] (a full path) with its arguments, no shell between, and waits for it: its exit code, or
// -1 when it could not be started or did not end by exiting. _quiet sends its standard error to /dev/null.
int Spawn(std::vector<std::string> _args, bool _quiet = false);

// Whether this build runs under AddressSanitizer: the long scripted plays of the shipped chapters run
// in the plain build only (they test the content, not memory, and would double the suite's time).
constexpr bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace test
