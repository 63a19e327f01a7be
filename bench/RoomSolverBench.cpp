// The search for a room's way out (escape-game --solve ROOM --solve-first), in process: the test room
// and the largest shipped room, each from a fresh world booted into the preview.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "devtools/RoomSolver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "game/GameTypes.h"

namespace {

void BM_SolveFirstWayOut(benchmark::State& _state, const char* _room) {
    engine::Log::SetConsole(false);
    std::string dir = (std::filesystem::temp_directory_path() / "escape-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        _state.SkipWithError("no data folder");
        return;
    }
    engine::platform::SetDataDirectory(dir);
    game::SolveLimits limits;
    limits.stopAtWayOut = true;
    size_t states = 0, puzzles = 0;
    for (auto _ : _state) {
        auto world = game::MakeWorld(ESCAPE_DEFAULT_CONTENT);
        auto report = game::RoomSolver(*world, _room, limits).Run();
        if (!report.cleared) _state.SkipWithError("no way out found");
        states = report.states;
        puzzles = report.puzzles.size();
    }
    _state.counters["states"] = double(states);
    _state.counters["puzzles"] = double(puzzles);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK_CAPTURE(BM_SolveFirstWayOut, TestRoom, "Rooms/TestRoom.yaml")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SolveFirstWayOut, Chapter1, "Rooms/Chapter1.yaml")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
