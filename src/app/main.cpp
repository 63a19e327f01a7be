// escape-game: runs the game from its first scene, in a window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <stdlib.h>

#include "app/Options.h"
#include "app/Recorder.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "data/Crypto.h"
#include "devtools/DebugRoot.h"
#include "devtools/EscWork.h"
#include "devtools/RoomSolver.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/ads/AdService.h"
#include "engine/audio/Mixer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlMixer.h"
#include "engine/backend/sdl/SdlScreenshots.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reference.h"
#include "engine/core/Threads.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/ui/PicturePrefetch.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscObject.h"
#include "escape/EscSaveKeys.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneNames.h"
#include "game/GameTypes.h"
#include "story/EscQuizDialog.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/web/WebPlatform.h"
#endif

namespace {

// A data folder of the run's own, removed when the run ends: a room played or searched by itself
// never replaces a player's record.
class TempDataDir {
  public:
    TempDataDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "escape-game-XXXXXX").string();
        if (ec) pattern = "/tmp/escape-game-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The data folder of a run: the option's, else one of its own (false when none could be made).
bool UseDataDir(const app::Options& _o, std::unique_ptr<TempDataDir>& _own) {
    if (!_o.dataDir.empty()) {
        engine::platform::SetDataDirectory(_o.dataDir);
        return true;
    }
    _own = std::make_unique<TempDataDir>();
    if (_own->Path().empty()) {
        std::fprintf(stderr, "escape-game: no data folder of its own could be made (--data-dir names one)\n");
        return false;
    }
    engine::platform::SetDataDirectory(_own->Path());
    return true;
}

// A data folder of the run's own holding a copy of the store's files (none: empty); false, with why,
// when the store can't be read.
bool FreshDataDir(const TempDataDir& _own, const std::string& _store, std::string& _error) {
    if (_own.Path().empty()) {
        _error = "no data folder of its own could be made";
        return false;
    }
    engine::platform::SetDataDirectory(_own.Path());
    if (_store.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(_store, ec))
        if (e.is_regular_file(ec)) fs::copy_file(e.path(), fs::path(_own.Path()) / e.path().filename(), ec);
    if (ec) _error = "the data folder " + _store + " can't be read: " + ec.message();
    return !ec;
}

// Searches one room; prints the report (and writes the way out when asked). 0 when the room can be
// finished and has no fault.
int SolveRoom(const app::Options& _o, const std::string& _root, const std::string& _room) {
    game::SolveLimits limits;
    if (_o.solveStates) limits.maxStates = *_o.solveStates;
    if (_o.solveSeconds) limits.maxSeconds = *_o.solveSeconds;
    limits.stopAtWayOut = _o.solveFirst;
    limits.fromStore = !_o.dataDir.empty();
    game::SolveReport report;
    {
        auto world = game::MakeWorld(_root);
        report = game::RoomSolver(*world, _room, limits).Run();
    }
    std::printf("%s", report.Text().c_str());
    if (_o.solveNeeded && report.cleared) {
        // Each search from the room's start (or the store), not from what the one before left behind.
        std::unique_ptr<TempDataDir> fresh;
        auto needed = game::RoomSolver::PuzzlesEveryWayPasses(
            [&] {
                fresh = std::make_unique<TempDataDir>();
                std::string error;
                if (!FreshDataDir(*fresh, _o.dataDir, error))
                    std::fprintf(stderr, "escape-game: %s\n", error.c_str());
                return game::MakeWorld(_root);
            },
            _room, report.puzzles, limits);
        std::printf("%s", needed.Text().c_str());
    }
    if (!_o.writeScript.empty() && report.cleared) {
        // The play again starts as the search did, not from what the search left in its folder.
        TempDataDir fresh;
        std::string error;
        if (!FreshDataDir(fresh, _o.dataDir, error)) {
            std::fprintf(stderr, "escape-game: %s\n", error.c_str());
            return 73;
        }
        auto world = game::MakeWorld(_root);
        auto way = report.way;
        if (!game::RoomSolver::Replay(*world, _room, way, error)) {
            std::printf("%s: the way out did not play again: %s\n", _room.c_str(), error.c_str());
            return 1;
        }
        std::ofstream out(_o.writeScript, std::ios::binary);
        out << game::RoomSolver::ScriptText(_room, way);
        out.close();
        if (!out) {
            std::fprintf(stderr, "escape-game: can't write the script to %s\n", _o.writeScript.c_str());
            return 73;
        }
        std::printf("walkthrough written: %s\n", _o.writeScript.c_str());
    }
    return report.cleared && report.faults.empty() ? 0 : 1;
}

// The search resumes a store given by --data-dir from a copy of it: nothing it does reaches the store.
int RunSolve(const app::Options& _o, const std::string& _root, const std::string& _room) {
    engine::Log::SetConsole(false);
    TempDataDir own;
    std::string error;
    if (!FreshDataDir(own, _o.dataDir, error)) {
        std::fprintf(stderr, "escape-game: %s\n", error.c_str());
        return own.Path().empty() ? 73 : 66;
    }
    return SolveRoom(_o, _root, _room);
}

// The window's sound: SDL_mixer, or none (the virtual mixer then keeps the books). With threads the
// device opens on one of its own while the first scene loads and its first frames run (on a machine
// without a sound server SDL's search for a device takes tens of milliseconds); the first sound asked
// for waits for it.
struct Sound {
    std::future<std::pair<std::unique_ptr<engine::sdl::SdlMixer>, std::string>> opening;
    std::unique_ptr<engine::sdl::SdlMixer> mixer;
    std::string root;

    void Open(const std::string& _root) {
        root = _root;
        if (!engine::kThreads) {
            if ((mixer = engine::sdl::SdlMixer::Open())) Use();
            return;
        }
        opening = std::async(std::launch::async, [] {
            std::string why;
            auto opened = engine::sdl::SdlMixer::OpenQuietly(why);
            engine::sdl::SdlMixer::LeaveThread();
            return std::make_pair(std::move(opened), why);
        });
        engine::audio::Mixer::SetOpening(
            [this] { return Take(); },
            [this] { return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }
    engine::audio::Mixer* Take() {
        auto [opened, why] = opening.get();
        engine::sdl::SdlMixer::SayWhyNot(opened.get(), why);
        mixer = std::move(opened);
        if (mixer) mixer->SetContentRoot(root);
        return mixer.get();
    }
    void Use() {
        mixer->SetContentRoot(root);
        engine::audio::Mixer::SetCurrent(mixer.get());
    }
    // The world's sources hold clips of the mixer: it goes after the world, before the window. A run too
    // short to have taken it still says why there was no sound.
    ~Sound() {
        engine::audio::Mixer::SetCurrent(nullptr);
        if (!opening.valid()) return;
        auto [opened, why] = opening.get();
        engine::sdl::SdlMixer::SayWhyNot(opened.get(), why);
    }
};

// What a run of the game holds, let go of in its order: the world's sources hold clips of the mixer, and
// the mixer goes before the window.
struct GameRun {
    app::Options options;
    std::chrono::steady_clock::time_point programStart;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<app::Script> script;
    std::unique_ptr<engine::sdl::SdlScreenshots> pictures;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<Sound> sound;
    // Stopped when the frames end, before the world goes.
    std::unique_ptr<app::Recorder> recorder;
    ~GameRun() {
        if (recorder) recorder->Stop();
        world.reset();
        sound.reset();
        backend.reset();
        pictures.reset();
    }
};

#ifdef __EMSCRIPTEN__
// What the page's tests ask of the game: whether an object is shown, and where a finger would tap it
// ("x y screenWidth screenHeight", screen pixels with y upward; empty when no finger could).
extern "C" EMSCRIPTEN_KEEPALIVE int escape_web_shown(const char* _path) {
    auto* world = engine::World::CurrentOrNull();
    auto* o = world ? world->FindPath(_path) : nullptr;
    return o && o->ActiveInHierarchy() ? 1 : 0;
}
// Whether the last tap reached the object (its handler is the object or an ancestor).
extern "C" EMSCRIPTEN_KEEPALIVE int escape_web_took_tap(const char* _path) {
    auto* world = engine::World::CurrentOrNull();
    auto* o = world ? world->FindPath(_path) : nullptr;
    return o && engine::ui::TookTap(*world, o) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double escape_web_time() {
    auto* world = engine::World::CurrentOrNull();
    return world ? world->GetTime().time : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_web_tap_point(const char* _path) {
    static std::string answer;
    answer.clear();
    auto* world = engine::World::CurrentOrNull();
    auto* o = world ? world->FindPath(_path) : nullptr;
    auto at = engine::ui::TapCentre(o);
    if (at && engine::ui::TapFault(o).empty()) {
        answer = std::to_string(at->x) + " " + std::to_string(at->y) + " " +
                 std::to_string(engine::platform::Screen::Width()) + " " +
                 std::to_string(engine::platform::Screen::Height());
    }
    return answer.c_str();
}

// The browser: its page has read the saved data before main; the frames are the browser's, and the run
// lives on after main returns.
constexpr bool HostPacesFrames = true;
// The page measures the canvas: the screen is its device pixels, and follows it when the phone turns.
constexpr auto HostScreen = &engine::platform::web::ScreenOfWindow;
void StartPlatform() {
    engine::platform::web::Start();
}
int Play(std::unique_ptr<GameRun> _game) {
    // The page brings the content in while the game runs: a scene loads once its files are here.
    _game->world->SetArrivalGate([root = _game->world->GetContent().Root()](const std::string& _scene) {
        return engine::platform::web::SceneArrived(root, _scene);
    });
    // The page's own field takes the phone's keyboard while the game takes text.
    if (auto* ui = _game->world->GetSystem<engine::ui::UiSystem>()) {
        ui->onTextInput = [window = _game->backend.get()](bool _on, engine::Rect _area) {
            window->SetTextInput(_on, _area);
            engine::platform::web::ShowTextField(_on, _area);
        };
    }
    // The run and its frames, kept past main's return; the runner goes first.
    struct WebRun {
        explicit WebRun(std::unique_ptr<GameRun> _game)
            : game(std::move(_game)),
              runner(game->options, *game->world, *game->backend, game->script.get(), game->programStart) {}
        std::unique_ptr<GameRun> game;
        app::FrameRunner runner;
    };
    auto* run = new WebRun(std::move(_game));
    engine::platform::web::RunFrames([run] { return run->runner.RunFrame(); },
                                     [run] {
                                         run->runner.Finish();
                                         delete run;
                                     });
    return 0;
}
#else
constexpr bool HostPacesFrames = false;
constexpr engine::platform::ScreenInfo (*HostScreen)(int, int) = nullptr;
void StartPlatform() {}
int Play(std::unique_ptr<GameRun> _run) {
    return app::RunFrames(_run->options, *_run->world, *_run->backend, _run->script.get(),
                          _run->programStart);
}
#endif

// The room files a check of the path covers, below the content folder ("Rooms/X.yaml"): the one it
// names, those of the folder it names, or every room file.
std::vector<std::string> CheckedRooms(const std::string& _root, const std::string& _path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(_root, ec);
    fs::path at = _path.empty() ? root : fs::path(_path);
    if (!_path.empty() && !fs::exists(at, ec)) at = root / _path;
    at = fs::weakly_canonical(at, ec);
    std::vector<std::string> rooms;
    auto take = [&](const fs::path& _file) {
        const std::string rel = _file.lexically_relative(root).generic_string();
        if (rel.rfind("Rooms/", 0) == 0 && _file.extension() == ".yaml") rooms.push_back(rel);
    };
    if (fs::is_directory(at, ec)) {
        for (const auto& e : fs::recursive_directory_iterator(at, ec))
            if (e.is_regular_file(ec)) take(e.path());
    } else {
        take(at);
    }
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

int RunSolve(const app::Options& _o, const std::string& _root, const std::string& _room);

// --check-solve: every checked room searched for its first way out, each in a data folder of its own.
int SolveCheckedRooms(const app::Options& _o, const std::string& _root) {
    const auto rooms = CheckedRooms(_root, _o.checkPath);
    if (!_o.writeScript.empty() && rooms.size() != 1) {
        std::fprintf(stderr,
                     "escape-game: --write-script takes one room: --check Rooms/X.yaml --check-solve\n");
        return 64;
    }
    app::Options solve = _o;
    solve.solveFirst = true;
    int code = 0;
    for (const auto& room : rooms)
        if (RunSolve(solve, _root, room) != 0) code = 1;
    std::printf("%zu room(s) searched, %s\n", rooms.size(),
                code == 0 ? "each with a way out" : "not all with a way out");
    return code;
}

int RunCheck(const app::Options& _o, const std::string& _root) {
    engine::Log::SetConsole(false);
    engine::Content content(_root);
    game::RegisterGameTypes(content);
    auto errors = content.Check(_o.checkPath.empty() ? _root : _o.checkPath);
    for (auto& e : errors)
        std::printf("%s\n", e.Text().c_str());
    for (auto& e : content.Advice())
        std::printf("advice: %s\n", e.Text().c_str());
    if (!content.Advice().empty()) std::printf("%zu line(s) of advice\n", content.Advice().size());
    if (errors.empty())
        std::printf("content OK: %s\n", (_o.checkPath.empty() ? _root : _o.checkPath).c_str());
    else
        std::printf("%zu content error(s)\n", errors.size());
    if (!errors.empty() || !_o.checkSolve) return errors.empty() ? 0 : 1;
    return SolveCheckedRooms(_o, _root);
}

int WriteReference(const app::Options& _o, const std::string& _root) {
    engine::Content content(_root);
    game::RegisterGameTypes(content);
    std::ofstream out(_o.referenceFile, std::ios::binary);
    out << engine::ComponentReference(content.Registry(), game::SavedStateReference());
    out.close();
    if (!out) {
        std::fprintf(stderr, "escape-game: can't write the reference to %s\n", _o.referenceFile.c_str());
        return 73;
    }
    std::printf("reference written: %s\n", _o.referenceFile.c_str());
    return 0;
}

int RunSaveKeys(const app::Options& _o, const std::string& _root) {
    engine::Log::SetConsole(false);
    engine::Content content(_root);
    game::RegisterGameTypes(content);
    std::string message;
    bool made = game::EscSaveKeys::Make(content, _o.saveKeysRoom, message);
    std::printf("%s\n", message.c_str());
    return made ? 0 : 1;
}

// Writes a room's talk list for the developers (development builds take the option).
int RunExportTalks(const app::Options& _o, const std::string& _root) {
    engine::Log::SetConsole(false);
    auto world = game::MakeWorld(_root);
    std::string message;
    bool made = game::EscWork::ExportTalkList(*world, _o.exportTalksRoom, _o.exportTalksFile, message);
    std::printf("%s\n", message.c_str());
    return made ? 0 : 1;
}

// The device profile of the options, if one was given: its size, safe area and density.
std::optional<engine::platform::ScreenInfo> DeviceProfile(const app::Options& _o) {
    if (!_o.device) return std::nullopt;
    engine::platform::ScreenInfo s;
    s.width = int(_o.device->x);
    s.height = int(_o.device->y);
    s.safeArea = _o.safeArea ? *_o.safeArea : engine::Rect{0, 0, float(s.width), float(s.height)};
    if (_o.dpi) s.dpi = *_o.dpi;
    return s;
}

// Without a profile the window is the screen; --safe-area and --dpi still apply to it.
void ApplyScreenOverrides(const app::Options& _o) {
    if (_o.device) return;
    auto s = engine::platform::Screen::Get();
    if (_o.safeArea) s.safeArea = *_o.safeArea;
    if (_o.dpi) s.dpi = *_o.dpi;
    engine::platform::Screen::Set(s);
}

// The content folder: the option, else the source tree's (a developer build), else the installed one
// beside the program (<prefix>/share/escape-game/content).
std::string FindContent(const std::string& _option) {
    namespace fs = std::filesystem;
    if (!_option.empty()) return _option;
    std::error_code ec;
    if (fs::is_directory(ESCAPE_DEFAULT_CONTENT, ec)) return ESCAPE_DEFAULT_CONTENT;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "escape-game" / "content";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return ESCAPE_DEFAULT_CONTENT;
}

// Why the game can't start from this content folder (and the --scene it was asked for); empty when it can.
std::string ContentFault(const std::string& _root, const std::string& _scene) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool folder = fs::is_directory(_root, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "the content folder [" + _root + "] can't be read: " + ec.message();
    if (!folder) return "no content folder at [" + _root + "] (--content names it)";
    for (const std::string& name : {std::string(game::scenes::Initialize), _scene}) {
        if (name.empty()) continue;
        fs::path file = fs::path(_root) / "Scenes" / (name + ".yaml");
        bool found = fs::is_regular_file(file, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            return "the scene file [" + file.string() + "] can't be read: " + ec.message();
        if (!found)
            return name == game::scenes::Initialize
                       ? "the content folder [" + _root + "] has no first scene (Scenes/Initialize.yaml)"
                       : "--scene: there is no scene [" + name + "] (no " + file.string() + ")";
    }
    return {};
}

// The front end: the window, or headless (fixed step, no output) with the SDL software renderer
// drawing its screenshots. None when no window could be opened.
std::unique_ptr<engine::Backend> MakeFrontEnd(const app::Options& _o, const std::string& _root,
                                              std::unique_ptr<engine::sdl::SdlScreenshots>& _pictures) {
    if (_o.headless) {
        engine::headless::HeadlessOptions ho;
        ho.device = DeviceProfile(_o);
        if (_o.window) {
            ho.width = int(_o.window->x);
            ho.height = int(_o.window->y);
        }
        _pictures = std::make_unique<engine::sdl::SdlScreenshots>(_root, _o.fontFile);
        auto* pictures = _pictures.get();
        return std::make_unique<engine::headless::HeadlessBackend>(
            ho, [pictures](const engine::DrawList& _frame, const std::string& _path) {
                return pictures->Write(_frame, _path);
            });
    }
    engine::sdl::SdlOptions so;
    so.contentRoot = _root;
    so.fontPath = _o.fontFile;
    so.device = DeviceProfile(_o);
    if (_o.window) {
        so.windowWidth = int(_o.window->x);
        so.windowHeight = int(_o.window->y);
    }
    so.fullscreen = _o.fullscreen;
    so.softwareRenderer = _o.softwareRenderer || _o.renderer == "software";
    if (_o.renderer != "software") so.renderer = _o.renderer;
    so.pictures.budgetBytes = size_t(_o.pictureBudgetMiB) << 20;
    so.title = "脱出ゲーム";
    so.hostPaced = HostPacesFrames;
    if (HostScreen && !_o.device) so.screenOfWindow = HostScreen;
    auto window = std::make_unique<engine::sdl::SdlBackend>(so);
    if (!window->Ok()) return nullptr;
    return window;
}

} // namespace

int main(int _argc, char** _argv) {
    auto programStart = std::chrono::steady_clock::now();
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
    std::string root = FindContent(o.contentDir);
    if (o.check) return RunCheck(o, root);
    if (!o.referenceFile.empty()) return WriteReference(o, root);
    if (!o.saveKeysRoom.empty()) return RunSaveKeys(o, root);
    if (!o.exportTalksRoom.empty()) return RunExportTalks(o, root);
    if (!o.solveRoom.empty()) return RunSolve(o, root, o.solveRoom);
    if (auto fault = ContentFault(root, o.scene); !fault.empty()) {
        std::fprintf(stderr, "escape-game: %s\n", fault.c_str());
        return 66;
    }
    if (!o.scene.empty()) game::SceneInitialize::firstScene = o.scene;
    std::unique_ptr<TempDataDir> ownData;
    if (!o.roomFile.empty()) {
        game::SceneInitialize::firstScene = game::scenes::RoomPreview;
        if (!UseDataDir(o, ownData)) return 73;
    }
    if (!o.logFile.empty() && !engine::Log::OpenFile(o.logFile))
        std::fprintf(stderr, "escape-game: can't write the log to %s\n", o.logFile.c_str());
    StartPlatform();
    if (!o.dataDir.empty()) engine::platform::SetDataDirectory(o.dataDir);
    engine::platform::Device::SetReachable(!o.offline);
    engine::ads::AdSettings::SetMode(o.ads);
    engine::ads::AdSettings::SetVideoSeconds(o.adSeconds);
    if (o.quizSeed) game::EscQuizDialog::SeedShuffle(*o.quizSeed);

    // The libraries the first scene opens (the cipher, the preference store) load on a thread while the
    // window opens.
    std::future<void> librariesAhead;
    if (engine::kThreads)
        librariesAhead = std::async(std::launch::async, [] {
            game::PreloadCrypto();
            engine::platform::PreloadPreferenceStore();
        });
    auto world = game::MakeWorld(root);
    if (!o.roomFile.empty() && !game::SceneRoomPreview::UseRoom(world->GetContent(), o.roomFile, error)) {
        std::fprintf(stderr, "escape-game: --room: %s\n", error.c_str());
        return 66;
    }
    std::unique_ptr<app::Script> script;
    if (!o.scriptFile.empty()) {
        script = std::make_unique<app::Script>();
        // The faults are the program's own output here, said once (not in the log as well).
        engine::Log::SetConsole(false);
        bool loaded = script->Load(world->GetContent(), o.scriptFile, error);
        engine::Log::SetConsole(true);
        if (!loaded) {
            std::fprintf(stderr, "escape-game: %s\n", error.c_str());
            return 65;
        }
    }

    // The first scene and its templates are parsed on a thread while the window opens.
    world->GetContent().Prefetch(std::string("Scenes/") + game::scenes::Initialize + ".yaml");
    std::unique_ptr<engine::sdl::SdlScreenshots> pictures; // headless screenshots
    auto backend = MakeFrontEnd(o, root, pictures);
    if (!backend) {
        std::fprintf(stderr, "escape-game: no window could be opened (is there a display?); "
                             "--headless runs without one\n");
        return 69;
    }
    ApplyScreenOverrides(o);

    // Sound: SDL_mixer in a window; headless, or when no audio device opens, the virtual mixer.
    auto sound = std::make_unique<Sound>();
    if (!o.headless) sound->Open(root);

    // A focused input field wakes the keyboard and the IME beside it.
    if (auto* ui = world->GetSystem<engine::ui::UiSystem>())
        ui->onTextInput = [window = backend.get()](bool _on, engine::Rect _area) {
            window->SetTextInput(_on, _area);
        };

    // The window prepares the pictures a scene can show before they are drawn.
    auto* window = dynamic_cast<engine::sdl::SdlBackend*>(backend.get());
    // Pictures changed under a running development build are read again.
    world->GetContent().onFilesChanged = [window,
                                          shots = pictures.get()](const std::vector<std::string>& _files) {
        if (window) window->Assets().ForgetFiles(_files);
        if (shots) shots->Assets().ForgetFiles(_files);
    };
    if (auto* prefetch = world->GetSystem<engine::ui::PicturePrefetcher>(); prefetch && window)
        prefetch->onPictures = [window](const auto& _needs) { window->PreparePictures(_needs); };

    engine::World::SetCurrent(world.get());
    // A development build adds its developer panel to the boot scene.
    if (game::Debug::IsEnable()) {
        game::DebugStartSwitches switches;
        switches.deleteSaveData = o.deleteSaveData;
        switches.banner = o.banner;
        game::DebugRoot::Install(*world, switches);
    }
    // The first scene is loaded before the first frame, so a folder that cannot start says so and ends.
    if (!world->LoadSceneNow(game::scenes::Initialize, engine::LoadMode::Single)) {
        std::fprintf(stderr,
                     "escape-game: the first scene (Scenes/Initialize.yaml in %s) could not be loaded\n",
                     root.c_str());
        world.reset();
        engine::audio::Mixer::SetCurrent(nullptr);
        return 65;
    }
    auto recorder = std::make_unique<app::Recorder>();
    if (!o.recordFile.empty() && !recorder->Start(*world, o.recordFile, error)) {
        std::fprintf(stderr, "escape-game: --record %s\n", error.c_str());
        world.reset();
        engine::audio::Mixer::SetCurrent(nullptr);
        return 73;
    }
    auto run = std::make_unique<GameRun>();
    run->options = o;
    run->programStart = programStart;
    run->recorder = std::move(recorder);
    run->world = std::move(world);
    run->script = std::move(script);
    run->pictures = std::move(pictures);
    run->backend = std::move(backend);
    run->sound = std::move(sound);
    return Play(std::move(run));
}
