#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// ---- UTF-8 / UTF-16 (text lengths the game measures count UTF-16 code units)

// Code points of UTF-8 text; a malformed sequence reads as U+FFFD and decoding goes on.
std::u32string Utf8ToUtf32(std::string_view _utf8);
std::string Utf32ToUtf8(std::u32string_view _text);
std::u16string Utf8ToUtf16(std::string_view _utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view _utf16);
size_t Utf16Length(std::string_view _utf8);
void AppendUtf8(std::string& _out, char32_t _cp);

// ---- line breaking

// Characters that may not begin a line (closing brackets, 。、ー, small kana, ...) or end one (opening
// brackets).
bool IsLineStartForbidden(char32_t _cp);
bool IsLineEndForbidden(char32_t _cp);
// Japanese and other East Asian characters, which break per character.
bool IsWideScript(char32_t _cp);

struct TextLine {
    std::string text; // UTF-8, without the trailing spaces of a wrapped line
    float width = 0;  // sum of the advances of its characters
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float linePitch = 0; // distance between the tops of two lines
    float height = 0;    // from the top of the first line to the bottom of the last
    float width = 0;     // the widest line
};

using AdvanceFunction = std::function<float(char32_t)>;

// Breaks text into lines no wider than _maxWidth (no wrapping when _maxWidth <= 0): at "\n", between
// Latin words, and between any two Japanese characters unless the line-start and line-end rules forbid
// it. A word wider than the whole line is cut per character.
std::vector<TextLine> BreakLines(std::string_view _utf8, float _maxWidth, const AdvanceFunction& _advance);

// BreakLines plus the vertical metrics: lines stand _lineHeight * _lineSpacing apart.
TextLayoutResult LayoutText(std::string_view _utf8, float _maxWidth, float _lineHeight, float _lineSpacing,
                            const AdvanceFunction& _advance);

} // namespace engine::ui
