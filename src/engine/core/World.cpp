/*
 * Owns the scene objects and runs their life: creation, activation, updates, routines and
 * destruction. StepFrame sets the order of a frame: clock, queued scene loads, input, first
 * frames, updates, routines, layout, drawing, end-of-frame routines and cleanup. Hooks can change
 * nearly anything while a list is being walked, so walks use copies or indices, test each entry
 * again, and leave null holes that are compacted at the end of the frame. Destroyed objects and
 * components move to graveyards and are freed later, which keeps raw pointers readable for the
 * rest of the walk.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Content.h"
#include "engine/core/HookWalk.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Taken by the first world made, switched by StepFrame for the length of a frame, and cleared when
// the world it points to is torn down. Current() dereferences it without a test, so a world must
// exist by then.
World* g_current = nullptr;
// Waits are often authored as floats (0.3f is 0.30000001...): a microsecond of slack, far below a frame.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// ---- routine plumbing that needs the world

void Routine::promise_type::unhandled_exception() {
    std::string what = "an exception";
    try {
        // Rethrows the exception being handled, which works because the coroutine calls this
        // function from inside its own catch block.
        throw;
    } catch (const std::exception& e) {
        what = std::string("an exception: ") + e.what();
    } catch (...) {
    }
    // The owner is alive: a routine only runs while it is.
    std::string on = state->owner && state->ownerAlive && state->ownerAlive->alive
                         ? " on [" + state->owner->Label() + "]"
                         : std::string();
    Log::Error("routine [" + state->name + "]" + on + " stopped by " + what);
    // ResumeRoutine sees this once resume() returns and destroys the coroutine frame.
    state->done = true;
}

namespace wait {
namespace {
// Marks the routine as waiting from this frame on.
RoutineState& Waiting(coro::coroutine_handle<Routine::promise_type> _h, WaitKind _kind) {
    auto& s = *_h.promise().state;
    s.wait = _kind;
    // The regular routine phase looks only at waits begun in an earlier frame: one begun in frame
    // 10 is first considered in frame 11. StartRoutine sets the world before the first resume, so
    // the clock can be read here.
    s.waitFrame = CurrentFrame(s.world);
    return s;
}
} // namespace

uint64_t CurrentFrame(World* _world) {
    return _world ? _world->GetTime().frameCount : 0;
}
double CurrentTime(World* _world) {
    return _world ? _world->GetTime().time : 0;
}

void NextFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const {
    Waiting(_h, WaitKind::NextFrame);
}
void EndOfFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const {
    Waiting(_h, WaitKind::EndOfFrame);
}
void Seconds::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const {
    auto& s = Waiting(_h, WaitKind::Seconds);
    // Game time stands still while paused, and so does this wait. Begun at 2.0 with 0.5 seconds,
    // it is due at 2.5.
    s.resumeAt = CurrentTime(s.world) + seconds;
}
void While::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) {
    // Turned round, because releases answers whether to go on. The condition can be moved out,
    // since await_ready has already used it and is not asked again for this wait.
    Waiting(_h, WaitKind::Condition).releases = [c = std::move(condition)] { return !c(); };
}
void Until::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) {
    Waiting(_h, WaitKind::Condition).releases = std::move(condition);
}
void Finish::await_suspend(coro::coroutine_handle<Routine::promise_type> _h) {
    // The copied handle shares the other routine's state, so the question stays valid after that
    // routine's frame is gone. A routine that was stopped counts as finished too.
    Waiting(_h, WaitKind::Condition).releases = [o = other] { return !o.IsRunning(); };
}
} // namespace wait

namespace {

// Clears a flag however the walk that set it ends.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& _f) : flag(_f) { flag = true; }
    ~FlagScope() { flag = false; }
};

// Marks the whole tree before any hook runs. A hook that calls Destroy on some part of it then
// returns at once, and that part goes when the running destroy reaches it.
void MarkDestroying(SceneObject* _o, bool SceneObject::*_flag) {
    _o->*_flag = true;
    for (auto* c : _o->Children())
        MarkDestroying(c, _flag);
}

} // namespace

std::string Describe(const std::exception_ptr& _e) {
    try {
        // An exception_ptr can only be read by throwing it again and catching it by type.
        std::rethrow_exception(_e);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogHookThrew(const Component* _c, const char* _hook, const std::exception_ptr& _e) {
    Log::Error(std::string(_hook) + " of [" + _c->Label() + "] threw: " + Describe(_e));
}

template <class F> void World::Guard(Component* _c, const char* _hook, F&& _call) {
    GuardHook(_c, _hook, std::forward<F>(_call));
}

template <class F> void World::GuardPhase(const char* _phase, F&& _call) {
    try {
        // A throw costs one system its step; the loop around this call goes on with the next
        // system.
        _call();
    } catch (...) {
        Log::Error(std::string("frame step [") + _phase + "] threw: " + Describe(std::current_exception()));
    }
}

// ---- world

World::World(std::shared_ptr<Content> _content) : content_(std::move(_content)) {
    // The rest of the class uses content_ without testing it, so it must not stay null.
    if (!content_) content_ = std::make_shared<Content>("");
    // Kept apart from scenes_, so a load in Single mode, which unloads all of those, leaves it
    // standing.
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    persistent_->persistent = true;
    if (!g_current) g_current = this;
}

World::~World() {
    // Tear down as a destroy would, so guards inside routines give back what they hold.
    for (auto& s : scenes_)
        UnloadScene(*s);
    UnloadScene(*persistent_);
    for (size_t i = 0; i < routines_.size(); ++i) {
        // A copy of the shared pointer, since the vector may grow and move its elements during
        // KillRoutine.
        auto s = routines_[i]; // a guard may start another
        KillRoutine(s);
    }
    routines_.clear();
    FreeGraveyard();
    // Detached objects a loader left behind (a tree that failed half-way).
    std::vector<SceneObject*> rest;
    // Gathered first, because DestroyNow moves entries of objects_ around and would upset a loop
    // over it.
    for (auto& o : objects_)
        if (!o->parent_) rest.push_back(o.get());
    for (auto* o : rest)
        if (!o->IsDestroying()) {
            MarkDestroying(o, &SceneObject::destroying_);
            DestroyNow(o);
        }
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
    if (_parent && _parent->IsDestroying()) {
        // Its parent is going: the object goes with it, and handles to it read none.
        Log::Warning("object [" + _name + "] not created: its parent [" + _parent->Name() + "] is destroyed");
        // The caller gets an object that is already destroyed, not null, and may read it until the
        // graveyard is freed. It is marked before DestroyNow, which expects a marked tree.
        SceneObject* o = NewDetached(std::move(_name));
        o->destroying_ = true;
        DestroyNow(o);
        return o;
    }
    SceneObject* o = NewDetached(std::move(_name));
    o->activeSelf_ = _active;
    if (_parent) {
        o->parent_ = _parent;
        _parent->children_.push_back(o);
    } else {
        AttachRoot(o, ActiveScene());
    }
    // Under an inactive parent no hook runs now; activation of the parent will reach the object
    // later.
    bool live = _active && (_parent ? _parent->activeInHierarchy_ : true);
    if (live) OnObjectActivated(o);
    return o;
}

SceneObject* World::NewDetached(std::string _name) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(_name)));
    SceneObject* o = obj.get();
    // Mirrors the object's index in objects_, so DestroyNow can take it out without a search. The
    // new object has no parent or scene yet and therefore runs no hooks.
    o->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    return o;
}

void World::Discard(std::unique_ptr<Component> _component) {
    // Gives up a component without calling its hooks; its memory goes with the next FreeGraveyard.
    _component->destroying_ = true;
    _component->MarkDestroyed();
    componentGraveyard_.push_back(std::move(_component));
}

void World::Destroy(SceneObject* _object) {
    // Inside a destroy that is already running (an ancestor's), the object goes in its turn.
    if (!_object || _object->IsDestroying()) return;
    MarkDestroying(_object, &SceneObject::destroying_);
    DestroyNow(_object);
    // DestroyNow has only moved the object to the graveyard, so its links can still be read and
    // undone. Only the top of the tree needs this, as everything below goes with it.
    if (_object->parent_) {
        auto& sib = _object->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), _object), sib.end());
        _object->parent_ = nullptr;
    } else if (_object->scene_) {
        DetachRoot(_object);
    }
}

void World::DestroyNow(SceneObject* _o) {
    // Children first, then the object's own components. The whole tree is already marked, so
    // nothing can start on it, move out of it or be added to it meanwhile.
    {
        // Hooks of one child can destroy or move another, so each entry is tested again just
        // before its turn.
        Snapshot<SceneObject> children(objectStack_, _o->children_);
        for (size_t i = 0; i < children.size(); ++i)
            if (!children[i]->IsDestroyed() && children[i]->parent_ == _o) DestroyNow(children[i]);
    }
    // Inactive before its own hooks run, so that OwnerStands and CollectLive already leave it out.
    _o->SetActiveInHierarchy(false);
    {
        Snapshot<Component> comps(componentStack_, _o->components_);
        for (size_t i = 0; i < comps.size(); ++i)
            if (!comps[i]->IsDestroying()) DestroyComponentHooks(comps[i]);
    }
    _o->MarkDestroyed();
    // Removes by swapping: with five objects, taking out slot 1 moves the one from slot 4 there
    // and corrects its slot_. The test makes sure the slot still holds this object and not one
    // that has moved in since.
    if (_o->slot_ < objects_.size() && objects_[_o->slot_].get() == _o) {
        // The last object takes its place.
        graveyard_.push_back(std::move(objects_[_o->slot_]));
        if (_o->slot_ + 1 != objects_.size()) {
            objects_[_o->slot_] = std::move(objects_.back());
            objects_[_o->slot_]->slot_ = _o->slot_;
        }
        objects_.pop_back();
    }
}

void World::DestroyComponentHooks(Component* _c) {
    // Marked first, so a hook that destroys the component again changes nothing. Routines stop and
    // the lists let go of it before OnDisable, and OnDisable comes before OnDestroy. Each of the
    // two runs only if its counterpart, OnEnable or OnCreate, was called. MarkDestroyed waits
    // until the hooks are through.
    _c->destroying_ = true;
    StopOwned(_c, nullptr);
    LeftLive(_c);
    if (_c->enabledCalled_) {
        _c->enabledCalled_ = false;
        Guard(_c, "OnDisable", [_c] { _c->OnDisable(); });
    }
    if (_c->created_) Guard(_c, "OnDestroy", [_c] { _c->OnDestroy(); });
    _c->MarkDestroyed();
}

void World::Destroy(Component* _c) {
    if (!_c || _c->IsDestroying()) return;
    DestroyComponentHooks(_c);
    auto& comps = _c->object_->components_;
    // Looked up only after the hooks, which may have added or removed components and shifted its
    // place.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == _c; });
    if (it != comps.end()) {
        // Kept until the graveyard is freed, because a walk further up the call stack may still
        // hold the raw pointer.
        componentGraveyard_.push_back(std::move(*it));
        comps.erase(it);
    }
}

SceneObject* World::Instantiate(const SceneObject& _source, SceneObject* _parent) {
    // Tested before copying, so no tree is built for a parent that is going. Callers must expect
    // null, both here and when the copy throws; InstantiateTemplate keeps the same contract.
    if (_parent && _parent->IsDestroying()) {
        Log::Error("Instantiate: [" + _source.Name() + "] not copied: its parent is destroyed");
        return nullptr;
    }
    SceneObject* copy = nullptr;
    try {
        copy = content_->CloneTree(_source, *this);
    } catch (...) {
        Log::Error("Instantiate: [" + _source.Name() +
                   "] could not be copied: " + Describe(std::current_exception()));
        return nullptr;
    }
    if (copy) copy->SetParent(_parent); // attaching a built tree makes it live
    return copy;
}

SceneObject* World::InstantiateTemplate(const std::string& _path, SceneObject* _parent) {
    if (_parent && _parent->IsDestroying()) {
        Log::Error("template [" + _path + "] not built: its parent is destroyed");
        return nullptr;
    }
    SceneObject* root = nullptr;
    try {
        root = content_->BuildTemplate(_path, *this);
    } catch (...) {
        Log::Error("template [" + _path + "] could not be built: " + Describe(std::current_exception()));
        return nullptr;
    }
    if (root) root->SetParent(_parent);
    return root;
}

void World::MarkPersistent(SceneObject* _object) {
    if (!_object || _object->IsDestroying()) return;
    // Scenes list only roots, so the whole tree the object belongs to moves. Nothing is activated
    // or deactivated by it.
    while (_object->parent_)
        _object = _object->parent_;
    if (_object->scene_ == persistent_.get()) return;
    DetachRoot(_object);
    AttachRoot(_object, persistent_.get());
}

// Returns a copy in load order with the persistent scene last, so searches by name prefer the
// loaded scenes.
std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& s : scenes_)
        out.insert(out.end(), s->roots.begin(), s->roots.end());
    out.insert(out.end(), persistent_->roots.begin(), persistent_->roots.end());
    return out;
}

SceneObject* World::Find(std::string_view _name) const {
    // Looks at active roots only; children are left to FindPath. Of two roots with the same name,
    // the one in the earlier scene wins.
    for (auto* r : RootObjects())
        if (r->activeInHierarchy_ && r->name_ == _name) return r;
    return nullptr;
}

SceneObject* World::FindPath(std::string_view _path) const {
    // Leading slashes mean nothing: "/Canvas/Panel" searches for "Panel" below a root "Canvas".
    // With no rest, as in "Canvas" or "Canvas/", the root itself is the answer.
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
        // A match under an active root wins at once; the first one under an inactive root is kept
        // in case no active root has any.
        if (r->activeInHierarchy_) return hit;
        if (!fallback) fallback = hit;
    }
    return fallback;
}

Scene* World::ActiveScene() {
    // Falls back to the scene loaded last when none has the active name, and makes a scene when
    // there are none. The result is therefore never null, and CreateObject can attach a root
    // before anything is loaded.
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

void World::UnloadScene(Scene& _scene) {
    // Hooks that run meanwhile may make new objects in this scene: they go too.
    while (!_scene.roots.empty()) {
        // The list is taken away first, so roots added by hooks collect in the emptied one and are
        // handled by the next turn of the loop.
        auto doomed = std::move(_scene.roots);
        _scene.roots.clear();
        // All roots are marked before the first is destroyed: a hook in one can then no longer
        // start routines on another or add objects to it.
        for (auto* r : doomed)
            if (!r->IsDestroying()) MarkDestroying(r, &SceneObject::destroying_);
        for (auto* r : doomed)
            if (!r->IsDestroyed()) DestroyNow(r);
        for (auto* r : doomed)
            r->scene_ = nullptr;
    }
}

// ---- lifecycle

void World::OnObjectActivated(SceneObject* _object) {
    RunActivation(_object);
}
void World::OnObjectDeactivated(SceneObject* _object) {
    RunDeactivation(_object);
}

void World::BecameLive(Component* _c) {
    // A component that has not started queues for its first frame; RunFirstFrames calls this again
    // afterwards to move it on to the update list. The slot tests make repeated calls harmless.
    if (!_c->started_) {
        if (_c->startSlot_ == Component::kNoSlot) {
            _c->startSlot_ = startList_.size();
            startList_.push_back(_c);
        }
    } else if (_c->updateHook_ && _c->updateSlot_ == Component::kNoSlot) {
        _c->updateSlot_ = updateList_.size();
        updateList_.push_back(_c);
    }
}

void World::LeftLive(Component* _c) {
    if (_c->startSlot_ != Component::kNoSlot) {
        // Leaves a null in place of erasing, since RunUpdates may be in the middle of the list and
        // the other components' slots must stay right.
        startList_[_c->startSlot_] = nullptr;
        _c->startSlot_ = Component::kNoSlot;
    }
    if (_c->updateSlot_ != Component::kNoSlot) {
        updateList_[_c->updateSlot_] = nullptr;
        _c->updateSlot_ = Component::kNoSlot;
        ++updateHoles_;
    }
}

void World::RunActivation(SceneObject* _o) {
    // Returning for an object that is already active keeps its hooks from running twice when a
    // hook has activated it ahead of this walk.
    if (_o->IsDestroying() || !_o->activeSelf_ || _o->activeInHierarchy_) return;
    _o->SetActiveInHierarchy(true);
    // Hooks may add or destroy components, deactivate the object or destroy it: re-check after each.
    auto left = [_o] { return _o->IsDestroying() || !_o->activeInHierarchy_; };
    {
        Snapshot<Component> comps(componentStack_, _o->components_);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroying()) continue;
            if (!c->created_) {
                // Set before the call, as is enabledCalled_ below, so a hook that leads back here
                // does not run a second time. Each component gets both OnCreate and OnEnable
                // before the next one gets its OnCreate.
                c->created_ = true;
                Guard(c, "OnCreate", [c] { c->OnCreate(); });
                if (left()) return;
            }
            if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroying()) {
                c->enabledCalled_ = true;
                Guard(c, "OnEnable", [c] { c->OnEnable(); });
                if (left()) return;
            }
            if (c->enabledCalled_ && c->IsLive()) BecameLive(c);
        }
    }
    Snapshot<SceneObject> children(objectStack_, _o->children_);
    for (size_t i = 0; i < children.size(); ++i) {
        if (left()) return;
        SceneObject* child = children[i];
        // An earlier hook may have moved the child under another parent, whose own activation then
        // takes care of it.
        if (child->IsDestroying() || child->parent_ != _o) continue;
        if (child->activeSelf_ && !child->activeInHierarchy_) RunActivation(child);
    }
}

void World::RunDeactivation(SceneObject* _o) {
    if (!_o->activeInHierarchy_ || _o->IsDestroying()) return;
    _o->SetActiveInHierarchy(false);
    // StartRoutine refuses owners at or below an object with this flag. Otherwise an OnDisable
    // hook could start a routine after the component's routines had been stopped.
    FlagScope deactivating(_o->deactivating_);
    // A hook that makes the object live again has run the activation that follows: stop here.
    {
        Snapshot<Component> comps(componentStack_, _o->components_);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroying()) continue;
            // Routines end before OnDisable, so the hook finds none of its component's routines
            // running.
            StopOwned(c, nullptr);
            LeftLive(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guard(c, "OnDisable", [c] { c->OnDisable(); });
                if (_o->activeInHierarchy_ || _o->IsDestroying()) return;
            }
        }
    }
    Snapshot<SceneObject> children(objectStack_, _o->children_);
    for (size_t i = 0; i < children.size(); ++i) {
        if (_o->activeInHierarchy_ || _o->IsDestroying()) return;
        SceneObject* child = children[i];
        if (!child->IsDestroying() && child->parent_ == _o) RunDeactivation(child);
    }
}

void World::OnComponentAdded(Component* _c) {
    // Components made by TypeRegistry::Create already carry their name; this is for those made in
    // other ways.
    if (_c->typeName_.empty()) _c->typeName_ = content_->Registry().NameOf(*_c);
    SceneObject* o = _c->object_;
    // On an inactive object the hooks wait for RunActivation, which uses the same flags.
    if (!o->activeInHierarchy_ || o->IsDestroying()) return;
    _c->created_ = true;
    Guard(_c, "OnCreate", [_c] { _c->OnCreate(); });
    // Everything is tested again, because OnCreate may have destroyed or disabled the component,
    // switched off its object, or already led to OnEnable.
    if (!_c->IsDestroying() && o->activeInHierarchy_ && _c->enabled_ && !_c->enabledCalled_) {
        _c->enabledCalled_ = true;
        Guard(_c, "OnEnable", [_c] { _c->OnEnable(); });
    }
    if (_c->enabledCalled_ && _c->IsLive()) BecameLive(_c);
}

void World::OnComponentEnabledChanged(Component* _c) {
    SceneObject* o = _c->object_;
    if (_c->IsDestroying() || !o->activeInHierarchy_ || o->IsDestroying()) return;
    if (_c->enabled_) {
        // Happens when a hook of one component enables another that RunActivation has not reached
        // yet. It is created here, and the walk then skips it by its flag.
        if (!_c->created_) {
            _c->created_ = true;
            Guard(_c, "OnCreate", [_c] { _c->OnCreate(); });
        }
        if (!_c->IsDestroying() && !_c->enabledCalled_ && _c->enabled_ && o->activeInHierarchy_) {
            _c->enabledCalled_ = true;
            Guard(_c, "OnEnable", [_c] { _c->OnEnable(); });
        }
        if (_c->enabledCalled_ && _c->IsLive()) BecameLive(_c);
    } else {
        // Disabling takes the component off the lists but leaves its routines running; they end
        // when its object is deactivated or either is destroyed.
        LeftLive(_c);
        if (_c->enabledCalled_) {
            _c->enabledCalled_ = false;
            Guard(_c, "OnDisable", [_c] { _c->OnDisable(); });
        }
    }
}

// ---- scenes

void World::LoadScene(std::string _name, LoadMode _mode) {
    // Only queued, so a hook or routine that asks for a new scene is not torn down while it is
    // still running.
    pendingLoads_.push_back({std::move(_name), _mode});
}

bool World::LoadSceneNow(const std::string& _name, LoadMode _mode) {
    std::vector<SceneObject*> roots;
    bool built = false;
    try {
        // The new scene is built before the old ones go, so a failed load leaves the current
        // scenes as they were.
        built = content_->BuildScene(_name, *this, roots);
    } catch (...) {
        Log::Error("scene [" + _name + "] could not be loaded: " + Describe(std::current_exception()));
        // What was built before the failure is detached; the world's teardown frees it.
        return false;
    }
    if (!built) {
        Log::Error("scene [" + _name + "] could not be loaded");
        return false;
    }
    if (_mode == LoadMode::Single) {
        for (auto& s : scenes_)
            UnloadScene(*s);
        scenes_.clear();
    }
    auto scene = std::make_unique<Scene>();
    scene->name = _name;
    scene->loadOrder = loadCounter_++;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    if (_mode == LoadMode::Single) activeScene_ = _name;
    // All roots are attached before any is activated, so hooks in the first one can already reach
    // the later ones through FindPath.
    for (auto* r : roots)
        AttachRoot(r, s);
    // The hooks of an earlier root may have destroyed this one or put it under a parent.
    for (auto* r : roots)
        if (!r->IsDestroying() && r->activeSelf_ && r->scene_) RunActivation(r);
    onSceneLoaded.Invoke(_name);
    return true;
}

void World::ProcessSceneLoads() {
    // Loads requested while these are processed land in the emptied queue and wait for the next
    // frame.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (size_t i = 0; i < loads.size(); ++i) {
        // With A, B and C queued and B not there yet, A loads now while B and C stay queued,
        // followed by whatever was added meanwhile. A later load never overtakes an earlier one.
        if (arrivalGate_ && !arrivalGate_(loads[i].name)) {
            // In their order, from the first one still to arrive, with any asked for meanwhile after them.
            loads.erase(loads.begin(), loads.begin() + std::ptrdiff_t(i));
            for (auto& later : pendingLoads_)
                loads.push_back(std::move(later));
            pendingLoads_ = std::move(loads);
            return;
        }
        LoadSceneNow(loads[i].name, loads[i].mode);
    }
}

// ---- time

void World::SetTargetFrameRate(int _fps) {
    if (_fps <= 0) _fps = 60;
    if (_fps == time_.targetFrameRate) return;
    // Fixed steps compute time as tickBase_ plus ticks_ divided by the rate, so the past must be
    // folded into the base first. After 120 ticks at 60 the time is 2.0; at 30, without this, the
    // next tick would give 121/30, about 4.03.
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
    // The components are collected beforehand, as the hooks may change the tree, and each is
    // tested again because an earlier hook may have disabled or destroyed it.
    for (auto* c : live)
        if (c->IsLive()) Guard(c, "OnApplicationPause", [c, _paused] { c->OnApplicationPause(_paused); });
}

void World::ScreenChanged() {
    onScreenChanged.Invoke();
    std::vector<Component*> live;
    for (auto* r : RootObjects())
        CollectLive(r, live);
    for (auto* c : live)
        if (c->IsLive()) Guard(c, "OnScreenChanged", [c] { c->OnScreenChanged(); });
}

// ---- frame loop

void World::CollectLive(SceneObject* _o, std::vector<Component*>& _out) {
    // An inactive object ends the search, since nothing below it can be active. Components that
    // still wait for their first frame are included.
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
    // A negative delta asks for one fixed step at the target rate. A measured one is capped, so a
    // stall of three seconds moves the game by only 0.25.
    double dt = _realDelta < 0 ? fixed : std::clamp(_realDelta, 0.0, 0.25);
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(dt);
    time_.realtimeSinceStartup += dt;
    if (time_.paused) {
        time_.deltaTime = 0;
    } else if (_realDelta < 0) {
        ++ticks_;
        // Computed from the tick count instead of adding up steps, so rounding errors do not pile
        // up: 60 ticks at 60 give exactly one second more than the base.
        time_.time = tickBase_ + double(ticks_) / time_.targetFrameRate;
        time_.deltaTime = float(fixed);
    } else {
        time_.time += dt;
        // Measured steps move the base along, so fixed steps that follow continue from the current
        // time.
        tickBase_ = time_.time;
        ticks_ = 0;
        time_.deltaTime = float(dt);
    }

    ProcessSceneLoads();
    // What goes live from here on (a tap that makes an object) starts on the next frame.
    const size_t startCut = startList_.size();

    if (!pendingInput_.empty()) {
        // Input that arrives while the systems handle this batch is kept for the next frame.
        auto events = std::move(pendingInput_);
        pendingInput_.clear();
        for (size_t i = 0; i < systems_.size(); ++i) {
            auto system = systems_[i];
            GuardPhase("input", [&] { system->OnInput(events); });
        }
    }

    // First frames come before updates, so a component gets OnFirstFrame and its first OnUpdate in
    // the same frame. Routines resume after the updates and see their results.
    RunFirstFrames(startCut);
    RunUpdates();
    RunRoutinePhase(false);

    for (size_t i = 0; i < systems_.size(); ++i) {
        auto system = systems_[i];
        GuardPhase("layout", [&] { system->OnLayout(); });
    }
    // Without a draw list nothing is drawn, yet routines waiting for the end of the frame still go
    // on.
    if (_frame) Render(*_frame);
    RunRoutinePhase(true);
    for (size_t i = 0; i < systems_.size(); ++i) {
        auto system = systems_[i];
        GuardPhase("frame end", [&] { system->OnFrameEnd(); });
    }
    // Compacting and freeing wait until here, because the phases above rely on stable indices and
    // on destroyed components staying readable.
    CompactRoutines();
    CompactUpdates();
    FreeGraveyard();
    // Without threads, parsing ahead takes its slice here, once the frame's own work is done.
    content_->WorkAhead();
    g_current = previous ? previous : this;
}

void World::RunFirstFrames(size_t _cut) {
    std::vector<Component*> batch;
    batch.swap(firstBatch_); // reuses the buffer; a nested frame would get a fresh one
    // The cut was measured before input ran; if a frame was stepped inside a handler, the list may
    // be shorter by now.
    _cut = std::min(_cut, startList_.size());
    batch.assign(startList_.begin(), startList_.begin() + std::ptrdiff_t(_cut));
    startList_.erase(startList_.begin(), startList_.begin() + std::ptrdiff_t(_cut));
    // The rest has moved to the front: with five entries and a cut of three, the old slots 3 and 4
    // become 0 and 1.
    for (size_t i = 0; i < startList_.size(); ++i)
        if (startList_[i]) startList_[i]->startSlot_ = i;
    // These components are no longer in startList_. With their old slots, LeftLive would blank out
    // somebody else's entry.
    for (auto* c : batch)
        if (c) c->startSlot_ = Component::kNoSlot;
    // A component left out here (destroyed, disabled) is readable until the frame ends.
    for (auto* c : batch) {
        // A component that is not live now gets no first frame here; BecameLive queues it again
        // when it returns.
        if (!c || !c->IsLive()) continue;
        if (!c->started_) {
            c->started_ = true;
            Guard(c, "OnFirstFrame", [c] { c->OnFirstFrame(); });
        }
        if (c->IsLive()) BecameLive(c);
    }
    batch.clear();
    firstBatch_.swap(batch);
}

void World::RunUpdates() {
    // Components that go live during the updates update from the next frame on.
    const size_t count = updateList_.size();
    for (size_t i = 0; i < count; ++i) {
        // Read from the list on each turn, since hooks may blank entries or make the vector grow
        // and move.
        Component* c = updateList_[i];
        if (!c) continue;
        if (!c->IsLive()) {
            LeftLive(c);
            continue;
        }
        Guard(c, "OnUpdate", [c] { c->OnUpdate(); });
        // A component whose updateHook_ is off after the call gives up its place, and BecameLive
        // will not list it again while the flag stays off.
        if (!c->updateHook_ && c->updateSlot_ != Component::kNoSlot) {
            updateList_[c->updateSlot_] = nullptr;
            c->updateSlot_ = Component::kNoSlot;
            ++updateHoles_;
        }
    }
}

void World::CompactUpdates() {
    if (updateHoles_ == 0) return;
    size_t n = 0;
    // Closes the gaps in order: A, null, C becomes A, C with C now in slot 1. This must not happen
    // during RunUpdates, which counts on fixed positions.
    for (auto* c : updateList_)
        if (c) {
            c->updateSlot_ = n;
            updateList_[n++] = c;
        }
    updateList_.resize(n);
    updateHoles_ = 0;
}

void World::Render(DrawList& _frame) {
    _frame.Clear();
    for (size_t i = 0; i < systems_.size(); ++i) {
        auto system = systems_[i];
        GuardPhase("render", [&] { system->OnRender(_frame); });
    }
}

void World::StepFrames(int _frames) {
    for (int i = 0; i < _frames; ++i)
        Step();
}

void World::StepSeconds(double _seconds) {
    // Rounds up to whole frames, less the slack: 0.3f at 60 gives 18.0000007, which must be 18
    // frames and not 19.
    int frames = int(std::ceil(_seconds * time_.targetFrameRate - kTimeEpsilon));
    StepFrames(frames);
}

void World::FreeGraveyard() {
    // From here on, raw pointers to what was destroyed dangle; handles already read none.
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---- routines

namespace {
// The owner still stands: not destroyed, and its object live and not going.
bool OwnerStands(const RoutineState& _s) {
    // The token is asked first, because the owner pointer may refer to freed memory once the owner
    // is destroyed.
    if (!_s.ownerAlive || !_s.ownerAlive->alive) return false;
    const SceneObject* o = _s.owner->Object();
    return o && o->ActiveInHierarchy() && !o->IsDestroying();
}
} // namespace

RoutineHandle World::StartRoutine(Component* _owner, Routine _routine, std::string _name) {
    // Takes the coroutine from the Routine object, whose destructor would otherwise destroy it at
    // the end of this function.
    auto h = _routine.Release();
    if (!h) return {};
    auto state = h.promise().state;
    state->handle = h;
    state->world = this;
    state->owner = _owner;
    state->name = std::move(_name);
    const char* refused = nullptr;
    if (!_owner || _owner->IsDestroying()) {
        refused = "its component is destroyed";
    } else {
        // The ancestors count as well: while one is being deactivated, objects further down may
        // still look active until the walk reaches them.
        for (const SceneObject* o = _owner->Object(); o && !refused; o = o->Parent())
            if (o->IsDestroying())
                refused = "its object is destroyed";
            else if (o->deactivating_)
                refused = "its object is being deactivated";
        if (!refused && (!_owner->Object() || !_owner->Object()->ActiveInHierarchy()))
            refused = "its object is not active";
    }
    if (refused) {
        Log::Warning("routine [" + state->name + "] not started: " + refused);
        // Destroys the coroutine before any of its body has run. The caller still gets a handle
        // with a state, one that reports not running.
        KillRoutine(state);
        return RoutineHandle(state);
    }
    state->ownerAlive = _owner->token_;
    routines_.push_back(state);
    _owner->routines_.push_back(state);
    // Runs the routine up to its first wait before returning, so it may already be finished when
    // the caller gets the handle.
    ResumeRoutine(state);
    return RoutineHandle(state);
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& _s) {
    if (_s->done || !_s->handle) return;
    if (!OwnerStands(*_s)) {
        KillRoutine(_s);
        return;
    }
    _s->wait = WaitKind::None;
    _s->releases = nullptr;
    // A coroutine must not be destroyed while it runs. With this set, StopRoutine only records the
    // request, and the kill follows once resume() has returned.
    _s->running = true;
    _s->handle.resume();
    _s->running = false;
    if (_s->done || _s->stopRequested) KillRoutine(_s);
}

void World::KillRoutine(const std::shared_ptr<RoutineState>& _s) {
    // Being done is not enough to return: a routine that ran to its end is done but still has a
    // frame to destroy. Only without frame and owner token has it been through here before.
    if (_s->done && !_s->handle && !_s->ownerAlive) return;
    ++finishedRoutines_;
    _s->done = true;
    _s->releases = nullptr;
    if (_s->ownerAlive && _s->ownerAlive->alive) {
        auto& own = _s->owner->routines_;
        auto it = std::find(own.begin(), own.end(), _s);
        if (it != own.end()) own.erase(it);
    }
    _s->ownerAlive = nullptr;
    if (auto h = _s->handle) {
        // Cleared before destroy(), so a guard that stops the same routine while the frame unwinds
        // cannot destroy it twice.
        _s->handle = nullptr;
        h.destroy(); // unwinds the frame: guards inside the routine run here
    }
}

void World::StopOwned(Component* _owner, const std::string* _name) {
    if (_owner->routines_.empty()) return;
    std::vector<std::shared_ptr<RoutineState>> doomed;
    if (_name) {
        for (auto& s : _owner->routines_)
            if (s->name == *_name) doomed.push_back(s);
    } else {
        // A copy, because KillRoutine erases each routine from the owner's list during the loop
        // below. No name means all of them.
        doomed = _owner->routines_;
    }
    for (auto& s : doomed)
        StopRoutine(RoutineHandle(s));
}

void World::StopRoutines(Component* _owner, const std::string* _name) {
    if (_owner) StopOwned(_owner, _name);
}

void World::StopRoutine(const RoutineHandle& _handle) {
    auto s = _handle.State();
    if (!s || s->done) return;
    s->stopRequested = true;
    if (!s->running) KillRoutine(s);
}

bool World::Releases(const std::shared_ptr<RoutineState>& _s) {
    if (!_s->releases) return false;
    // The condition may stop its own routine: the frame it reads stays until it returns.
    _s->running = true;
    bool go = false;
    try {
        go = _s->releases();
    } catch (...) {
        Log::Error("routine [" + _s->name + "] on [" + _s->owner->Label() +
                   "] stopped: its wait condition threw: " + Describe(std::current_exception()));
        // Ends the routine by the same path as a stop requested from inside the condition.
        _s->stopRequested = true;
    }
    _s->running = false;
    if (_s->stopRequested) {
        KillRoutine(_s);
        return false;
    }
    return go;
}

void World::RunRoutinePhase(bool _endOfFrame) {
    const uint64_t frame = time_.frameCount;
    const double now = time_.time;
    // Routines started meanwhile wait for the next phase; nothing is removed before the frame ends.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->done || s->running) continue;
        if (!OwnerStands(*s)) {
            auto keep = routines_[i];
            KillRoutine(keep);
            continue;
        }
        bool go = false;
        if (_endOfFrame) {
            // The frame in which the wait began does not matter here: a routine that starts this
            // wait during the updates goes on at the end of the same frame.
            go = s->wait == WaitKind::EndOfFrame;
        } else if (s->waitFrame < frame) {
            switch (s->wait) {
            case WaitKind::NextFrame:
                go = true;
                break;
            case WaitKind::Seconds:
                // After 18 fixed steps at 60 the time is 0.3, just below a target of 0.3f; the
                // slack lets the routine go on now instead of a frame later.
                go = now + kTimeEpsilon >= s->resumeAt;
                break;
            case WaitKind::Condition: {
                auto keep = routines_[i];
                go = Releases(keep);
                break;
            }
            default:
                break;
            }
        }
        // The condition may have stopped the routine, so done is asked again.
        if (go && !s->done) {
            // The list may grow and move when the routine starts another, so a reference into it
            // would not last through the resume.
            auto keep = routines_[i];
            ResumeRoutine(keep);
        }
    }
}

void World::CompactRoutines() {
    if (finishedRoutines_ == 0) return;
    // The owners' lists were already cleared of these by KillRoutine; the shared state lives on
    // for as long as a handle holds it.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                    routines_.end());
    finishedRoutines_ = 0;
}

size_t World::LiveRoutineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

} // namespace engine
