#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

namespace test {

// A headless engine for tests: every game type registered, the UI installed, a 1920x1080 screen,
// the log captured instead of printed.
class TestWorld {
  public:
    explicit TestWorld(const std::string& _contentRoot = ESCAPE_DEFAULT_CONTENT,
                       engine::platform::ScreenInfo _screen = {});
    ~TestWorld();

    engine::World& world() { return *world_; }
    engine::Content& content() { return world_->GetContent(); }
    engine::World* operator->() { return world_.get(); }

    // Builds inline YAML (a list of objects, or `objects:` / `object:`) into the active scene and
    // makes it live at once. Returns the top-level objects built.
    std::vector<engine::SceneObject*> Load(const std::string& _yaml);
    engine::SceneObject* LoadOne(const std::string& _yaml) {
        auto roots = Load(_yaml);
        return roots.empty() ? nullptr : roots.front();
    }
    // Loads a scene file now, as a frame's scene load would.
    void LoadScene(const std::string& _name);

    void Step(int _frames = 1) { world_->StepFrames(_frames); }
    void StepSeconds(double _s) { world_->StepSeconds(_s); }
    // Steps until the condition holds or the time runs out; true if it held.
    template <class F> bool StepUntil(F&& _f, double _maxSeconds = 30) {
        FramesUntil(_f, int(_maxSeconds * world_->GetTime().targetFrameRate));
        return _f();
    }
    // Steps until the condition holds (at most _maxFrames); the number of frames it took.
    template <class F> int FramesUntil(F&& _f, int _maxFrames = 3000) {
        int n = 0;
        while (!_f() && n < _maxFrames) {
            world_->Step();
            ++n;
        }
        return n;
    }
    // A press and release at the centre of the object's rectangle, run through one frame.
    // True when the tap reached the object (not a blocker in front of it).
    bool Tap(const std::string& _path);
    bool Tap(engine::SceneObject* _object);
    // The mouse wheel turned at a screen point, run through one frame: what took it (a scroll view's
    // object, or the button its key tapped), or none.
    engine::SceneObject* Wheel(engine::Vec2 _at, float _notches);
    engine::SceneObject* Find(const std::string& _path) { return world_->FindPath(_path); }
    template <class T> T* Get(const std::string& _path) {
        auto* o = Find(_path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Captured log lines, "level: text".
    const std::vector<std::string>& Lines() const { return lines_; }
    bool HasLine(const std::string& _part) const;
    size_t CountLines(const std::string& _part) const;
    // Index of the first line containing the text at or after `_from`, or -1.
    int IndexOf(const std::string& _part, int _from = 0) const;
    void ClearLines() { lines_.clear(); }
    // Content errors reported so far.
    const std::vector<engine::ContentError>& Errors() { return content().Errors(); }

    // Platform and class-level state that lives for the process (shake, screen, mixer, clock).
    static void ResetProcessState();

  private:
    std::unique_ptr<engine::World> world_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

} // namespace test
