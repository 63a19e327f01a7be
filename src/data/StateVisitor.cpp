#include "data/StateVisitor.h"

#include <algorithm>

#include "frame/Debug.h"

namespace game {

namespace {
// A short picture of a damaged value for the log (a huge text or list stays one line).
std::string Shown(const StateValue* _v) {
    if (!_v) return "missing";
    std::string s = _v->dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

bool IntIn(const StateValue& _v, int64_t _min, int64_t _max, int64_t& _out) {
    if (_v.is_number_unsigned()) {
        uint64_t u = _v.get<uint64_t>();
        if (u > uint64_t(INT64_MAX)) return false;
        _out = int64_t(u);
    } else if (_v.is_number_integer()) {
        _out = _v.get<int64_t>();
    } else {
        return false;
    }
    return _out >= _min && _out <= _max;
}
} // namespace

StateVisitor StateVisitor::Writer(const StateValue& _kept) {
    StateVisitor v(Mode::Write);
    v.kept_ = _kept;
    return v;
}

const StateValue& StateVisitor::None() {
    static const StateValue none;
    return none;
}

StateVisitor StateVisitor::Reader(const StateValue& _saved, std::function<std::string()> _where,
                                  int32_t _version) {
    StateVisitor v(Mode::Read);
    v.saved_ = &_saved;
    v.where_ = std::move(_where);
    v.version_ = _version;
    return v;
}

StateVisitor StateVisitor::Describer() {
    return StateVisitor(Mode::Describe);
}

std::string StateVisitor::Named(const char* _name) const {
    return suffix_.empty() ? std::string(_name) : _name + suffix_;
}

bool StateVisitor::Has(const char* _name) const {
    return mode_ != Mode::Read || (saved_->is_object() && saved_->contains(Named(_name)));
}

void StateVisitor::Describe(const char* _name, Kind _kind, StateValue _fallback, int64_t _min, int64_t _max) {
    members_.push_back(
        {_name ? Named(_name) : "", _kind, std::move(_fallback), _min, _max, !suffix_.empty()});
}

void StateVisitor::Put(const char* _name, StateValue _value) {
    if (!_name) {
        result_ = std::move(_value);
        return;
    }
    if (!result_.is_object()) result_ = StateValue::object();
    if (suffix_.empty())
        result_[_name] = std::move(_value);
    else
        result_[Named(_name)] = std::move(_value);
}

const StateValue* StateVisitor::Saved(const char* _name) {
    if (!_name) return saved_;
    if (!saved_->is_object()) {
        // One line for the whole state, not one per member.
        if (!shapeLogged_)
            Debug::LogWarning("saved state is not a map, defaults used. [" + Where() + "] " + Shown(saved_));
        shapeLogged_ = true;
        return nullptr;
    }
    // A room restores thousands of states: a plain member's name is looked up as the literal it is.
    if (suffix_.empty()) {
        read_.emplace_back(_name);
        auto it = saved_->find(_name);
        return it == saved_->end() ? nullptr : &*it;
    }
    read_.emplace_back(named_.emplace_back(Named(_name)));
    auto it = saved_->find(named_.back());
    return it == saved_->end() ? nullptr : &*it;
}

void StateVisitor::Damaged(const char* _name, const StateValue* _value, const StateValue& _fallback) {
    std::string what = _name ? " " + Named(_name) : std::string();
    std::string fallback = _fallback.is_null() ? std::string() : std::string(" ") + _fallback.dump();
    Debug::LogWarning("saved state is damaged, default" + fallback + " used. [" + Where() + "]" + what +
                      ": " + Shown(_value));
}

void StateVisitor::Bool(const char* _name, bool& _v, bool _fallback) {
    switch (mode_) {
    case Mode::Write:
        Put(_name, _v);
        break;
    case Mode::Describe:
        Describe(_name, Kind::Bool, _fallback, 0, 1);
        break;
    case Mode::Read: {
        const StateValue* saved = Saved(_name);
        if (saved && saved->is_boolean()) {
            _v = saved->get<bool>();
            break;
        }
        if (Logged(_name, saved)) Damaged(_name, saved, _fallback);
        _v = _fallback;
        break;
    }
    }
}

void StateVisitor::Int(const char* _name, int32_t& _v, int32_t _fallback, int32_t _min, int32_t _max) {
    switch (mode_) {
    case Mode::Write:
        Put(_name, _v);
        break;
    case Mode::Describe:
        Describe(_name, Kind::Int, _fallback, _min, _max);
        break;
    case Mode::Read: {
        const StateValue* saved = Saved(_name);
        int64_t i = 0;
        if (saved && IntIn(*saved, _min, _max, i)) {
            _v = int32_t(i);
            break;
        }
        if (Logged(_name, saved)) Damaged(_name, saved, _fallback);
        _v = _fallback;
        break;
    }
    }
}

void StateVisitor::Indices(const char* _name, std::vector<int32_t>& _v, int32_t _count) {
    switch (mode_) {
    case Mode::Write:
        Put(_name, StateValue(_v));
        break;
    case Mode::Describe:
        Describe(_name, Kind::Indices, StateValue::array(), 0, int64_t(_count) - 1);
        break;
    case Mode::Read: {
        const StateValue* saved = Saved(_name);
        _v.clear();
        if (!saved || !saved->is_array()) {
            if (Logged(_name, saved)) Damaged(_name, saved, StateValue::array());
            break;
        }
        bool damaged = false;
        for (const auto& e : *saved) {
            int64_t i = 0;
            if (!IntIn(e, 0, int64_t(_count) - 1, i) ||
                std::find(_v.begin(), _v.end(), int32_t(i)) != _v.end()) {
                damaged = true;
                continue;
            }
            _v.push_back(int32_t(i));
        }
        if (damaged) Damaged(_name, saved, nullptr);
        break;
    }
    }
}

void StateVisitor::Integers(const char* _name, std::vector<int64_t>& _v, int64_t _min, int64_t _max) {
    switch (mode_) {
    case Mode::Write:
        Put(_name, StateValue(_v));
        break;
    case Mode::Describe:
        Describe(_name, Kind::Integers, StateValue::array(), _min, _max);
        break;
    case Mode::Read: {
        const StateValue* saved = Saved(_name);
        _v.clear();
        bool whole = saved && saved->is_array();
        if (whole) {
            _v.reserve(saved->size());
            for (const auto& e : *saved) {
                int64_t i = 0;
                if (!IntIn(e, _min, _max, i)) {
                    whole = false;
                    break;
                }
                _v.push_back(i);
            }
        }
        if (whole) break;
        _v.clear();
        if (Logged(_name, saved)) Damaged(_name, saved, StateValue::array());
        break;
    }
    }
}

void StateVisitor::Records(size_t _count, const std::function<void(StateVisitor&, size_t)>& _record) {
    // Described once, with the record's number as a placeholder: the count is the content's.
    if (mode_ == Mode::Describe) _count = 1;
    for (size_t i = 0; i < _count; ++i) {
        suffix_ = mode_ == Mode::Describe ? std::string("_{i}") : "_" + std::to_string(i);
        _record(*this, i);
    }
    suffix_.clear();
}

StateValue StateVisitor::Result() const {
    if (!kept_.is_object() || kept_.empty() || !result_.is_object()) return result_;
    StateValue out = result_;
    for (const auto& [key, value] : kept_.items())
        if (!out.contains(key)) out[key] = value;
    return out;
}

StateValue StateVisitor::Unknown() const {
    if (!saved_->is_object()) return nullptr;
    StateValue out = StateValue::object();
    for (const auto& [key, value] : saved_->items())
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) out[key] = value;
    return out.empty() ? StateValue() : out;
}

} // namespace game
