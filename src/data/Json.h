#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/OrderedMap.h"

namespace game {

// A decoded JSON value: maps keep document order (and find members by name in constant time, members
// looked up in their own order cheapest), integers are 64-bit signed, fractions double.
using JsonTree = nlohmann::basic_json<OrderedMap>;

// The game's JSON reader and writer. Neither throws.
class Json {
  public:
    // Nothing the game saves comes near these; a value past them is damage (or an attack on the stack).
    static constexpr size_t MaxDepth = 512;
    static constexpr size_t MaxTextBytes = size_t(64) << 20;

    // None when the text is not JSON, is longer than MaxTextBytes or nests deeper than MaxDepth.
    // An integer that does not fit 64 signed bits reads as 0. A member named twice keeps its first
    // place and its last value. Time and memory grow linearly with the text.
    // _rootMembers: room made ahead for that many members when the text is one map, for a caller that
    // knows about how many to expect (a room's record: its components), so the map need not grow.
    static std::optional<JsonTree> Parse(std::string_view _text, size_t _rootMembers = 0);
    // Compact text, members in the tree's order; bytes that are not UTF-8 become U+FFFD. A tree deeper
    // than MaxDepth is not written: the result is empty, with an error line.
    static std::string Write(const JsonTree& _tree);
    // The same into a text the caller keeps (its room is reused); false when the tree is too deep.
    static bool Write(const JsonTree& _tree, std::string& _text);
    // How deep a tree nests (a scalar is 0, [1] is 1), found without recursion; past MaxDepth the walk
    // stops, at MaxDepth + 1.
    static size_t Depth(const JsonTree& _tree);
    // The text a log line shows for a value: a string as itself, none as nothing, the rest as JSON.
    static std::string Describe(const JsonTree& _value);
};

} // namespace game
