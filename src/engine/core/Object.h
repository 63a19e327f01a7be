#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class World;
class SceneObject;
class FieldVisitor;
struct Scene;

// Base of every behaviour attached to a scene object.
class Component {
  public:
    virtual ~Component() = default;

    // Lifecycle hooks, run by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    // Components without an update of their own drop out of the per-frame walk after one call,
    // so an override must not call this base.
    virtual void OnUpdate() { updateHook_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*_paused*/) {}
    // The screen was measured anew (a phone turned): what a component fitted to it, it fits again.
    virtual void OnScreenChanged() {}

    // The one declaration of the authored fields: loading, copying and dumping all use it.
    virtual void Fields(FieldVisitor& /*_v*/) {}
    // Registered type name (set when the component is made through the registry or AddComponent).
    const std::string& TypeName() const { return typeName_; }
    // "Type on Path/To/Object", for log lines.
    std::string Label() const;

    SceneObject* Object() const { return object_; }
    World& GetWorld() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool _enabled);
    // Created, enabled and its object live in the hierarchy.
    bool IsLive() const { return !destroyed_ && enabled_ && created_ && objectActive_; }
    bool IsDestroyed() const { return destroyed_; }
    // Destroyed, or its destroy hooks are running.
    bool IsDestroying() const { return destroying_ || IsDestroyed(); }
    const std::shared_ptr<AliveToken>& Token() const { return token_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool _includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool _includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines belong to this component: they stop when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine _routine, std::string _name = {});
    void StopRoutine(const std::string& _name);
    void StopRoutine(const RoutineHandle& _handle);
    void StopAllRoutines();

  private:
    friend class SceneObject;
    friend class World;
    friend class TypeRegistry;
    SceneObject* object_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false; // OnEnable ran and no OnDisable since
    bool started_ = false;
    bool destroying_ = false;
    bool updateHook_ = true; // cleared by the base OnUpdate
    // Copies of the token's flag and of the object's activity in the hierarchy (set with it): the frame's
    // update walk asks every component whether it is live, and the token and the object lie elsewhere in
    // memory, a cache miss each per component.
    bool destroyed_ = false;
    bool objectActive_ = false;
    void MarkDestroyed() {
        destroyed_ = true;
        token_->alive = false;
    }
    static constexpr size_t kNoSlot = size_t(-1);
    size_t startSlot_ = kNoSlot;  // in the world's list of components waiting for their first frame
    size_t updateSlot_ = kNoSlot; // in the world's list of components updated each frame
    std::vector<std::shared_ptr<RoutineState>> routines_; // the running ones started on it
    std::shared_ptr<AliveToken> token_ = std::make_shared<AliveToken>();
};

// A named node of the scene hierarchy. Owned by the world; refer to it through Ref.
class SceneObject {
  public:
    const std::string& Name() const { return name_; }
    void SetName(std::string _name) { name_ = std::move(_name); }
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool _active);
    bool IsDestroyed() const { return destroyed_; }
    // Destroyed, or its destroy hooks (or an ancestor's) are running.
    bool IsDestroying() const { return destroying_ || IsDestroyed(); }
    const std::shared_ptr<AliveToken>& Token() const { return token_; }
    World& GetWorld() const { return *world_; }
    Scene* GetScene() const;

    SceneObject* Parent() const { return parent_; }
    // Moves the object under a new parent (none: top level of its scene), keeping its own active flag.
    void SetParent(SceneObject* _parent);
    const std::vector<SceneObject*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t _index) const {
        return _index < children_.size() ? children_[_index] : nullptr;
    }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t _index);
    SceneObject* FindChild(std::string_view _name) const;
    // "a/b/c" below this object.
    SceneObject* FindPath(std::string_view _path) const;
    // Names from the top level down, joined by '/'.
    std::string Path() const;
    bool IsDescendantOf(const SceneObject* _ancestor) const;

    template <class T> T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> _component, std::string _typeName = {});
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool _includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool _includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    int layer = 0;
    Vec3 localPosition{0, 0, 0};
    Vec3 localScale{1, 1, 1};
    RectTransform* Rect() const { return rect_.get(); }
    RectTransform& EnsureRect();
    void RemoveRect() { rect_.reset(); }

  private:
    friend class World;
    SceneObject(World& _world, std::string _name);
    template <class T>
    void CollectInChildren(std::vector<T*>& _out, bool _includeInactive, bool _firstOnly) const;

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroying_ = false;   // its subtree is being destroyed
    bool deactivating_ = false; // its disable hooks are running
    bool destroyed_ = false;    // the token's flag, read without a trip to the token
    void MarkDestroyed() {
        destroyed_ = true;
        token_->alive = false;
    }
    // The one way the flag changes: its components keep a copy.
    void SetActiveInHierarchy(bool _active) {
        activeInHierarchy_ = _active;
        for (auto& c : components_)
            c->objectActive_ = _active;
    }
    size_t slot_ = 0;        // in the world's list of objects
    Scene* scene_ = nullptr; // top-level objects only; children take their root's
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<RectTransform> rect_;
    std::shared_ptr<AliveToken> token_ = std::make_shared<AliveToken>();
};

// ---- templates

template <class T> T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T> T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& _out, bool _includeInactive, bool _firstOnly) const {
    if (!_includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            _out.push_back(t);
            if (_firstOnly) return;
        }
    }
    for (auto* child : children_) {
        child->CollectInChildren(_out, _includeInactive, _firstOnly);
        if (_firstOnly && !_out.empty()) return;
    }
}

template <class T> T* SceneObject::GetComponentInChildren(bool _includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, _includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool _includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, _includeInactive, false);
    return out;
}

template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool _i) const {
    return object_->GetComponentInChildren<T>(_i);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool _i) const {
    return object_->GetComponentsInChildren<T>(_i);
}
template <class T> T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

} // namespace engine
