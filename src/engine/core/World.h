#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Content;
class TypeRegistry;

enum class LoadMode { Single, Additive };

struct Scene {
    std::string name;
    int loadOrder = 0;
    bool persistent = false; // the scene that holds objects kept across single loads
    std::vector<SceneObject*> roots;
};

// A part of the frame loop below the game: UI layout, pointer dispatch, drawing, audio.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void OnInput(const std::vector<InputEvent>& /*_events*/) {}
    virtual void OnLayout() {}
    virtual void OnRender(DrawList& /*_frame*/) {}
    virtual void OnFrameEnd() {}
};

// The running engine: owns every object, the scenes, the clock and the routines.
class World {
  public:
    explicit World(std::shared_ptr<Content> _content);
    ~World();
    World(const World&) = delete;

    // The world the class-level game operations act on.
    static World& Current();
    static World* CurrentOrNull();
    static void SetCurrent(World* _world);

    // ---- objects
    // A new active object at the top level of the active scene, or under a parent.
    SceneObject* CreateObject(std::string _name, SceneObject* _parent = nullptr, bool _active = true);
    void Destroy(SceneObject* _object);
    void Destroy(Component* _component);
    // A copy of a tree; references inside it are retargeted to the copy.
    SceneObject* Instantiate(const SceneObject& _source, SceneObject* _parent = nullptr);
    // Keeps a top-level object (and its children) through single-mode scene loads.
    void MarkPersistent(SceneObject* _object);
    // Every top-level object: loaded scenes in load order, then the persistent ones.
    std::vector<SceneObject*> RootObjects() const;
    // The first active top-level object of that name.
    SceneObject* Find(std::string_view _name) const;
    // "/Top/Child/Leaf" (or without the leading slash), inactive objects included.
    SceneObject* FindPath(std::string_view _path) const;
    template <class T> T* FindComponent(bool _includeInactive = false) const;
    template <class T> std::vector<T*> FindComponents(bool _includeInactive = false) const;

    // ---- scenes
    // Takes effect at the start of the next frame, before input (or of a later one, while the arrival
    // gate holds it).
    void LoadScene(std::string _name, LoadMode _mode = LoadMode::Single);
    // Whether a scene's files are here to be loaded: a host that brings content in while the game runs
    // (a browser's downloads) holds a load, and every load after it, until the scene has arrived.
    // None: every scene is here.
    void SetArrivalGate(std::function<bool(const std::string& _scene)> _gate) {
        arrivalGate_ = std::move(_gate);
    }
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Raised with the scene's name when a load has taken effect: the scene's objects are created and
    // enabled, and their first frames are still to come. Listeners that a component owns hold it
    // through engine::Owned.
    EventOf<std::string> onSceneLoaded;
    // Raised when the screen was measured anew (platform::Screen: a phone turned, a page resized), at
    // the start of a frame, before its input, and before the live components' OnScreenChanged: what
    // was measured of the old screen is measured again there first.
    Event onScreenChanged;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Content& GetContent() { return *content_; }
    std::shared_ptr<Content> ContentPtr() const { return content_; }

    // ---- time
    const Time& GetTime() const { return time_; }
    void SetTargetFrameRate(int _fps);
    void SetMultiTouch(bool _on) { time_.multiTouch = _on; }
    // The application is sent to the background (true) or comes back (false).
    void SetPaused(bool _paused);
    // The front end measured the screen anew: onScreenChanged, then every live component's hook.
    void ScreenChanged();

    // ---- frame loop
    // Runs one frame with a fixed step of 1/target frame rate (headless) or the real elapsed time.
    void Step(double _realDelta = -1);
    // The same, and draws the picture into the frame in its place in the frame order.
    void StepFrame(double _realDelta, DrawList* _frame);
    void StepFrames(int _frames);
    void StepSeconds(double _seconds);
    void QueueInput(const InputEvent& _event) { pendingInput_.push_back(_event); }
    void AddSystem(std::shared_ptr<WorldSystem> _system) { systems_.push_back(std::move(_system)); }
    template <class T> T* GetSystem() const;
    // Builds the picture of the current state (layout is already done by Step).
    void Render(DrawList& _frame);
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- routines (used by Component)
    RoutineHandle StartRoutine(Component* _owner, Routine _routine, std::string _name);
    void StopRoutines(Component* _owner, const std::string* _name);
    void StopRoutine(const RoutineHandle& _handle);
    size_t LiveRoutineCount() const;

    // ---- lifecycle plumbing (used by SceneObject)
    void OnObjectActivated(SceneObject* _object);
    void OnObjectDeactivated(SceneObject* _object);
    void OnComponentAdded(Component* _component);
    void OnComponentEnabledChanged(Component* _component);
    Scene* ActiveScene();
    Scene* PersistentScene();
    void AttachRoot(SceneObject* _object, Scene* _scene);
    void DetachRoot(SceneObject* _object);
    // An object outside every scene and inactive, for loaders that wire a tree before it goes live.
    SceneObject* NewDetached(std::string _name);
    // Keeps a component that never joined its object until the end of the frame.
    void Discard(std::unique_ptr<Component> _component);

    // Loads a scene file now (scene loads use this at frame start). False when it cannot be read.
    bool LoadSceneNow(const std::string& _name, LoadMode _mode);
    // Builds a template's tree under a parent (none: top level of the active scene), activated.
    SceneObject* InstantiateTemplate(const std::string& _path, SceneObject* _parent = nullptr);

  private:
    void RunActivation(SceneObject* _object);
    void RunDeactivation(SceneObject* _object);
    void DestroyNow(SceneObject* _object);
    void DestroyComponentHooks(Component* _c);
    void UnloadScene(Scene& _scene);
    // A hook call is an exception boundary: a throw is an error line naming the object and the hook.
    template <class F> void Guard(Component* _c, const char* _hook, F&& _call);
    template <class F> void GuardPhase(const char* _phase, F&& _call);
    void BecameLive(Component* _c);
    void LeftLive(Component* _c);
    void StopOwned(Component* _owner, const std::string* _name);
    void ResumeRoutine(const std::shared_ptr<RoutineState>& _state);
    void KillRoutine(const std::shared_ptr<RoutineState>& _state);
    void RunRoutinePhase(bool _endOfFrame);
    bool Releases(const std::shared_ptr<RoutineState>& _s);
    void CompactRoutines();
    void CompactUpdates();
    void RunFirstFrames(size_t _cut);
    void RunUpdates();
    void CollectLive(SceneObject* _object, std::vector<Component*>& _out);
    void ProcessSceneLoads();
    void FreeGraveyard();

    std::shared_ptr<Content> content_;
    std::vector<std::unique_ptr<SceneObject>> objects_; // owner of every live object, at its slot_
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::string activeScene_;
    int loadCounter_ = 0;
    struct PendingLoad {
        std::string name;
        LoadMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;
    std::function<bool(const std::string&)> arrivalGate_;
    std::vector<InputEvent> pendingInput_;
    std::vector<std::shared_ptr<WorldSystem>> systems_;
    // Every routine in start order; finished ones are dropped at the end of the frame.
    std::vector<std::shared_ptr<RoutineState>> routines_;
    size_t finishedRoutines_ = 0;
    // Live components waiting for their first frame, and the started ones that update, in the order
    // they went live. Leaving leaves a hole (none), closed at the end of the frame.
    std::vector<Component*> startList_;
    std::vector<Component*> updateList_;
    size_t updateHoles_ = 0;
    std::vector<Component*> firstBatch_;
    // Snapshots of the component and child lists a walk is going over, stacked for nested walks:
    // the hooks it calls may add, remove and reorder freely.
    std::vector<Component*> componentStack_;
    std::vector<SceneObject*> objectStack_;
    Time time_;
    uint64_t ticks_ = 0;  // fixed steps since the last frame-rate change
    double tickBase_ = 0; // game time at the last frame-rate change
    bool quitRequested_ = false;
};

template <class T> T* World::FindComponent(bool _includeInactive) const {
    for (auto* root : RootObjects())
        if (auto* c = root->GetComponentInChildren<T>(_includeInactive)) return c;
    return nullptr;
}

template <class T> std::vector<T*> World::FindComponents(bool _includeInactive) const {
    std::vector<T*> out;
    for (auto* root : RootObjects()) {
        auto part = root->GetComponentsInChildren<T>(_includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

template <class T> T* World::GetSystem() const {
    for (auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

} // namespace engine
