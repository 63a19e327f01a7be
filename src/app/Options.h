#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Math.h"

namespace app {

// The longest run, screenshot time or script time we take, in seconds of game time (about 11 days):
// far beyond any walkthrough, and small enough that frame counts stay exact.
inline constexpr double kMaxRunSeconds = 1e6;
// The largest screen or window side, in pixels.
inline constexpr double kMaxScreenSide = 16384;

// The desktop program's settings. They configure the platform layer only.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string dataDir;
    std::string contentDir;
    std::optional<engine::Vec2> device;   // WxH in pixels
    std::optional<engine::Rect> safeArea; // X,Y,W,H from the lower-left
    std::optional<float> dpi;
    std::string logFile;
    std::string frameTimesFile; // --frame-times: a line for every frame of the run
    bool check = false;
    std::string checkPath;
    // Writes the component reference for authors there and exits.
    std::string referenceFile;
    std::string saveKeysRoom; // --save-keys: the room file whose save-key list to write
    std::string roomFile;     // --room: the room file the preview scene plays
    std::string solveRoom;    // --solve: the room file to prove finishable
    std::string writeScript;  // --write-script: where --solve writes the way out
    std::optional<size_t> solveStates;
    bool solveFirst = false;
    bool checkSolve = false;  // --check-solve: the check also searches each checked room for a way out
    bool solveNeeded = false; // --solve-needed: which puzzles of the way out every way out passes
    std::optional<double> solveSeconds;
    std::string scriptFile;
    std::string recordFile; // --record: the play written there as a script
    std::string scene;      // the scene the game starts at after "Initialize"
    struct Shot {
        double at;
        std::string file;
    };
    std::vector<Shot> screenshots;
    std::string fontFile;
    bool offline = false;
    engine::ads::AdMode ads = engine::ads::AdMode::Complete;
    double adSeconds = engine::ads::AdSettings::DefaultVideoSeconds;
    std::optional<uint32_t> quizSeed;   // --quiz-seed: the quizzes' choice orders repeat run after run
    std::optional<engine::Vec2> window; // the window's client size (the measured screen without --device)
    bool fullscreen = false;
    bool softwareRenderer = false;
    std::string renderer; // named by --renderer; empty: chosen by what the machine has
    // Pictures of a few views (a full-screen one is 8 MiB), so that the whole program stays near
    // 128 MiB, what a phone gives a game.
    int pictureBudgetMiB = 64;
    // Development builds only (a release build refuses them as unknown):
    bool deleteSaveData = false; // --delete-save-data: start with the saved data cleared
    std::optional<bool> banner;  // --banner on|off: the banner status forced at start
    std::string exportTalksRoom; // --export-talks ROOM FILE: write a room's talk list and exit
    std::string exportTalksFile;
};

// Parses argv; on a bad option returns false with a message for the user. The developer options are
// taken by development builds only; a release build refuses them as unknown.
bool ParseOptions(int _argc, char** _argv, Options& _out, std::string& _error,
                  bool _development = ESCAPE_DEVELOPMENT != 0);
// The developer options are listed in a development build's help only.
std::string HelpText(bool _development = ESCAPE_DEVELOPMENT != 0);

// A number as the user wrote it: all of the text, finite, within [_min, _max], whole when asked.
std::optional<double> ParseNumber(const std::string& _text, double _min, double _max, bool _whole = false);
// The range as a user reads it ("from 0 to 1000000").
std::string RangeText(double _min, double _max);

} // namespace app
