#include "data/Json.h"

#include <cstdint>
#include <limits>

namespace game {

std::optional<JsonTree> Json::Parse(std::string_view _text) {
    // The reader gives non-negative integers as unsigned; the save format's integers are signed 64-bit.
    auto signedIntegers = [](int, JsonTree::parse_event_t _event, JsonTree& _parsed) {
        if (_event == JsonTree::parse_event_t::value && _parsed.is_number_unsigned()) {
            uint64_t u = _parsed.get<uint64_t>();
            _parsed = u <= uint64_t(std::numeric_limits<int64_t>::max()) ? int64_t(u) : int64_t(0);
        }
        return true;
    };
    JsonTree tree = JsonTree::parse(_text.begin(), _text.end(), signedIntegers, false);
    if (tree.is_discarded()) return std::nullopt;
    return tree;
}

std::string Json::Write(const JsonTree& _tree) {
    return _tree.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

std::string Json::Describe(const JsonTree& _value) {
    if (_value.is_string()) return _value.get<std::string>();
    if (_value.is_null()) return {};
    return Write(_value);
}

} // namespace game
