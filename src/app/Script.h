#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {
class World;
class Content;
} // namespace engine

namespace app {

// Timed steps for content authors and end-to-end checks:
//   - {at: 2.5, tap: /SceneEscape/Room/View1/Drawer}
//   - {at: 3.0, log: "a note in the output"}
class Script {
  public:
    struct Step {
        double at = 0;
        std::string tap;
        std::string log;
        void Fields(engine::FieldVisitor& _v) {
            _v("at", at);
            _v("tap", tap);
            _v("log", log);
        }
    };
    // False (with every fault, by file, line and field) when the file is not a readable list of steps.
    bool Load(engine::Content& _content, const std::string& _file, std::string& _error);
    // Runs the steps that are due at this game time: before the frame (queues input) and after it (reports).
    void BeforeFrame(engine::World& _world, double _time);
    void AfterFrame(engine::World& _world);
    bool Done() const { return next_ >= steps_.size() && pending_.empty(); }
    int Failures() const { return failures_; }
    double LastTime() const { return steps_.empty() ? 0 : steps_.back().at; }

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    struct Pending {
        Step step;
        std::string path;
    };
    std::vector<Pending> pending_;
    int failures_ = 0;
};

} // namespace app
