#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Content.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Waits are often authored as floats (0.3f is 0.30000001...): a microsecond of slack, far below a frame.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// ---- routine plumbing that needs the world

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine [") + state->name + "] stopped by an exception: " + e.what());
    } catch (...) {
        Log::Error("routine [" + state->name + "] stopped by an exception");
    }
    state->done = true;
}

namespace wait {
uint64_t CurrentFrame(World* _world) {
    return _world ? _world->GetTime().frameCount : 0;
}
double CurrentTime(World* _world) {
    return _world ? _world->GetTime().time : 0;
}
} // namespace wait

// ---- world

World::World(std::shared_ptr<Content> _content) : content_(std::move(_content)) {
    if (!content_) content_ = std::make_shared<Content>("");
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    persistent_->persistent = true;
    if (!g_current) g_current = this;
}

World::~World() {
    // Tear down as a destroy would, so guards inside routines give back what they hold.
    for (auto* root : RootObjects())
        Destroy(root);
    for (auto& r : routines_)
        KillRoutine(r);
    routines_.clear();
    FreeGraveyard();
    // Detached objects a loader left behind (a tree that failed half-way).
    std::vector<SceneObject*> rest;
    for (auto& [p, o] : objects_)
        rest.push_back(o.get());
    for (auto* o : rest)
        if (!o->IsDestroyed()) DestroyNow(o);
    FreeGraveyard();
    objects_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}
void World::SetCurrent(World* _world) {
    g_current = _world;
}

// ---- objects

SceneObject* World::CreateObject(std::string _name, SceneObject* _parent, bool _active) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(_name)));
    SceneObject* o = obj.get();
    objects_.emplace(o, std::move(obj));
    o->activeSelf_ = _active;
    if (_parent) {
        o->parent_ = _parent;
        _parent->children_.push_back(o);
    } else {
        AttachRoot(o, ActiveScene());
    }
    bool live = _active && (_parent ? _parent->activeInHierarchy_ : true);
    if (live) OnObjectActivated(o);
    return o;
}

SceneObject* World::NewDetached(std::string _name) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(_name)));
    SceneObject* o = obj.get();
    objects_.emplace(o, std::move(obj));
    return o;
}

void World::Destroy(SceneObject* _object) {
    if (!_object || _object->IsDestroyed()) return;
    DestroyNow(_object);
    if (_object->parent_) {
        auto& sib = _object->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), _object), sib.end());
        _object->parent_ = nullptr;
    } else if (_object->scene_) {
        DetachRoot(_object);
    }
}

void World::DestroyNow(SceneObject* _o) {
    // Children first, then the object's own components.
    auto children = _o->children_;
    for (auto* c : children)
        DestroyNow(c);
    bool live = _o->activeInHierarchy_;
    _o->activeInHierarchy_ = false;
    for (auto& c : _o->components_) {
        if (c->IsDestroyed()) continue;
        StopRoutines(c.get(), nullptr);
        if (live && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        if (c->created_) c->OnDestroy();
        c->token_->alive = false;
    }
    _o->token_->alive = false;
    auto it = objects_.find(_o);
    if (it != objects_.end()) {
        graveyard_.push_back(std::move(it->second));
        objects_.erase(it);
    }
}

void World::Destroy(Component* _c) {
    if (!_c || _c->IsDestroyed()) return;
    StopRoutines(_c, nullptr);
    if (_c->enabledCalled_) {
        _c->enabledCalled_ = false;
        _c->OnDisable();
    }
    if (_c->created_) _c->OnDestroy();
    _c->token_->alive = false;
    auto& comps = _c->object_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == _c; });
    if (it != comps.end()) {
        componentGraveyard_.push_back(std::move(*it));
        comps.erase(it);
    }
}

SceneObject* World::Instantiate(const SceneObject& _source, SceneObject* _parent) {
    SceneObject* copy = content_->CloneTree(_source, *this);
    if (copy) copy->SetParent(_parent); // attaching a built tree makes it live
    return copy;
}

SceneObject* World::InstantiateTemplate(const std::string& _path, SceneObject* _parent) {
    SceneObject* root = content_->BuildTemplate(_path, *this);
    if (root) root->SetParent(_parent);
    return root;
}

void World::MarkPersistent(SceneObject* _object) {
    if (!_object) return;
    while (_object->parent_)
        _object = _object->parent_;
    if (_object->scene_ == persistent_.get()) return;
    DetachRoot(_object);
    AttachRoot(_object, persistent_.get());
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& s : scenes_)
        out.insert(out.end(), s->roots.begin(), s->roots.end());
    out.insert(out.end(), persistent_->roots.begin(), persistent_->roots.end());
    return out;
}

SceneObject* World::Find(std::string_view _name) const {
    for (auto* r : RootObjects())
        if (r->activeInHierarchy_ && r->name_ == _name) return r;
    return nullptr;
}

SceneObject* World::FindPath(std::string_view _path) const {
    while (!_path.empty() && _path.front() == '/')
        _path.remove_prefix(1);
    size_t slash = _path.find('/');
    std::string_view top = _path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : _path.substr(slash + 1);
    SceneObject* fallback = nullptr;
    for (auto* r : RootObjects()) {
        if (r->name_ != top) continue;
        SceneObject* hit = rest.empty() ? r : r->FindPath(rest);
        if (!hit || (hit == r && !rest.empty())) continue;
        if (r->activeInHierarchy_) return hit;
        if (!fallback) fallback = hit;
    }
    return fallback;
}

Scene* World::ActiveScene() {
    for (auto& s : scenes_)
        if (s->name == activeScene_) return s.get();
    if (scenes_.empty()) {
        auto s = std::make_unique<Scene>();
        s->name = activeScene_.empty() ? "Untitled" : activeScene_;
        s->loadOrder = loadCounter_++;
        activeScene_ = s->name;
        scenes_.push_back(std::move(s));
    }
    return scenes_.back().get();
}

Scene* World::PersistentScene() {
    return persistent_.get();
}

void World::AttachRoot(SceneObject* _object, Scene* _scene) {
    _object->scene_ = _scene;
    _scene->roots.push_back(_object);
}

void World::DetachRoot(SceneObject* _object) {
    if (!_object->scene_) return;
    auto& roots = _object->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), _object), roots.end());
    _object->scene_ = nullptr;
}

// ---- lifecycle

void World::OnObjectActivated(SceneObject* _object) {
    RunActivation(_object);
}
void World::OnObjectDeactivated(SceneObject* _object) {
    RunDeactivation(_object);
}

void World::RunActivation(SceneObject* _o) {
    if (_o->IsDestroyed() || !_o->activeSelf_) return;
    _o->activeInHierarchy_ = true;
    // Hooks may add components, deactivate the object or destroy it: re-check after each.
    for (size_t i = 0; i < _o->components_.size(); ++i) {
        Component* c = _o->components_[i].get();
        if (c->IsDestroyed()) continue;
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
            if (_o->IsDestroyed() || !_o->activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroyed()) {
            c->enabledCalled_ = true;
            c->OnEnable();
            if (_o->IsDestroyed() || !_o->activeInHierarchy_) return;
        }
    }
    auto children = _o->children_;
    for (auto* child : children) {
        if (child->IsDestroyed() || child->parent_ != _o || !_o->activeInHierarchy_) continue;
        if (child->activeSelf_ && !child->activeInHierarchy_) RunActivation(child);
    }
}

void World::RunDeactivation(SceneObject* _o) {
    if (!_o->activeInHierarchy_) return;
    _o->activeInHierarchy_ = false;
    for (size_t i = 0; i < _o->components_.size(); ++i) {
        Component* c = _o->components_[i].get();
        if (c->IsDestroyed()) continue;
        StopRoutines(c, nullptr);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    auto children = _o->children_;
    for (auto* child : children)
        if (!child->IsDestroyed() && child->parent_ == _o) RunDeactivation(child);
}

void World::OnComponentAdded(Component* _c) {
    if (_c->typeName_.empty()) _c->typeName_ = content_->Registry().NameOf(*_c);
    SceneObject* o = _c->object_;
    if (!o->activeInHierarchy_) return;
    _c->created_ = true;
    _c->OnCreate();
    if (!_c->IsDestroyed() && o->activeInHierarchy_ && _c->enabled_ && !_c->enabledCalled_) {
        _c->enabledCalled_ = true;
        _c->OnEnable();
    }
}

void World::OnComponentEnabledChanged(Component* _c) {
    SceneObject* o = _c->object_;
    if (!o->activeInHierarchy_) return;
    if (_c->enabled_) {
        if (!_c->created_) {
            _c->created_ = true;
            _c->OnCreate();
        }
        if (!_c->enabledCalled_ && _c->enabled_ && o->activeInHierarchy_) {
            _c->enabledCalled_ = true;
            _c->OnEnable();
        }
    } else if (_c->enabledCalled_) {
        _c->enabledCalled_ = false;
        _c->OnDisable();
    }
}

// ---- scenes

void World::LoadScene(std::string _name, LoadMode _mode) {
    pendingLoads_.push_back({std::move(_name), _mode});
}

bool World::LoadSceneNow(const std::string& _name, LoadMode _mode) {
    std::vector<SceneObject*> roots;
    if (!content_->BuildScene(_name, *this, roots)) {
        Log::Error("scene [" + _name + "] could not be loaded");
        return false;
    }
    if (_mode == LoadMode::Single) {
        for (auto& s : scenes_) {
            auto doomed = s->roots;
            for (auto* r : doomed)
                Destroy(r);
        }
        scenes_.clear();
    }
    auto scene = std::make_unique<Scene>();
    scene->name = _name;
    scene->loadOrder = loadCounter_++;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    if (_mode == LoadMode::Single) activeScene_ = _name;
    for (auto* r : roots)
        AttachRoot(r, s);
    for (auto* r : roots)
        if (!r->IsDestroyed() && r->activeSelf_ && r->scene_) RunActivation(r);
    return true;
}

void World::ProcessSceneLoads() {
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& l : loads)
        LoadSceneNow(l.name, l.mode);
}

// ---- time

void World::SetTargetFrameRate(int _fps) {
    if (_fps <= 0) _fps = 60;
    if (_fps == time_.targetFrameRate) return;
    tickBase_ = time_.time;
    ticks_ = 0;
    time_.targetFrameRate = _fps;
}

void World::SetPaused(bool _paused) {
    if (time_.paused == _paused) return;
    time_.paused = _paused;
    std::vector<Component*> live;
    for (auto* r : RootObjects())
        CollectLive(r, live);
    for (auto* c : live)
        if (c->IsLive()) c->OnApplicationPause(_paused);
}

// ---- frame loop

void World::CollectLive(SceneObject* _o, std::vector<Component*>& _out) {
    if (!_o->activeInHierarchy_) return;
    for (auto& c : _o->components_)
        if (c->enabled_ && c->created_ && !c->IsDestroyed()) _out.push_back(c.get());
    for (auto* child : _o->children_)
        CollectLive(child, _out);
}

void World::Step(double _realDelta) {
    StepFrame(_realDelta, nullptr);
}

void World::StepFrame(double _realDelta, DrawList* _frame) {
    World* previous = g_current;
    g_current = this;
    double fixed = 1.0 / time_.targetFrameRate;
    double dt = _realDelta < 0 ? fixed : std::clamp(_realDelta, 0.0, 0.25);
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(dt);
    time_.realtimeSinceStartup += dt;
    if (time_.paused) {
        time_.deltaTime = 0;
    } else if (_realDelta < 0) {
        ++ticks_;
        time_.time = tickBase_ + double(ticks_) / time_.targetFrameRate;
        time_.deltaTime = float(fixed);
    } else {
        time_.time += dt;
        tickBase_ = time_.time;
        ticks_ = 0;
        time_.deltaTime = float(dt);
    }

    ProcessSceneLoads();

    if (!pendingInput_.empty()) {
        auto events = std::move(pendingInput_);
        pendingInput_.clear();
        for (auto& s : systems_)
            s->OnInput(events);
    }

    liveScratch_.clear();
    for (auto* r : RootObjects())
        CollectLive(r, liveScratch_);
    for (auto* c : liveScratch_) {
        if (c->started_ || !c->IsLive()) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
    liveScratch_.clear();
    for (auto* r : RootObjects())
        CollectLive(r, liveScratch_);
    for (auto* c : liveScratch_)
        if (c->started_ && c->IsLive()) c->OnUpdate();

    RunRoutinePhase(false);

    for (auto& s : systems_)
        s->OnLayout();
    if (_frame) Render(*_frame);
    RunRoutinePhase(true);
    for (auto& s : systems_)
        s->OnFrameEnd();
    CompactRoutines();
    FreeGraveyard();
    g_current = previous ? previous : this;
}

void World::Render(DrawList& _frame) {
    _frame.Clear();
    for (auto& s : systems_)
        s->OnRender(_frame);
}

void World::StepFrames(int _frames) {
    for (int i = 0; i < _frames; ++i)
        Step();
}

void World::StepSeconds(double _seconds) {
    int frames = int(std::ceil(_seconds * time_.targetFrameRate - kTimeEpsilon));
    StepFrames(frames);
}

void World::FreeGraveyard() {
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---- routines

RoutineHandle World::StartRoutine(Component* _owner, Routine _routine, std::string _name) {
    auto h = _routine.Release();
    if (!h) return {};
    auto state = h.promise().state;
    state->handle = h;
    state->world = this;
    state->owner = _owner;
    state->name = std::move(_name);
    if (!_owner || !_owner->Object() || !_owner->Object()->ActiveInHierarchy() || _owner->IsDestroyed()) {
        Log::Warning("routine [" + state->name + "] not started: its object is not active");
        KillRoutine(state);
        return RoutineHandle(state);
    }
    routines_.push_back(state);
    ResumeRoutine(state);
    return RoutineHandle(state);
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& _s) {
    if (_s->done || !_s->handle) return;
    _s->wait = WaitKind::None;
    _s->releases = nullptr;
    _s->running = true;
    _s->handle.resume();
    _s->running = false;
    if (_s->done || _s->stopRequested) KillRoutine(_s);
}

void World::KillRoutine(const std::shared_ptr<RoutineState>& _s) {
    _s->done = true;
    _s->releases = nullptr;
    if (auto h = _s->handle) {
        _s->handle = nullptr;
        h.destroy(); // unwinds the frame: guards inside the routine run here
    }
}

void World::StopRoutines(Component* _owner, const std::string* _name) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->done || s->owner != _owner) continue;
        if (_name && s->name != *_name) continue;
        StopRoutine(RoutineHandle(s));
    }
}

void World::StopRoutine(const RoutineHandle& _handle) {
    auto s = _handle.State();
    if (!s || s->done) return;
    s->stopRequested = true;
    if (!s->running) KillRoutine(s);
}

void World::RunRoutinePhase(bool _endOfFrame) {
    const uint64_t frame = time_.frameCount;
    const double now = time_.time;
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        auto& s = routines_[i];
        if (s->done || s->running) continue;
        bool go = false;
        if (_endOfFrame) {
            go = s->wait == WaitKind::EndOfFrame;
        } else if (s->waitFrame < frame) {
            switch (s->wait) {
            case WaitKind::NextFrame:
                go = true;
                break;
            case WaitKind::Seconds:
                go = now + kTimeEpsilon >= s->resumeAt;
                break;
            case WaitKind::Condition:
                go = s->releases && s->releases();
                break;
            default:
                break;
            }
        }
        if (go) {
            auto keep = s; // the vector may grow while it runs
            ResumeRoutine(keep);
        }
    }
}

void World::CompactRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                    routines_.end());
}

size_t World::LiveRoutineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

} // namespace engine
