/*
 * Changes scenes with two coroutines that share the singleton's fields. ChangeScene stores the
 * options, raises changing_ and starts EndSequence, which ends the old scene, destroys or keeps it
 * and brings in the next. Once the new main component is enabled, StartScene runs StartSequence,
 * which calls the start hooks and lowers changing_. A scene that can't start goes through Fail to
 * the title, or to a plain error screen.
 */
#include "frame/SceneSequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Content.h"
#include "engine/ui/Graphics.h"

#include "frame/SceneNames.h"
#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"

namespace game {

using engine::wait::NextFrame;
using engine::wait::Seconds;
using engine::wait::While;

// StartSequence takes the scene's name from nextScene_, so a scene started without a ChangeScene
// before it, as at boot, needs the name here already.
void SceneSequence::OnCreate() {
    previousScene_ = nowScene_ = nextScene_ = GetWorld().ActiveSceneName();
}

bool SceneSequence::ChangeScene(const std::string& _sceneName, const SceneChange& _change) {
    auto* s = Instance();
    if (!s) {
        Debug::LogError("fail ChangeScene: Instance null");
        return false;
    }
    // EndSequence reads destroy_, force_ and fadeout_ long after this call, so a second request
    // must not overwrite them. The boot scene starts with changing_ false, which lets its
    // OnStartScene ask for a change.
    if (s->changing_) {
        Debug::LogError("fail ChangeScene: changeing flag true");
        return false;
    }
    SceneMain::SetNextSceneArgument(_change.integer, _change.message);
    s->loading_ = _change.loading;
    s->destroy_ = _change.destroy;
    s->force_ = _change.force;
    s->changing_ = true;
    s->fadeout_ = _change.fadeout;
    ++s->changeSerial_;
    // The scene being left takes no more taps from this moment, long before its fade begins.
    UIForeground::HoldTouches(true);
    // The next scene's files are read and parsed while the fade runs, not in the frame that builds it.
    s->GetWorld().GetContent().Prefetch("Scenes/" + _sceneName + ".yaml");
    s->StartRoutine(s->EndSequence(_sceneName), "EndSequence");
    Debug::Log("ChangeScene: end:" + s->nowScene_ + " next:" + _sceneName +
               " D:" + Debug::Bool(_change.destroy) + " F:" + Debug::Bool(_change.force) +
               " L:" + Debug::Bool(_change.loading));
    return true;
}

bool SceneSequence::ChangeSceneForce(const std::string& _sceneName, SceneChange _change) {
    _change.destroy = _change.force = true;
    return ChangeScene(_sceneName, _change);
}

bool SceneSequence::StartScene() {
    auto* s = Instance();
    if (!s) {
        Debug::LogError("fail StartScene: Instance null");
        return false;
    }
    s->startedSerial_ = s->changeSerial_;
    s->StartRoutine(s->StartSequence(), "StartSequence");
    return true;
}

// Stops whichever routine is running and releases the guard and the touches. Nothing already done
// is rolled back here: a hook that ran, a fade-out or a requested load.
void SceneSequence::CancelChangeScene() {
    auto* s = Instance();
    if (!s || !s->changing_) return;
    s->EndChange();
    s->StopRoutine("EndSequence");
    s->StopRoutine("StartSequence");
    Debug::LogWarning("change scene canceled");
}

void SceneSequence::EndChange() {
    changing_ = false;
    UIForeground::HoldTouches(false);
}

// False means either that the hook threw or that there was no component to call. StartSequence
// tells the two apart by sceneMain_, which is null once the component is gone.
bool SceneSequence::CallHook(const char* _hook, void (SceneMain::*_fn)()) {
    SceneMain* main = sceneMain_.get();
    if (!main) return false;
    try {
        (main->*_fn)();
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(std::string(_hook) + " of [" + main->Object()->Path() + "] threw: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(_hook) + " of [" + main->Object()->Path() + "] threw");
    }
    return false;
}

// A failing Home goes on to Title, a failing Title to the error screen, and a failing Error stops,
// so the fallbacks can't loop.
void SceneSequence::Fail(const std::string& _scene, const std::string& _why) {
    std::string file = "Scenes/" + _scene + ".yaml";
    Debug::LogError("scene [" + _scene + "] can't be shown (" + file + "): " + _why);
    // Must come before the fallback, since ChangeScene refuses while changing_ is true.
    EndChange();
    // The title is the scene every other one can go back to; when it is the one that failed, a plain
    // screen names the file instead of leaving the screen black.
    if (_scene == scenes::Error) return; // nothing is left to fall back on
    if (_scene != scenes::Title) {
        Debug::LogWarning("going on to the title");
        ChangeSceneForce(scenes::Title, {.fadeout = false});
    } else {
        ShowErrorScreen(file);
    }
}

// Stands in for ChangeScene and EndSequence, as there is no file to load: it sets the guard,
// serial and names by hand, and StartSequence then treats the result as a normal scene.
void SceneSequence::ShowErrorScreen(const std::string& _file) {
    auto& world = GetWorld();
    changing_ = true;
    UIForeground::HoldTouches(true);
    ++changeSerial_;
    previousScene_ = nowScene_;
    nextScene_ = scenes::Error;
    using namespace engine::ui;
    // StartSequence looks for "Scene" + "Error", so the object must have this name. It stays
    // inactive until its components are in place, because enabling the main component starts the
    // scene.
    engine::SceneObject* root = world.CreateObject("SceneError", nullptr, false);
    root->EnsureRect().Stretch();
    // Below the fade overlay, so the usual fade-in shows it.
    root->AddComponent<Canvas>()->sortOrder = 32766;
    root->AddComponent<CanvasScaler>();
    engine::SceneObject* back = world.CreateObject("Background", root);
    back->EnsureRect().Stretch();
    back->AddComponent<NullImage>()->color = {0.12f, 0.12f, 0.14f, 1};
    engine::SceneObject* message = world.CreateObject("Message", root);
    auto& rect = message->EnsureRect();
    rect.Stretch();
    rect.SetOffsets({160, 160}, {-160, -160});
    auto* text = message->AddComponent<Text>();
    text->text = "画面を表示できませんでした。\nThis screen could not be shown:\n" + _file;
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    root->AddComponent<SceneError>();
    root->SetActive(true); // enables the main component, which starts the scene like any other
}

void SceneError::OnStartScene() {
    UIForeground::Fadein(0.6f, engine::Color::Black());
}

// _next is taken by value because the coroutine outlives the caller's string. The waits on ending
// and destroying have no time limit: a hook that raises one must see that it is lowered, or the
// change stalls.
engine::Routine SceneSequence::EndSequence(std::string _next) {
    auto& world = GetWorld();
    Debug::Log("scene end sequence...");
    previousScene_ = nowScene_;
    nextScene_ = _next;
    const int serial = changeSerial_;
    if (!sceneMain_) {
        co_await NextFrame();
    } else {
        // A hook that throws is logged; the old scene is left all the same.
        CallHook("OnEndScene", &SceneMain::OnEndScene);
        co_await While([this] { return sceneMain_ && sceneMain_->ending; });
        co_await Seconds(world.GetTime().deltaTime);
        co_await Seconds(world.GetTime().deltaTime);
        // Initialize has already turned the screen black itself.
        if (nowScene_ != scenes::Initialize && fadeout_) UIForeground::Fadeout(0.6f, engine::Color::Black());
        // Longer than the 0.6 second fade, so the old scene is taken away under full black; the
        // wait is the same when no fade ran.
        co_await Seconds(0.7);
        CallHook("OnDestroyScene", &SceneMain::OnDestroyScene);
        // The flag is read before the frame passes, so at least one frame goes by. Lowered during
        // the first wait, it is seen false on the second pass, which waits one more frame and
        // leaves.
        for (;;) {
            bool held = sceneMain_ && sceneMain_->destroying;
            co_await NextFrame();
            if (!held) break;
        }
        engine::SceneObject* own = Object();
        if (destroy_) {
            for (auto* kept : own->GetComponentsInChildren<SceneMain>(true)) {
                if (kept->Object() != own && kept->Object()->Name() != "Scenes")
                    world.Destroy(kept->Object());
            }
            if (sceneMain_) world.Destroy(sceneMain_->Object());
            Debug::Log("destroy all scene");
        } else if (sceneMain_) {
            engine::SceneObject* old = sceneMain_->Object();
            old->SetParent(own);
            old->SetActive(false);
        }
        sceneMain_ = nullptr;
        co_await NextFrame();
    }
    Debug::Log("change scene ..................................................");
    if (force_) {
        world.LoadScene(nextScene_, engine::LoadMode::Single);
        Debug::Log("force change next scene :" + nextScene_);
    } else {
        SceneMain* kept = nullptr;
        // A change back to Home finds a kept "SceneHome" here. It is made top-level again, so a
        // later destroy pass doesn't take it for a kept scene, and activating it runs its hooks
        // afresh.
        for (auto* m : Object()->GetComponentsInChildren<SceneMain>(true))
            if (m->Object()->Name() == "Scene" + nextScene_) {
                kept = m;
                break;
            }
        if (!kept) {
            world.LoadScene(nextScene_, engine::LoadMode::Additive);
            Debug::Log("additive next scene :" + nextScene_);
        } else {
            Debug::Log("next scene exist :" + nextScene_);
            kept->Object()->SetParent(nullptr);
            kept->Object()->SetActive(true);
        }
    }
    // A load takes effect at the start of the next frame; by this routine's next step the new scene's
    // main component has begun its start, unless the file was missing, broken or held no main component.
    if (startedSerial_ != serial) co_await NextFrame();
    // If this is change 3 and the new scene has started, startedSerial_ is 3 too; an older number
    // means no main component was enabled. A higher changeSerial_ or a lowered changing_ means
    // this change is already over and needs no failure handling.
    if (startedSerial_ != serial && changeSerial_ == serial && changing_) {
        bool loaded = std::any_of(world.Scenes().begin(), world.Scenes().end(),
                                  [&](auto& _s) { return _s->name == nextScene_; });
        Fail(nextScene_, loaded ? "no scene main component was enabled" : "the scene could not be loaded");
    }
}

// The waits between hooks can outlive the main component, so sceneMain_ is tested again before the
// next hook runs. EndChange is reached once all three hooks have returned without throwing.
engine::Routine SceneSequence::StartSequence() {
    auto& world = GetWorld();
    Debug::Log("scene start sequence...");
    // Memory is freed as objects go; there is no collector to run here.
    nowScene_ = nextScene_;
    co_await NextFrame();
    co_await While([] { return SystemRoot::initializing; });
    engine::SceneObject* top = world.Find("Scene" + nowScene_);
    SceneMain* main = top ? top->GetComponent<SceneMain>() : nullptr;
    if (!main) {
        sceneMain_ = nullptr;
        Debug::LogError("SceneMain component not found: " + nowScene_);
        Fail(nowScene_, "no top-level object [Scene" + nowScene_ + "] with a scene main component");
        co_return;
    }
    sceneMain_ = main;
    const std::string gone = "its main component was destroyed during its start";
    if (!CallHook("OnInitializeScene", &SceneMain::OnInitializeScene)) {
        Fail(nowScene_, sceneMain_ ? "OnInitializeScene threw" : gone);
        co_return;
    }
    co_await While([this] { return sceneMain_ && sceneMain_->initializing; });
    if (!sceneMain_ || !CallHook("OnReadyScene", &SceneMain::OnReadyScene)) {
        Fail(nowScene_, sceneMain_ ? "OnReadyScene threw" : gone);
        co_return;
    }
    co_await Seconds(world.GetTime().deltaTime);
    co_await Seconds(world.GetTime().deltaTime);
    co_await Seconds(0.5);
    if (!sceneMain_) {
        Fail(nowScene_, gone);
        co_return;
    }
    // At boot SceneInitialize begins a change inside this hook: the serial goes from 0 to 1 and
    // the routine leaves, since EndChange would give touches back too early.
    int serial = changeSerial_;
    bool started = CallHook("OnStartScene", &SceneMain::OnStartScene);
    // A change begun by OnStartScene itself must keep its guard.
    if (changeSerial_ != serial) co_return;
    if (!started || !sceneMain_) {
        Fail(nowScene_, sceneMain_ ? "OnStartScene threw" : gone);
        co_return;
    }
    EndChange();
}

std::string SceneSequence::previousScene() {
    auto* s = Instance();
    return s ? s->previousScene_ : std::string();
}
std::string SceneSequence::nowScene() {
    auto* s = Instance();
    return s ? s->nowScene_ : std::string();
}
std::string SceneSequence::nextScene() {
    auto* s = Instance();
    return s ? s->nextScene_ : std::string();
}
SceneMain* SceneSequence::sceneMain() {
    auto* s = Instance();
    return s ? s->sceneMain_.get() : nullptr;
}
// True from ChangeScene until EndChange, so it covers both routines; the boot scene's own start
// doesn't count.
bool SceneSequence::sceneChanging() {
    auto* s = Instance();
    return s && s->changing_;
}

} // namespace game
