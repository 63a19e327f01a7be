// escape-game: runs the game from its first scene, in a window or headless.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "frame/GameTypes.h"

namespace {

int RunCheck(const app::Options& _o, const std::string& _root) {
    engine::Log::SetConsole(false);
    engine::Content content(_root);
    game::RegisterGameTypes(content);
    auto errors = content.Check(_o.checkPath.empty() ? _root : _o.checkPath);
    for (auto& e : errors) std::printf("%s\n", e.Text().c_str());
    if (errors.empty()) std::printf("content OK: %s\n", (_o.checkPath.empty() ? _root : _o.checkPath).c_str());
    else std::printf("%zu content error(s)\n", errors.size());
    return errors.empty() ? 0 : 1;
}

void ApplyScreen(const app::Options& _o) {
    engine::platform::ScreenInfo s;
    if (_o.device) {
        s.width = int(_o.device->x);
        s.height = int(_o.device->y);
    }
    s.safeArea = _o.safeArea ? *_o.safeArea : engine::Rect{0, 0, float(s.width), float(s.height)};
    if (_o.dpi) s.dpi = *_o.dpi;
    engine::platform::Screen::Set(s);
}

int RunHeadless(const app::Options& _o, engine::World& _world, app::Script* _script) {
    const int fps = 60;
    long frames = _o.frames ? *_o.frames : -1;
    if (frames < 0) {
        double seconds = _o.seconds ? *_o.seconds : (_script ? _script->LastTime() + 1.0 : 10.0);
        frames = long(seconds * fps + 0.5);
    }
    for (long i = 0; i < frames && !_world.QuitRequested(); ++i) {
        double next = _world.GetTime().time + 1.0 / _world.GetTime().targetFrameRate;
        if (_script) _script->BeforeFrame(_world, next);
        _world.Step();
        if (_script) _script->AfterFrame(_world);
    }
    return _script && _script->Failures() ? 2 : 0;
}

} // namespace

int main(int _argc, char** _argv) {
    app::Options o;
    std::string error;
    if (!app::ParseOptions(_argc, _argv, o, error)) {
        std::fprintf(stderr, "escape-game: %s\n%s", error.c_str(), app::HelpText().c_str());
        return 64;
    }
    if (o.help) {
        std::printf("%s", app::HelpText().c_str());
        return 0;
    }
    if (o.version) {
        std::printf("escape-game %s\n", ESCAPE_VERSION);
        return 0;
    }
    std::string root = o.contentDir.empty() ? ESCAPE_DEFAULT_CONTENT : o.contentDir;
    if (o.check) return RunCheck(o, root);
    if (!o.logFile.empty() && !engine::Log::OpenFile(o.logFile))
        std::fprintf(stderr, "escape-game: can't write the log to %s\n", o.logFile.c_str());
    if (!o.dataDir.empty()) engine::platform::SetDataDirectory(o.dataDir);
    ApplyScreen(o);

    auto world = game::MakeWorld(root);
    std::unique_ptr<app::Script> script;
    if (!o.scriptFile.empty()) {
        script = std::make_unique<app::Script>();
        if (!script->Load(world->GetContent(), o.scriptFile, error)) {
            std::fprintf(stderr, "escape-game: %s\n", error.c_str());
            return 65;
        }
    }

    engine::World::SetCurrent(world.get());
    world->LoadScene("Initialize");
    int rc = RunHeadless(o, *world, script.get());
    world.reset();
    return rc;
}
