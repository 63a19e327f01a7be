#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A decoded JSON value: maps keep document order, integers are 64-bit signed, fractions double.
using JsonTree = nlohmann::ordered_json;

// The game's JSON reader and writer. Neither throws.
class Json {
  public:
    // None when the text is not JSON. An integer that does not fit 64 signed bits reads as 0.
    static std::optional<JsonTree> Parse(std::string_view _text);
    // Compact text, members in the tree's order; bytes that are not UTF-8 become U+FFFD.
    static std::string Write(const JsonTree& _tree);
    // The text a log line shows for a value: a string as itself, none as nothing, the rest as JSON.
    static std::string Describe(const JsonTree& _value);
};

} // namespace game
