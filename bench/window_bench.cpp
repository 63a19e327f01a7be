// Benchmarks of the game in a real window (each skips without a display; run them under Xvfb:
// xvfb-run -a -s "-screen 0 1920x1080x24" build/release/escape_bench --benchmark_filter=Window).
//   Window_RoomWalk     frame times of a scripted walk through the test room (its preview scene, from
//                       the start of the program), first visit of every view included (the software
//                       renderer, 1920 x 1080)
//   Window_FirstFrame   the game's first frame beside a bare SDL program's, alternately in one run
//   Window_IdleCpu      the game's CPU on a screen where nothing changes
//   Window_PictureMemory peak memory of a window shown 120 distinct full-screen pictures
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/PicturePrefetch.h"
#include "engine/ui/UiSystem.h"
#include "frame/SceneInitialize.h"
#include "game/GameTypes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool NeedDisplay(benchmark::State& _state) {
    if (std::getenv("DISPLAY")) return true;
    _state.SkipWithError("needs a display: run under xvfb-run");
    return false;
}

fs::path FreshDir(const std::string& _name) {
    fs::path dir = fs::temp_directory_path() / (_name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A child process whose stdout and stderr come through one pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    explicit Child(const std::vector<std::string>& _argv) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (auto& a : _argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    // Reads until the output holds _marker (true) or the child closes it (false).
    bool WaitFor(const std::string& _marker) {
        char buf[4096];
        while (text.find(_marker) == std::string::npos) {
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return false;
            text.append(buf, size_t(n));
        }
        return true;
    }
    void ReadAll() {
        while (WaitFor("\x01never\x01")) {
        }
    }
    // utime + stime in seconds, from /proc.
    double CpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), {});
        auto close = all.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; rest >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }
    int Stop() {
        if (pid > 0) ::kill(pid, SIGTERM);
        return Wait();
    }
    int Wait() {
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        if (out >= 0) ::close(out);
        pid = -1, out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child() {
        if (pid > 0) Stop();
    }
};

// ---- the walk

struct Tap {
    double at;
    const char* path;
};
// The preview scene shows the test room as a chapter does: every wall in turn, the drawer close-up
// and back.
const Tap Walk[] = {
    {3.5, "/SceneRoomPreview/Canvas/Room/UI/RightButton"},
    {4.0, "/SceneRoomPreview/Canvas/Room/UI/RightButton"},
    {4.5, "/SceneRoomPreview/Canvas/Room/UI/RightButton"},
    {5.0, "/SceneRoomPreview/Canvas/Room/UI/RightButton"},
    {5.5, "/SceneRoomPreview/Canvas/Room/Views/View1/Drawer"},
    {6.0, "/SceneRoomPreview/Canvas/Room/UI/BackButton"},
    {6.5, "/SceneRoomPreview/Canvas/Room/UI/LeftButton"},
};

void Window_RoomWalk(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    engine::Log::SetConsole(false);
    fs::path data = FreshDir("escape-walk-bench");
    std::vector<double> frames;
    int skipped = 0;
    for (auto _ : _state) {
        engine::platform::SetDataDirectory(data.string());
        auto world = game::MakeWorld(ESCAPE_DEFAULT_CONTENT);
        engine::sdl::SdlOptions o;
        o.contentRoot = ESCAPE_DEFAULT_CONTENT;
        o.windowWidth = 1920;
        o.windowHeight = 1080;
        o.softwareRenderer = true;
        auto backend = std::make_unique<engine::sdl::SdlBackend>(o);
        if (!backend->Ok()) {
            _state.SkipWithError("no window");
            return;
        }
        world->GetSystem<engine::ui::PicturePrefetcher>()->onPictures = [&](const auto& _needs) {
            backend->PreparePictures(_needs);
        };
        engine::World::SetCurrent(world.get());
        game::SceneInitialize::firstScene = "RoomPreview";
        world->LoadScene("Initialize");
        engine::DrawList frame;
        std::vector<engine::InputEvent> events;
        size_t next = 0;
        double last = backend->Now();
        std::string lost;
        while (world->GetTime().time < 8.0) {
            double start = backend->Now();
            events.clear();
            backend->PollEvents(events);
            if (next < std::size(Walk) && world->GetTime().time >= Walk[next].at) {
                engine::SceneObject* target = world->FindPath(Walk[next].path);
                if (!target) {
                    lost = Walk[next].path;
                    break;
                }
                engine::ui::QueueTap(*world, target);
                ++next;
            }
            world->StepFrame(start - last, &frame);
            last = start;
            backend->Present(frame);
            frames.push_back((backend->Now() - start) * 1000);
            backend->WaitFrame(start, 60);
        }
        skipped = backend->SkippedFrames();
        game::SceneInitialize::firstScene = "Title";
        world.reset();
        engine::World::SetCurrent(nullptr);
        backend.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        if (!lost.empty()) {
            _state.SkipWithError(("the walk lost its way at " + lost).c_str());
            fs::remove_all(data);
            engine::Log::SetConsole(true);
            return;
        }
    }
    fs::remove_all(data);
    std::vector<double> rest(frames.begin() + std::min<size_t>(1, frames.size()), frames.end());
    std::sort(rest.begin(), rest.end());
    double slowest = rest.empty() ? 0 : rest.back();
    _state.counters["frames"] = double(frames.size());
    _state.counters["first_ms"] = frames.empty() ? 0 : frames.front();
    _state.counters["slowest_after_first_ms"] = slowest;
    _state.counters["p99_ms"] = rest.empty() ? 0 : rest[rest.size() * 99 / 100];
    _state.counters["median_ms"] = rest.empty() ? 0 : rest[rest.size() / 2];
    _state.counters["over_16_7ms"] =
        double(std::count_if(rest.begin(), rest.end(), [](double f) { return f > 16.7; }));
    _state.counters["unchanged_skipped"] = skipped;
    engine::Log::SetConsole(true);
}
BENCHMARK(Window_RoomWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- first frame

double MsSince(Clock::time_point _t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - _t).count();
}

// Holds a connection to the display while it lives. An X server with no client left resets itself
// (Xvfb as xvfb-run starts it does), and whichever program connects next waits tens of milliseconds
// for that: the one started right after the other has closed. On a desktop other clients keep the
// server up, so both programs are measured against a server that stays up.
struct DisplayHeld {
    bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~DisplayHeld() {
        if (held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void Window_FirstFrame(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    DisplayHeld display;
    if (!display.held) {
        _state.SkipWithError("the display can't be opened");
        return;
    }
    fs::path data = FreshDir("escape-first-frame-bench");
    std::vector<double> bare, game;
    for (auto _ : _state) {
        // Alternately, so that both see the same machine.
        auto t0 = Clock::now();
        Child b({ESCAPE_BARE_WINDOW});
        if (!b.WaitFor("first frame")) {
            _state.SkipWithError("the bare program showed no frame");
            return;
        }
        double bareMs = MsSince(t0);
        b.Stop();
        auto t1 = Clock::now();
        Child g({ESCAPE_GAME_BINARY, "--software", "--window", "1280x720", "--frames", "600", "--data-dir",
                 data.string()});
        if (!g.WaitFor("first frame shown")) {
            _state.SkipWithError(("the game showed no frame: " + g.text).c_str());
            return;
        }
        double gameMs = MsSince(t1);
        g.Stop();
        _state.SetIterationTime(gameMs / 1000);
        bare.push_back(bareMs), game.push_back(gameMs);
    }
    fs::remove_all(data);
    // Medians: a start now and then waits for a busy machine, whichever program it is.
    auto median = [](std::vector<double> _v) {
        std::sort(_v.begin(), _v.end());
        return _v.empty() ? 0 : _v[_v.size() / 2];
    };
    _state.counters["bare_ms"] = median(bare);
    _state.counters["game_ms"] = median(game);
    _state.counters["ratio"] = median(game) / median(bare);
}
BENCHMARK(Window_FirstFrame)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- idle

// The game left on a still screen: its CPU over five seconds, as a share of one core.
void IdleOn(benchmark::State& _state, const std::vector<std::string>& _extra, double _settle) {
    if (!NeedDisplay(_state)) return;
    fs::path data = FreshDir("escape-idle-bench");
    double share = 0;
    for (auto _ : _state) {
        std::vector<std::string> argv = {ESCAPE_GAME_BINARY, "--software", "--window",
                                         "1280x720",         "--data-dir", data.string()};
        argv.insert(argv.end(), _extra.begin(), _extra.end());
        Child g(argv);
        if (!g.WaitFor("first frame shown")) {
            _state.SkipWithError("the game showed no frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(_settle));
        double c0 = g.CpuSeconds();
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        double c1 = g.CpuSeconds();
        share = (c1 - c0) / (MsSince(t0) / 1000);
        ::kill(g.pid, SIGTERM);
        g.ReadAll();
        g.Wait();
        // A script step that found nothing leaves the game where it was: not the screen meant.
        if (g.text.find(": not found") != std::string::npos || g.text.find("failed") != std::string::npos) {
            _state.SkipWithError(("the script did not run: " + g.text).c_str());
            return;
        }
        _state.SetIterationTime(share);
    }
    fs::remove_all(data);
    _state.counters["cpu_share_of_a_core"] = share;
}

void Window_IdleCpuRoom(benchmark::State& _state) {
    fs::path script = fs::temp_directory_path() / "escape-idle-room.yaml";
    // A first start: the title's tap plays the opening room.
    std::ofstream(script) << "- {at: 3.0, tap: /SceneTitle/Canvas/TouchScreen}\n";
    IdleOn(_state, {"--script", script.string(), "--seconds", "30"}, 8);
    fs::remove(script);
}
BENCHMARK(Window_IdleCpuRoom)->Iterations(1)->UseManualTime();

// ---- memory

void Window_PictureMemory(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    int budget = int(_state.range(0));
    fs::path root = FreshDir("escape-picture-memory");
    fs::create_directories(root / "Pictures");
    // 120 distinct pictures: each its own colours and shapes, rasterised full screen as walls are.
    for (int i = 0; i < 120; ++i) {
        std::ofstream svg(root / "Pictures" / (std::string("p").append(std::to_string(i)).append(".svg")));
        int hue = (i * 47) % 360;
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>"
            << "<rect width='1920' height='1080' fill='hsl(" << hue << ",60%,40%)'/>";
        for (int k = 0; k < 12; ++k)
            svg << "<circle cx='" << (k * 163 + i * 31) % 1920 << "' cy='" << (k * 97 + i * 53) % 1080
                << "' r='" << 40 + (k * 13 + i) % 120 << "' fill='hsl(" << (hue + k * 25) % 360
                << ",70%,60%)'/>";
        svg << "</svg>\n";
    }
    long baseline = 0, peak = 0;
    for (auto _ : _state) {
        Child c({ESCAPE_WINDOW_CHILD, "pictures", root.string(), "30", std::to_string(budget)});
        c.ReadAll();
        c.Wait();
        auto at = c.text.find("baseline_kib");
        if (at == std::string::npos) {
            _state.SkipWithError(("no figures: " + c.text).c_str());
            return;
        }
        std::istringstream in(c.text.substr(at));
        std::string label;
        in >> label >> baseline >> label >> peak;
    }
    fs::remove_all(root);
    _state.counters["budget_mib"] = budget;
    _state.counters["baseline_mib"] = baseline / 1024.0;
    _state.counters["peak_mib"] = peak / 1024.0;
    _state.counters["peak_over_budget_mib"] = peak / 1024.0 - budget;
}
BENCHMARK(Window_PictureMemory)->Arg(128)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
