// Benchmarks of the game in a real window (each skips without a display; run them under Xvfb:
// xvfb-run -a -s "-screen 0 1920x1080x24" build/release/escape_bench --benchmark_filter=Window).
//   Window_PlayWalk     the first chapter played as a player plays it (its walkthrough: title, opening,
//                       home, chapter select, start question and fade, the room's views and dialogs, its
//                       clear, the interlude, home again) by the program itself at 1920 x 1080: every
//                       frame of the main loop, per moment of the play; peak memory (software renderer,
//                       the OpenGL one, then the software one beside stress-ng on the same cores)
//   Window_FirstTap     the title's first visible frame and its first frame that takes a tap, from the
//                       start of the process, beside the waits the scene changes are made of
//   (ESCAPE_BENCH_GAME=PROGRAM plays another build of the game in these two)
//   Window_FirstFrame   the game's first frame beside a bare SDL program's, alternately in one run
//   Window_IdleCpu      the game's CPU on a screen where nothing changes
//   Window_PictureMemory peak memory of a window shown 120 distinct full-screen pictures
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
    long peakKiB = 0; // the child's peak resident memory, once it has ended
    int Wait() {
        int status = 0;
        struct rusage usage {};
        if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) peakKiB = usage.ru_maxrss;
        if (out >= 0) ::close(out);
        pid = -1, out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child() {
        if (pid > 0) Stop();
    }
};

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

// ---- the play

// The program the plays run: the one built with the benchmark, or ESCAPE_BENCH_GAME (another build
// of it, for a measure taken before and after a change).
std::string GameBinary() {
    const char* other = std::getenv("ESCAPE_BENCH_GAME");
    return other && *other ? other : ESCAPE_GAME_BINARY;
}

// One line of the program's --frame-times.
struct LoopFrame {
    double sinceStartMs = 0, workedMs = 0, cpuMs = 0, time = 0;
    bool shows = false, takesTap = false;
    std::string scene, tapped;
};

std::vector<LoopFrame> ReadFrameTimes(const fs::path& _file) {
    std::vector<LoopFrame> frames;
    std::ifstream in(_file);
    LoopFrame f;
    int shows = 0, takes = 0;
    while (in >> f.sinceStartMs >> f.workedMs >> f.cpuMs >> f.time >> shows >> takes >> f.scene >> f.tapped) {
        f.shows = shows != 0, f.takesTap = takes != 0;
        frames.push_back(f);
    }
    return frames;
}

// What the player is looking at, from the scene (and how many times it has been entered) and what the
// last tap in it reached.
std::string MomentOf(const std::string& _scene, int _visit, const std::string& _tapped) {
    std::string scene = _scene == "-" ? std::string("(loading)") : _scene;
    if (_visit > 1) scene += " " + std::to_string(_visit);
    static const std::map<std::pair<std::string, std::string>, std::string> named = {
        {{"Title", "TouchScreen"}, "offline question"},
        {{"Title", "Yes"}, "to the opening"},
        {{"Home", "Select"}, "chapter select"},
        {{"Home", "Continue"}, "start question"},
        {{"Home", "Yes"}, "chapter-start fade"},
        {{"Escape", "Board"}, "talk"},
        {{"Escape", "Bezel"}, "message"},
    };
    if (_tapped == "-") return scene;
    if (auto it = named.find({_scene, _tapped}); it != named.end()) return scene + ": " + it->second;
    if (_scene == "Home" && _tapped.rfind("Vesk.", 0) == 0) return scene + ": start question";
    if (_scene == "Escape") return scene + ": views, items, puzzles";
    return scene + ": after " + _tapped;
}

double Median(std::vector<double> _v) {
    std::sort(_v.begin(), _v.end());
    return _v.empty() ? 0 : _v[_v.size() / 2];
}

double P99(std::vector<double> _v) {
    std::sort(_v.begin(), _v.end());
    return _v.empty() ? 0 : _v[std::min(_v.size() - 1, _v.size() * 99 / 100)];
}

// Slowest, p99 and frames over 16.7 ms, a value of each per play, for the medians over the plays.
struct Figures {
    std::vector<double> slowest, p99, over;
    void Add(const std::vector<double>& _ms) {
        slowest.push_back(_ms.empty() ? 0 : *std::max_element(_ms.begin(), _ms.end()));
        p99.push_back(P99(_ms));
        over.push_back(double(std::count_if(_ms.begin(), _ms.end(), [](double _v) { return _v > 16.7; })));
    }
};

struct MomentFigures {
    Figures wall, cpu; // the frame's time, and the main thread's processor time in it
    std::vector<double> frames;
};

// The time of a script's last step ("- {at: 145.8, ...}" lines): a window plays on until closed, so the
// play is given its length.
double LastStepAt(const std::string& _script) {
    std::ifstream in(_script);
    std::string line;
    double last = 0;
    while (std::getline(in, line))
        if (auto at = line.find("{at: "); at != std::string::npos)
            last = std::max(last, std::atof(line.c_str() + at + 5));
    return last;
}

// A program on the PATH; empty when there is none.
std::string FindProgram(const std::string& _name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((fs::path(dir) / _name).c_str(), X_OK) == 0)
            return (fs::path(dir) / _name).string();
    return {};
}

// The cores this process may run on (taskset's), which its children inherit.
int CoresGiven() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

// The first chapter's walkthrough, from a first start, each play on fresh saved data. Every frame of
// the main loop counts, drawn or not (a frame the renderer skips as unchanged is still a frame the
// player waits through). Figures per moment are medians over the plays. With stress, as many busy
// workers as the benchmark has cores run beside the plays on the same cores (stress-ng; tools/bench.sh
// installs it): a phone busy with other work.
void Window_PlayWalk(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    DisplayHeld display;
    const std::string renderer = _state.range(0) == 0 ? "software" : "opengl";
    std::unique_ptr<Child> stress;
    if (_state.range(1) != 0) {
        std::string program = FindProgram("stress-ng");
        if (program.empty()) {
            _state.SkipWithError("stress-ng is not installed (tools/bench.sh installs it)");
            return;
        }
        stress = std::make_unique<Child>(
            std::vector<std::string>{program, "--cpu", std::to_string(CoresGiven()), "--quiet"});
    }
    const std::string script = ESCAPE_TEST_FIXTURES "/chapters/chapter1.yaml";
    const std::string seconds = std::to_string(LastStepAt(script) + 1);
    fs::path dir = FreshDir("escape-play-walk");
    std::vector<std::string> order; // moments as first met
    std::map<std::string, MomentFigures> moments;
    Figures wallAll, cpuAll;
    std::vector<double> peak;
    int plays = 0, offScript = 0;
    for (auto _ : _state) {
        fs::path data = dir / ("data" + std::to_string(plays++)), times = dir / "frames.txt";
        fs::remove_all(data);
        Child g({GameBinary(), "--window", "1920x1080", "--renderer", renderer, "--data-dir", data.string(),
                 "--script", script, "--seconds", seconds, "--offline", "--quiz-seed", "1", "--frame-times",
                 times.string()});
        g.ReadAll();
        int rc = g.Wait();
        // A play that lost its script (a step that found its button covered: under load, a dialog's
        // fade counted in frames outlasts the script's wait) is no longer the flow: left out.
        if (rc == 2) {
            ++offScript;
            continue;
        }
        if (rc != 0) {
            _state.SkipWithError(("the play failed (" + std::to_string(rc) + "): " + g.text).c_str());
            return;
        }
        auto frames = ReadFrameTimes(times);
        if (frames.size() < 2) {
            _state.SkipWithError("no frame times");
            return;
        }
        std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byMoment; // wall, cpu
        std::map<std::string, int> visits;
        std::string scene;
        std::vector<double> all, allCpu;
        // The first frame is the window's black one, made before the loop: left out.
        for (size_t i = 1; i < frames.size(); ++i) {
            const auto& f = frames[i];
            if (f.scene != scene) scene = f.scene, ++visits[scene];
            std::string moment = MomentOf(f.scene, visits[scene], f.tapped);
            if (!byMoment.count(moment) && !moments.count(moment)) order.push_back(moment);
            byMoment[moment].first.push_back(f.workedMs);
            byMoment[moment].second.push_back(f.cpuMs);
            all.push_back(f.workedMs);
            allCpu.push_back(f.cpuMs);
        }
        for (auto& [moment, ms] : byMoment) {
            auto& m = moments[moment];
            m.wall.Add(ms.first);
            m.cpu.Add(ms.second);
            m.frames.push_back(double(ms.first.size()));
        }
        wallAll.Add(all);
        cpuAll.Add(allCpu);
        peak.push_back(double(g.peakKiB) / 1024);
    }
    fs::remove_all(dir);
    if (plays == offScript) {
        _state.SkipWithError("every play lost its script");
        return;
    }
    std::printf(
        "\n%s renderer%s, medians of %d plays (ms per main-loop frame: its time, and the main thread's "
        "processor time in it)\n",
        renderer.c_str(), stress ? " beside stress-ng" : "", plays - offScript);
    std::printf("%-44s %7s | %8s %8s %8s | %8s %8s %8s\n", "moment", "frames", "slowest", "p99", ">16.7ms",
                "cpu max", "cpu p99", ">16.7ms");
    for (const auto& name : order) {
        const auto& m = moments[name];
        std::printf("%-44s %7.0f | %8.1f %8.1f %8.0f | %8.1f %8.1f %8.0f\n", name.c_str(), Median(m.frames),
                    Median(m.wall.slowest), Median(m.wall.p99), Median(m.wall.over), Median(m.cpu.slowest),
                    Median(m.cpu.p99), Median(m.cpu.over));
    }
    _state.counters["slowest_ms"] = Median(wallAll.slowest);
    _state.counters["p99_ms"] = Median(wallAll.p99);
    _state.counters["over_16_7ms"] = Median(wallAll.over);
    _state.counters["cpu_slowest_ms"] = Median(cpuAll.slowest);
    _state.counters["cpu_p99_ms"] = Median(cpuAll.p99);
    _state.counters["cpu_over_16_7ms"] = Median(cpuAll.over);
    _state.counters["peak_rss_mib"] = Median(peak);
    _state.counters["plays_off_script"] = offScript;
}
BENCHMARK(Window_PlayWalk)
    ->ArgNames({"opengl", "stress"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(5)
    ->Unit(benchmark::kSecond);

// A bare SDL program's peak memory with each renderer, for the play's to stand beside.
void Window_BareMemory(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    DisplayHeld display;
    double peak = 0;
    for (auto _ : _state) {
        Child b({ESCAPE_BARE_WINDOW, _state.range(0) == 0 ? "software" : "opengl", "1920", "1080"});
        if (!b.WaitFor("first frame")) {
            _state.SkipWithError("the bare program showed no frame");
            return;
        }
        b.ReadAll();
        b.Wait();
        peak = double(b.peakKiB) / 1024;
    }
    _state.counters["peak_rss_mib"] = peak;
}
BENCHMARK(Window_BareMemory)->ArgName("opengl")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the start of the process: the title's first frame that shows anything but black, and its first
// frame whose centre takes a tap. The scene changes before them are waits of game time (the start
// scene's 0.7 s, the title's 2 frames and 0.5 s, then its 0.6 s fade-in): what passes beyond the game
// time of that frame is the game's own share, its start before the loop and any frame that ran late.
void Window_FirstTap(benchmark::State& _state) {
    if (!NeedDisplay(_state)) return;
    DisplayHeld display;
    fs::path dir = FreshDir("escape-first-tap");
    std::vector<double> visible, tap, tapTime, own;
    int run = 0;
    for (auto _ : _state) {
        fs::path data = dir / ("data" + std::to_string(run++)), times = dir / "frames.txt";
        Child g({GameBinary(), "--window", "1920x1080", "--renderer", "software", "--data-dir", data.string(),
                 "--seconds", "4", "--frame-times", times.string()});
        g.ReadAll();
        g.Wait();
        auto frames = ReadFrameTimes(times);
        auto shown = std::find_if(frames.begin(), frames.end(),
                                  [](const LoopFrame& _f) { return _f.scene == "Title" && _f.shows; });
        auto taken = std::find_if(frames.begin(), frames.end(),
                                  [](const LoopFrame& _f) { return _f.scene == "Title" && _f.takesTap; });
        if (shown == frames.end() || taken == frames.end()) {
            _state.SkipWithError(("the title never took a tap: " + g.text).c_str());
            return;
        }
        visible.push_back(shown->sinceStartMs);
        tap.push_back(taken->sinceStartMs);
        tapTime.push_back(taken->time * 1000);
        own.push_back(taken->sinceStartMs - taken->time * 1000);
        _state.SetIterationTime(taken->sinceStartMs / 1000);
    }
    fs::remove_all(dir);
    _state.counters["first_visible_ms"] = Median(visible);
    _state.counters["first_tap_ms"] = Median(tap);
    _state.counters["game_time_waited_ms"] = Median(tapTime);
    _state.counters["own_share_ms"] = Median(own);
}
BENCHMARK(Window_FirstTap)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
