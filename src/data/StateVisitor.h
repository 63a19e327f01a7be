#pragma once
#include <cstdint>
#include <functional>
#include <list>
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
//
// A list of records whose members sit side by side in the map, numbered ("log_0", "logtime_0",
// "log_1", ...), is declared once per record:
//
//     _s.Records(sections.size(), [&](StateVisitor& _r, size_t _i) {
//         _r.Indices("log", sections[_i].readIndex, talkCount(_i));
//         _r.Integers("logtime", sections[_i].readTime, 0, INT64_MAX);
//     });
//
// A record written by a later build than the one that reads it carries its version; a declaration
// whose shape changed branches on Version() (a record without a version is version 1).
class StateVisitor {
  public:
    enum class Mode { Write, Read, Describe };
    enum class Kind { Bool, Int, Indices, Integers };

    // The version of the records this build writes. Raised when a state's shape changes in a way an
    // older reader would misread; the declarations that changed branch on Version().
    static constexpr int32_t RecordVersion = 1;

    // One declared value (Describe mode).
    struct Member {
        std::string name; // empty for a bare state; "log_{i}" for a member of a list of records
        Kind kind = Kind::Bool;
        StateValue fallback;
        int64_t min = 0, max = 0;
        bool perRecord = false; // one such member for each record of a list of records
    };

    // _kept: members to write after the declared ones (those a earlier read did not know).
    static StateVisitor Writer(const StateValue& _kept = nullptr);
    // _saved must outlive the reader. _where names the component in log lines; it is asked only when a
    // line is written (a room restores thousands of states, and building each path would cost more
    // than reading the state). _version: the version of the record the state comes from.
    static StateVisitor Reader(const StateValue& _saved, std::function<std::string()> _where,
                               int32_t _version = 1);
    static StateVisitor Describer();

    Mode GetMode() const { return mode_; }
    bool Writing() const { return mode_ == Mode::Write; }
    bool Reading() const { return mode_ == Mode::Read; }
    // Reading: the version of the record read; otherwise RecordVersion.
    int32_t Version() const { return version_; }
    // Reading: the saved state is a map; otherwise true (a state that may be either shape declares its
    // map form when written as one and when described).
    bool SavedIsMap() const { return mode_ != Mode::Read || saved_->is_object(); }
    // Reading: the saved map has the member (inside a list of records, of the record being read);
    // otherwise true.
    bool Has(const char* _name) const;

    // _name null: the whole state is this one bare value.
    void Bool(const char* _name, bool& _v, bool _fallback);
    void Int(const char* _name, int32_t& _v, int32_t _fallback, int32_t _min, int32_t _max);
    // A list of distinct indices in [0, _count); damaged entries are dropped (the fallback is empty).
    void Indices(const char* _name, std::vector<int32_t>& _v, int32_t _count);
    // A list of 64-bit integers in [_min, _max]. One damaged entry makes the whole list read as empty
    // (the fallback): its places may pair with another list's, which dropping one would shift.
    void Integers(const char* _name, std::vector<int64_t>& _v, int64_t _min, int64_t _max);
    // _count records, each declared by _record(visitor, index) with named members only; record i's
    // member "m" is the state's member "m_i". Described once, as "m_{i}".
    void Records(size_t _count, const std::function<void(StateVisitor&, size_t)>& _record);

    // Write: the state declared (none when nothing was), kept members after it.
    StateValue Result() const;
    // Read: the saved map's members that were not declared (none when there were none).
    StateValue Unknown() const;
    const std::vector<Member>& Members() const { return members_; }

  private:
    explicit StateVisitor(Mode _mode) : mode_(_mode) {}
    static const StateValue& None();
    std::string Where() const { return where_ ? where_() : std::string(); }
    // The member's name in the saved map: inside a list of records, with the record's number.
    std::string Named(const char* _name) const;
    void Describe(const char* _name, Kind _kind, StateValue _fallback, int64_t _min, int64_t _max);
    // Read: the saved value for the name, or none (with a log line) when the map lacks it.
    const StateValue* Saved(const char* _name);
    void Put(const char* _name, StateValue _value);
    void Damaged(const char* _name, const StateValue* _value, const StateValue& _fallback);
    // Read: whether a missing or damaged value is worth a line (a bare state, or a map that is one).
    bool Logged(const char* _name, const StateValue* _saved) const {
        return _saved || saved_->is_object() || !_name;
    }

    Mode mode_;
    int32_t version_ = RecordVersion;
    const StateValue* saved_ = &None();
    StateValue result_;
    StateValue kept_;
    std::function<std::string()> where_;
    std::vector<std::string_view> read_; // the declared names are literals, or in named_
    std::list<std::string> named_;       // names with a record's number, which read_ points into
    // Inside a list of records: "_<index>" (Describe: "_{i}"); empty outside.
    std::string suffix_;

    std::vector<Member> members_;
    bool shapeLogged_ = false;
};

} // namespace game
