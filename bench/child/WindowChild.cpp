// A window program the picture-memory benchmark runs as a child process (it needs a display):
//   bench_window_child pictures DIR ROOMS BUDGET_MIB
//       a window shown thirty (ROOMS) rooms of four full-screen pictures in turn, each room
//       prefetched as a scene is; prints "baseline_kib N peak_kib N".
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

namespace {

long StatusKiB(const char* _field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(_field, 0) == 0) return std::atol(line.c_str() + std::strlen(_field));
    return -1;
}

int Pictures(const std::string& _dir, int _rooms, int _budgetMiB) {
    engine::Log::SetConsole(false);
    engine::sdl::SdlOptions o;
    o.contentRoot = _dir;
    o.windowWidth = 1920;
    o.windowHeight = 1080;
    o.softwareRenderer = true;
    o.pictures.budgetBytes = size_t(_budgetMiB) << 20;
    engine::sdl::SdlBackend backend(o);
    if (!backend.Ok()) return 1;
    engine::DrawList frame;
    frame.screenWidth = 1920;
    frame.screenHeight = 1080;
    std::vector<engine::InputEvent> events;
    backend.PollEvents(events);
    backend.Present(frame);
    long baseline = StatusKiB("VmRSS:");
    auto name = [](int _i) { return "Pictures/p" + std::to_string(_i) + ".svg"; };
    for (int room = 0; room < _rooms; ++room) {
        std::vector<engine::ui::PictureNeed> scene;
        for (int wall = 0; wall < 4; ++wall)
            scene.push_back({name(room * 4 + wall), 1920, 1080, wall == 0});
        backend.PreparePictures(scene);
        for (int wall = 0; wall < 4; ++wall) {
            engine::DrawCommand c;
            c.kind = engine::DrawCommand::Kind::Texture;
            c.rect = {0, 0, 1920, 1080};
            c.texture = name(room * 4 + wall);
            frame.commands = {c};
            // A wall is looked at for a while: 20 frames at 60 a second.
            for (int f = 0; f < 20; ++f) {
                backend.PollEvents(events);
                backend.Present(frame);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        }
    }
    std::printf("baseline_kib %ld peak_kib %ld\n", baseline, StatusKiB("VmHWM:"));
    return 0;
}

} // namespace

int main(int _argc, char** _argv) {
    std::string mode = _argc > 1 ? _argv[1] : "";
    if (mode == "pictures" && _argc == 5) return Pictures(_argv[2], std::atoi(_argv[3]), std::atoi(_argv[4]));
    std::fprintf(stderr, "usage: bench_window_child pictures DIR ROOMS BUDGET_MIB\n");
    return 64;
}
