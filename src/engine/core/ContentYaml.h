#pragma once
// Small readers of yaml-cpp nodes shared by the content code: lines, lookups that never throw, and the
// way errors quote a value. Inside the content code only.
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/YamlNumber.h"

namespace engine::content_detail {

inline int LineOf(const YAML::Node& _n) {
    if (!_n.IsDefined()) return 0;
    auto m = _n.Mark();
    return m.line >= 0 ? m.line + 1 : 0;
}

// A map's value for a key; undefined for anything that is not a map, so no shape of YAML throws.
inline YAML::Node At(const YAML::Node& _n, const char* _key) {
    if (!_n.IsDefined() || !_n.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    // Not yaml-cpp's own lookup, which copies out every key before the one it finds; the first of a
    // key given twice counts, as there.
    for (auto it = _n.begin(); it != _n.end(); ++it)
        if (it->first.IsScalar() && it->first.Scalar() == _key) return it->second;
    return YAML::Node(YAML::NodeType::Undefined);
}

// The line of a key of a map (the value of a block list starts a line below it).
inline int KeyLine(const YAML::Node& _map, const char* _key) {
    if (_map.IsDefined() && _map.IsMap())
        for (auto kv : _map)
            if (kv.first.IsScalar() && kv.first.Scalar() == _key) return LineOf(kv.first);
    return LineOf(At(_map, _key));
}

inline std::string KeyText(const YAML::Node& _key) {
    return _key.IsDefined() && _key.IsScalar() ? _key.Scalar() : std::string();
}

inline std::string Quote(const YAML::Node& _n) {
    if (_n.IsScalar())
        return "[" + (_n.Scalar().size() > 60 ? _n.Scalar().substr(0, 60) + "…" : _n.Scalar()) + "]";
    if (_n.IsSequence()) return "a list";
    if (_n.IsMap()) return "a map";
    return "nothing";
}

inline std::string Number(double _v) {
    if (std::fabs(_v) < 1e15 && _v == std::floor(_v)) return std::to_string(int64_t(_v));
    std::ostringstream s;
    s << _v;
    return s.str();
}

template <class N> bool ScalarAs(const YAML::Node& _n, N& _out) {
    if (!_n.IsScalar()) return false;
    try {
        _out = YamlAs<N>(_n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline std::string RangeText(double _min, double _max) {
    bool lo = _min > -std::numeric_limits<double>::infinity();
    bool hi = _max < std::numeric_limits<double>::infinity();
    if (lo && hi) return " from " + Number(_min) + " to " + Number(_max);
    if (lo) return " of at least " + Number(_min);
    if (hi) return " of at most " + Number(_max);
    return "";
}

// Parses a YAML text, its faults in _errors: UTF-8, the reader's limits, documents, keys given twice.
// No state of its own, so it runs on any thread. False when the text gave nothing to build.
bool ParseText(const std::string& _text, const std::string& _label, YAML::Node& _out,
               std::vector<ContentError>& _errors);

} // namespace engine::content_detail
