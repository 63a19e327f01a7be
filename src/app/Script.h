#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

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
        int line = 0;
    };
    // False (with the reason) when the file is not a readable list of steps.
    bool Load(const std::string& _file, std::string& _error);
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
