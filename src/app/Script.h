#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {
class World;
class Content;
} // namespace engine

namespace app {

// Timed steps for content authors and end-to-end checks:
//   - {at: 2.5, tap: /SceneEscape/Room/View1/Drawer}      a tap at the centre of an object
//   - {at: 2.5, tap: [960, 540]}                          a tap at a point of the 1920 x 1080 canvas
//   - {at: 3.0, key: Return}                              a key press
//   - {at: 3.0, key: Tab, to: /SceneEscape/Room/View1/Drawer}  Tab until the keyboard's focus is on it
//   - {at: 3.0, wheel: 2, over: /SceneEscape/Room/TalkLogDialog}  the mouse wheel, 2 notches up (down: -2)
//   - {at: 3.5, text: "かぎ"}                              text committed into the focused input field
//   - {at: 3.5, text: "か", composing: true}              an IME composition in progress
//   - {at: 4.0, expect: {shown: /SceneHome}}              fails the run unless shown (hidden: not shown)
//   - {at: 4.0, expect: {log: "scene start sequence"}}    fails the run unless such a line was written
//   - {at: 5.0, log: "a note in the output"}
//   - {at: 6.0, copyData: /tmp/mid-store}               the data folder's files copied there (a store
//                                                          saved mid-play, to resume from later)
// Every step runs or is reported as not run; either failure fails the run.
class Script {
  public:
    struct Expect {
        std::string shown;
        std::string hidden;
        std::string log;
        void Fields(engine::FieldVisitor& _v) {
            _v("shown", shown);
            _v("hidden", hidden);
            _v("log", log);
        }
        bool Empty() const { return shown.empty() && hidden.empty() && log.empty(); }
    };
    struct Step {
        double at = 0;
        std::string tap;
        engine::Vec2 point;
        bool tapPoint = false;
        std::string key;
        std::string to; // with Tab: pressed until the focus is on the button a tap on this object reaches
        std::string text;
        int wheel = 0;    // notches, up positive
        std::string over; // with wheel: the pointer at the centre of this object
        bool composing = false;
        std::string log;
        std::string copyData;
        Expect expect;
        void Fields(engine::FieldVisitor& _v);
        // Steps that send input run one a frame, so each report names its own input.
        bool IsInput() const { return tapPoint || !tap.empty() || !key.empty() || !text.empty() || wheel; }
    };

    // Files larger than this are refused before they are read (a script is a short list of steps).
    static constexpr uintmax_t kMaxFileBytes = 4u << 20;
    // Tab presses one "to" step makes at most before it fails: more than any screen's buttons.
    static constexpr int kMaxTabs = 200;
    // The most notches one wheel step turns.
    static constexpr int kMaxNotches = 100;

    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // False (with every fault, by file, line and field) when the file is not a readable list of steps.
    bool Load(engine::Content& _content, const std::string& _file, std::string& _error);
    // Runs the steps that are due at this game time: before the frame (queues input) and after it (reports).
    void BeforeFrame(engine::World& _world, double _time);
    void AfterFrame(engine::World& _world);
    bool Done() const { return next_ >= steps_.size() && !pending_; }
    // Reports every step that did not run (the run ended first); each counts as a failure.
    void ReportNotRun(double _endTime);
    int Failures() const { return failures_; }
    double LastTime() const { return steps_.empty() ? 0 : steps_.back().at; }

  private:
    void Fail(const Step& _step, const std::string& _what);
    void Pass(const Step& _step, const std::string& _what);
    void Queue(engine::World& _world, const Step& _step);
    void CopyData(const Step& _step);
    void TabTo(engine::World& _world, const Step& _step);
    void Check(engine::World& _world, const Step& _step);
    std::string Describe(const Step& _step) const;

    std::vector<Step> steps_;
    size_t next_ = 0;
    // The input step sent this frame, reported after it.
    struct Pending {
        Step step;
        bool slider = false;
        float sliderValue = 0;
        std::string field; // the input field that had the focus, if one had
    };
    std::optional<Pending> pending_;
    int failures_ = 0;
    // Log lines that expect steps wait for, and whether each has been written yet.
    std::vector<std::pair<std::string, bool>> watched_;
    int sink_ = -1;
};

} // namespace app
