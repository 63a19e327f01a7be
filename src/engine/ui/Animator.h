#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace engine::ui {

// Plays named, authored states: each a set of curves over the object's (or a child's) properties.
//   - type: Animator
//     states:
//       - name: SwapSelected
//         length: 0.6
//         loop: true
//         curves:
//           - {path: "Mark", property: scale, keys: [[0, 1], [0.3, 1.15], [0.6, 1]]}
class Animator : public Component {
  public:
    static constexpr const char* Description = "Plays named authored states: linear curves over scale, "
                                               "alpha, x, y and active of the object or a child.";
    enum class Property { Scale, Alpha, X, Y, Active };
    struct Curve {
        std::string path; // below this object; empty for the object itself
        Property property = Property::Scale;
        std::vector<Vec2> keys; // (time, value), times ascending; linear between keys
        void Fields(FieldVisitor& _v) {
            _v("path", path, FieldHint{}.Note("the child it moves, below this object; empty for the object"));
            _v("property", property,
               FieldHint{}.Note(
                   "scale (uniform), alpha, x or y (position in units), active (shown above 0.5)"));
            _v("keys", keys, FieldHint{}.Note("[seconds, value] pairs, times ascending; linear between"));
        }
    };
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
        std::vector<Curve> curves;
        void Fields(FieldVisitor& _v) {
            _v("name", name, FieldHint{}.Note("what code plays it by"));
            _v("length", length, FieldHint{}.Note("seconds; the state ends (or loops) there"));
            _v("loop", loop, FieldHint{}.Note("start again at the end"));
            _v("curves", curves, FieldHint{}.Note("the properties it moves"));
        }
    };

    std::vector<State> states;
    std::string defaultState;

    // Starts a state from its beginning; an unknown name is a log line and nothing changes.
    bool Play(const std::string& _state);
    const std::string& CurrentState() const { return current_; }
    bool IsPlaying() const { return playing_; }
    float NormalizedTime() const;

    void OnEnable() override;
    void OnUpdate() override;
    void Fields(FieldVisitor& _v) override {
        _v("states", states, FieldHint{}.Note("the named states it can play"));
        _v("defaultState", defaultState,
           FieldHint{}.Note("played when the object is shown, if nothing else is"));
    }

  private:
    void Apply();
    const State* Find(const std::string& _name) const;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
};

// The value of a curve at a time (held before the first and after the last key).
float Sample(const std::vector<Vec2>& _keys, float _t);

} // namespace engine::ui

ESCAPE_ENUM_NAMES(engine::ui::Animator::Property, "scale", "alpha", "x", "y", "active");
