#pragma once
#include <string>
#include <string_view>

namespace game {

// The shell's message templates name their one value "{0}".
inline std::string FormatText(std::string_view _format, std::string_view _value) {
    std::string out(_format);
    auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, _value);
    return out;
}

} // namespace game
