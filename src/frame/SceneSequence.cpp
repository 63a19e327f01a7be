#include "frame/SceneSequence.h"

#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"

namespace game {

using engine::wait::NextFrame;
using engine::wait::Seconds;
using engine::wait::While;

void SceneSequence::OnCreate() {
    previousScene_ = nowScene_ = nextScene_ = GetWorld().ActiveSceneName();
}

bool SceneSequence::ChangeScene(const std::string& _sceneName, int _integer, const std::string& _message,
                                bool _loading, bool _destroy, bool _force, bool _fadeout) {
    auto* s = Instance();
    if (!s) {
        Debug::LogError("fail ChangeScene: Instance null");
        return false;
    }
    if (s->changing_) {
        Debug::LogError("fail ChangeScene: changeing flag true");
        return false;
    }
    SceneMain::SetNextSceneArgument(_integer, _message);
    s->loading_ = _loading;
    s->destroy_ = _destroy;
    s->force_ = _force;
    s->changing_ = true;
    s->fadeout_ = _fadeout;
    ++s->changeSerial_;
    s->StartRoutine(s->EndSequence(_sceneName), "EndSequence");
    Debug::Log("ChangeScene: end:" + s->nowScene_ + " next:" + _sceneName + " D:" + Debug::Bool(_destroy) +
               " F:" + Debug::Bool(_force) + " L:" + Debug::Bool(_loading));
    return true;
}

bool SceneSequence::ChangeSceneForce(const std::string& _sceneName, int _integer, const std::string& _message,
                                     bool _loading, bool _fadeout) {
    return ChangeScene(_sceneName, _integer, _message, _loading, true, true, _fadeout);
}

bool SceneSequence::StartScene() {
    auto* s = Instance();
    if (!s) {
        Debug::LogError("fail StartScene: Instance null");
        return false;
    }
    s->StartRoutine(s->StartSequence(), "StartSequence");
    return true;
}

void SceneSequence::CancelChangeScene() {
    auto* s = Instance();
    if (!s || !s->changing_) return;
    s->changing_ = false;
    s->StopRoutine("EndSequence");
    s->StopRoutine("StartSequence");
    Debug::LogWarning("change scene canceled");
}

engine::Routine SceneSequence::EndSequence(std::string _next) {
    auto& world = GetWorld();
    Debug::Log("scene end sequence...");
    previousScene_ = nowScene_;
    nextScene_ = _next;
    if (!sceneMain_) {
        co_await NextFrame();
    } else {
        sceneMain_->OnEndScene();
        co_await While([this] { return sceneMain_ && sceneMain_->ending; });
        co_await Seconds(world.GetTime().deltaTime);
        co_await Seconds(world.GetTime().deltaTime);
        if (nowScene_ != "Initialize" && fadeout_) UIForeground::Fadeout(0.6f, engine::Color::Black());
        co_await Seconds(0.7);
        if (sceneMain_) sceneMain_->OnDestroyScene();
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
}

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
        changing_ = false;
        co_return;
    }
    sceneMain_ = main;
    main->OnInitializeScene();
    co_await While([this] { return sceneMain_ && sceneMain_->initializing; });
    if (!sceneMain_) co_return;
    sceneMain_->OnReadyScene();
    co_await Seconds(world.GetTime().deltaTime);
    co_await Seconds(world.GetTime().deltaTime);
    co_await Seconds(0.5);
    if (!sceneMain_) co_return;
    int serial = changeSerial_;
    sceneMain_->OnStartScene();
    // A change begun by OnStartScene itself must keep its guard.
    if (changeSerial_ == serial) changing_ = false;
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
bool SceneSequence::sceneChanging() {
    auto* s = Instance();
    return s && s->changing_;
}

} // namespace game
