// Text layout with any UTF-8 and any box: every line fits its box unless it is one character wider
// than the box alone, no character is lost, and the metrics agree with the lines.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/ui/TextLayout.h"

namespace ui = engine::ui;

namespace {
// What a wrap may drop besides the line break itself.
bool Blank(char32_t _cp) {
    return _cp == U' ' || _cp == U'\t' || _cp == 0x3000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    if (_size < 2) return 0;
    // The first two bytes choose the box and the font's widths; the rest is the text.
    const float maxWidth = float(_data[0]) * 2.0f;
    const uint8_t widthSeed = _data[1];
    const std::string_view text = fuzz::Text(_data + 2, _size - 2);
    auto advance = [widthSeed](char32_t _cp) {
        if (_cp == U'\n') return 0.0f;
        return float(1 + (uint32_t(_cp) * 31u + widthSeed) % 40u);
    };
    const auto result = ui::LayoutText(text, maxWidth, 20.0f, 1.25f, advance);
    float widest = 0;
    size_t visible = 0;
    for (const auto& line : result.lines) {
        const std::u32string cps = ui::Utf8ToUtf32(line.text);
        float sum = 0;
        for (char32_t cp : cps)
            sum += advance(cp);
        FUZZ_CHECK(std::fabs(sum - line.width) < 0.01f * (1 + sum));
        if (maxWidth > 0 && cps.size() > 1) FUZZ_CHECK(line.width <= maxWidth + 0.001f);
        for (char32_t cp : cps) {
            FUZZ_CHECK(cp != U'\n' && cp != U'\r');
            visible += !Blank(cp);
        }
        widest = std::max(widest, line.width);
    }
    FUZZ_CHECK(std::fabs(result.width - widest) < 0.01f * (1 + widest));
    // Only line breaks and the blanks at a wrap may go; every other character is on some line.
    size_t expected = 0;
    for (char32_t cp : ui::Utf8ToUtf32(text))
        expected += cp != U'\n' && cp != U'\r' && !Blank(cp);
    FUZZ_CHECK(visible == expected);
    return 0;
}
