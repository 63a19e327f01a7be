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

// Digits, the colon and spaces in their full-width forms: beside kana and kanji, the font's half-width
// digits look like another typeface (a save time reads as one line of one font).
inline std::string FullWidthDigits(std::string_view _text) {
    std::string out;
    out.reserve(_text.size() * 3);
    for (char c : _text) {
        if (c >= '0' && c <= '9') {
            // U+FF10 + digit: EF BC 90..99
            out += "\xEF\xBC";
            out += char(0x90 + (c - '0'));
        } else if (c == ':') {
            out += "\xEF\xBC\x9A"; // U+FF1A
        } else if (c == ' ') {
            out += "\xE3\x80\x80"; // U+3000
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace game
