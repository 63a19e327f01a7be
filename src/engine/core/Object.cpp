/*
 * Keeps the links of the scene tree and passes on to the world whatever may change what is live.
 * An object is live when its own active flag is set and its parent is live or, at the top level,
 * when it belongs to a scene. Switching or moving an object works that out and calls the world
 * only if the result differs from activeInHierarchy_, which isn't written here. Components reach
 * the world through their object, so they must be attached first.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// ---- Component

World& Component::GetWorld() const {
    return object_->GetWorld();
}

std::string Component::Label() const {
    std::string type = typeName_.empty() ? std::string("component") : typeName_;
    // Before AddComponent sets object_ there is no path, so the type stands alone.
    return object_ ? type + " on " + object_->Path() : type;
}

void Component::SetEnabled(bool _enabled) {
    if (enabled_ == _enabled || IsDestroyed()) return;
    enabled_ = _enabled;
    GetWorld().OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine _routine, std::string _name) {
    return GetWorld().StartRoutine(this, std::move(_routine), std::move(_name));
}

void Component::StopRoutine(const std::string& _name) {
    // The name goes by pointer because null, as in StopAllRoutines, means no filter by name.
    GetWorld().StopRoutines(this, &_name);
}
void Component::StopRoutine(const RoutineHandle& _handle) {
    GetWorld().StopRoutine(_handle);
}
void Component::StopAllRoutines() {
    GetWorld().StopRoutines(this, nullptr);
}

const std::string& RoutineHandle::Name() const {
    // Returned by reference, so an empty handle needs a string that outlives the call.
    static const std::string none;
    return state_ ? state_->name : none;
}

// ---- SceneObject

SceneObject::SceneObject(World& _world, std::string _name) : world_(&_world), name_(std::move(_name)) {}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->scene_;
}

void SceneObject::SetActive(bool _active) {
    if (IsDestroying() || activeSelf_ == _active) return;
    activeSelf_ = _active;
    // Below an inactive parent only activeSelf_ changes and the world isn't called.
    bool parentLive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    if (_active && parentLive && !activeInHierarchy_)
        world_->OnObjectActivated(this);
    else if (!_active && activeInHierarchy_)
        world_->OnObjectDeactivated(this);
}

void SceneObject::SetParent(SceneObject* _parent) {
    // A detached object (built by a loader) is attached even when it has no parent to leave.
    if (IsDestroyed() || _parent == this || (_parent == parent_ && (parent_ || scene_))) return;
    if (IsDestroying()) {
        Log::Error("SetParent: [" + name_ + "] can't be moved: it is being destroyed");
        return;
    }
    if (_parent && _parent->IsDestroying()) {
        Log::Error("SetParent: [" + name_ + "] can't be moved below [" + _parent->name_ +
                   "], which is destroyed");
        return;
    }
    // A cycle would keep the climbs through parent_ in GetScene and Path from ever ending.
    if (_parent && _parent->IsDescendantOf(this)) {
        Log::Error("SetParent: [" + name_ + "] can't be moved below its own child [" + _parent->name_ + "]");
        return;
    }
    bool wasLive = activeInHierarchy_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (scene_) {
        world_->DetachRoot(this);
    }
    parent_ = _parent;
    if (_parent) {
        _parent->children_.push_back(this);
    } else {
        world_->AttachRoot(this, world_->ActiveScene());
    }
    // Needs the new links in place. Moving between two live parents gives true before and after,
    // so neither call is made.
    bool nowLive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
    if (nowLive && !wasLive)
        world_->OnObjectActivated(this);
    else if (!nowLive && wasLive)
        world_->OnObjectDeactivated(this);
}

size_t SceneObject::SiblingIndex() const {
    // A detached object searches its own children, where it can't be, and so gets 0.
    const auto& sib = parent_ ? parent_->children_ : (scene_ ? scene_->roots : children_);
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? 0 : size_t(it - sib.begin());
}

void SceneObject::SetSiblingIndex(size_t _index) {
    auto* sib = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots : nullptr);
    if (!sib) return;
    sib->erase(std::remove(sib->begin(), sib->end(), this), sib->end());
    // The index counts the list without this object: in A, B, C, moving A to 1 gives B, A, C, and
    // 9 puts it last.
    sib->insert(sib->begin() + std::min(_index, sib->size()), this);
}

SceneObject* SceneObject::FindChild(std::string_view _name) const {
    for (auto* c : children_)
        if (c->name_ == _name) return c;
    return nullptr;
}

SceneObject* SceneObject::FindPath(std::string_view _path) const {
    const SceneObject* o = this;
    while (!_path.empty() && o) {
        size_t slash = _path.find('/');
        std::string_view part = _path.substr(0, slash);
        // Empty parts are skipped, so "/a//b" equals "a/b", and an empty path gives this object.
        // The first child of a name is taken with no way back to a namesake.
        if (!part.empty()) o = o->FindChild(part);
        // Must come before the prefix is cut: npos + 1 wraps to 0 and the last part would be
        // looked up again.
        if (slash == std::string_view::npos) break;
        _path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        p = o->name_ + "/" + p;
    return p;
}

bool SceneObject::IsDescendantOf(const SceneObject* _ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == _ancestor) return true;
    return false;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> _component, std::string _typeName) {
    Component* c = _component.get();
    c->object_ = this;
    // SetActiveInHierarchy only updates components already in the list, so a late one copies the
    // state here.
    c->objectActive_ = activeInHierarchy_;
    if (!_typeName.empty()) c->typeName_ = std::move(_typeName);
    if (IsDestroying()) {
        // Nothing more runs on a dying object: the component is born dead and freed with it.
        world_->Discard(std::move(_component));
        return c;
    }
    components_.push_back(std::move(_component));
    world_->OnComponentAdded(c);
    return c;
}

RectTransform& SceneObject::EnsureRect() {
    if (!rect_) rect_ = std::make_unique<RectTransform>();
    return *rect_;
}

} // namespace engine
