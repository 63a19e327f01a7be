#pragma once
// Numbers of content files, read quickly.
#include <yaml-cpp/yaml.h>

#include <string>
#include <type_traits>

#include "engine/core/Numbers.h"

namespace engine {

// A plain decimal number, read without yaml-cpp, which reads every number through a std::stringstream
// of its own (setting up its locale was most of what building a room cost). Anything else (octal or
// hex integers, "+1", ".inf", spaces) is false and left to yaml-cpp, so both read the same values.
template <class N> bool PlainNumber(const std::string& _s, N& _out) {
    const char* p = _s.data();
    const char* end = p + _s.size();
    if (p == end) return false;
    const char* digits = *p == '-' ? p + 1 : p;
    if (digits == end) return false;
    if constexpr (std::is_integral_v<N>) {
        if (*digits == '0' && end - digits > 1) return false; // an octal number to yaml-cpp
        for (const char* c = digits; c != end; ++c)
            if (*c < '0' || *c > '9') return false;
    } else {
        for (const char* c = digits; c != end; ++c)
            if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '-' || *c == '+'))
                return false;
        if (*digits != '.' && (*digits < '0' || *digits > '9')) return false;
    }
    return ReadNumber(std::string_view(_s), _out);
}

// _n.as<N>(), with plain numbers read quickly.
template <class N> N YamlAs(const YAML::Node& _n) {
    if constexpr (std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) {
        N v{};
        if (_n.IsScalar() && PlainNumber(_n.Scalar(), v)) return v;
    }
    return _n.as<N>();
}

} // namespace engine
