#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Json.h"

namespace game {

// A state value: none, boolean, integer, fraction, text, list or map, as the save format holds them.
using StateValue = JsonTree;

// The one declaration of a saveable component's state. The same function writes the state, reads it
// back from a saved record and describes it, so the two directions cannot drift apart:
//
//     void State(StateVisitor& _s) override { _s.Bool(nullptr, flag, false); }       // a bare boolean
//     void State(StateVisitor& _s) override {                                       // a map, in order
//         _s.Int("count", count, 0, 0, INT32_MAX);
//         _s.Bool("selected", selected, false);
//     }
//
// A saved value that is missing, of the wrong kind or out of range reads as the given fallback, with a
// log line; the fallback is chosen so that a damaged record never grants the player anything. Members of
// a saved map that the declaration does not name are kept and written again.
class StateVisitor {
  public:
    enum class Mode { Write, Read, Describe };
    enum class Kind { Bool, Int, Indices };

    // One declared value (Describe mode).
    struct Member {
        std::string name; // empty for a bare state
        Kind kind = Kind::Bool;
        StateValue fallback;
        int64_t min = 0, max = 0;
    };

    // _kept: members to write after the declared ones (those a earlier read did not know).
    static StateVisitor Writer(const StateValue& _kept = nullptr);
    // _saved must outlive the reader. _where names the component in log lines; it is asked only when a
    // line is written (a room restores thousands of states, and building each path would cost more
    // than reading the state).
    static StateVisitor Reader(const StateValue& _saved, std::function<std::string()> _where);
    static StateVisitor Describer();

    Mode GetMode() const { return mode_; }
    bool Writing() const { return mode_ == Mode::Write; }
    bool Reading() const { return mode_ == Mode::Read; }
    // Reading: the saved state is a map; otherwise true (a state that may be either shape declares its
    // map form when written as one and when described).
    bool SavedIsMap() const { return mode_ != Mode::Read || saved_->is_object(); }

    // _name null: the whole state is this one bare value.
    void Bool(const char* _name, bool& _v, bool _fallback);
    void Int(const char* _name, int32_t& _v, int32_t _fallback, int32_t _min, int32_t _max);
    // A list of distinct indices in [0, _count); damaged entries are dropped (the fallback is empty).
    void Indices(const char* _name, std::vector<int32_t>& _v, int32_t _count);

    // Write: the state declared (none when nothing was), kept members after it.
    StateValue Result() const;
    // Read: the saved map's members that were not declared (none when there were none).
    StateValue Unknown() const;
    const std::vector<Member>& Members() const { return members_; }

  private:
    explicit StateVisitor(Mode _mode) : mode_(_mode) {}
    static const StateValue& None();
    std::string Where() const { return where_ ? where_() : std::string(); }
    // Read: the saved value for the name, or none (with a log line) when the map lacks it.
    const StateValue* Saved(const char* _name);
    void Put(const char* _name, StateValue _value);
    void Damaged(const char* _name, const StateValue* _value, const StateValue& _fallback);

    Mode mode_;
    const StateValue* saved_ = &None();
    StateValue result_;
    StateValue kept_;
    std::function<std::string()> where_;
    std::vector<std::string_view> read_; // the declared names are literals

    std::vector<Member> members_;
    bool shapeLogged_ = false;
};

} // namespace game
