#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine::ui {

namespace {
constexpr char32_t Replacement = 0xFFFD;

bool IsSpace(char32_t _cp) {
    return _cp == U' ' || _cp == U'\t' || _cp == 0x3000;
}

bool InList(char32_t _cp, std::u32string_view _list) {
    return _list.find(_cp) != std::u32string_view::npos;
}

// Marks that belong to the character before them (a decomposed voiced mark, an accent, a variation
// selector): a line never begins with one.
bool IsCombiningMark(char32_t _cp) {
    return (_cp >= 0x0300 && _cp <= 0x036F) || (_cp >= 0x1AB0 && _cp <= 0x1AFF) ||
           (_cp >= 0x1DC0 && _cp <= 0x1DFF) || (_cp >= 0x20D0 && _cp <= 0x20FF) || _cp == 0x3099 ||
           _cp == 0x309A || (_cp >= 0xFE00 && _cp <= 0xFE0F) || (_cp >= 0xFE20 && _cp <= 0xFE2F) ||
           (_cp >= 0xE0100 && _cp <= 0xE01EF);
}

// Punctuation of Japanese text outside the wide blocks: it breaks per character like the text around
// it ("……" then a Latin word may part).
bool BreaksLikeWide(char32_t _cp) {
    return IsWideScript(_cp) || InList(_cp, U"…‥―※");
}
} // namespace

// ---- UTF conversions

void AppendUtf8(std::string& _out, char32_t _cp) {
    if (_cp > 0x10FFFF || (_cp >= 0xD800 && _cp <= 0xDFFF)) _cp = Replacement;
    if (_cp < 0x80) {
        _out += char(_cp);
    } else if (_cp < 0x800) {
        _out += char(0xC0 | (_cp >> 6));
        _out += char(0x80 | (_cp & 0x3F));
    } else if (_cp < 0x10000) {
        _out += char(0xE0 | (_cp >> 12));
        _out += char(0x80 | ((_cp >> 6) & 0x3F));
        _out += char(0x80 | (_cp & 0x3F));
    } else {
        _out += char(0xF0 | (_cp >> 18));
        _out += char(0x80 | ((_cp >> 12) & 0x3F));
        _out += char(0x80 | ((_cp >> 6) & 0x3F));
        _out += char(0x80 | (_cp & 0x3F));
    }
}

std::u32string Utf8ToUtf32(std::string_view _utf8) {
    std::u32string out;
    out.reserve(_utf8.size());
    size_t i = 0, n = _utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(_utf8[i]);
        int extra;
        char32_t cp;
        char32_t minimum;
        if (c < 0x80) {
            out += char32_t(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            out += Replacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (; j < n && j <= i + size_t(extra); ++j) {
            unsigned char d = static_cast<unsigned char>(_utf8[j]);
            if ((d & 0xC0) != 0x80) break;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (j != i + 1 + size_t(extra)) {
            // Truncated sequence: one replacement for what was read, resume at the byte that broke it.
            out += Replacement;
            i = j;
            continue;
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Replacement;
        out += cp;
        i = j;
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view _text) {
    std::string out;
    out.reserve(_text.size());
    for (char32_t cp : _text)
        AppendUtf8(out, cp);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view _utf8) {
    std::u16string out;
    for (char32_t cp : Utf8ToUtf32(_utf8)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view _utf16) {
    std::string out;
    for (size_t i = 0; i < _utf16.size(); ++i) {
        char32_t u = _utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < _utf16.size() && _utf16[i + 1] >= 0xDC00 &&
            _utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (_utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u); // a lone surrogate is written as U+FFFD
        }
    }
    return out;
}

size_t Utf16Length(std::string_view _utf8) {
    size_t n = 0;
    for (char32_t cp : Utf8ToUtf32(_utf8))
        n += cp >= 0x10000 ? 2 : 1;
    return n;
}

// ---- character classes

bool IsLineStartForbidden(char32_t _cp) {
    static constexpr std::u32string_view list =
        U"。、，．・：；？！‼⁇⁈⁉゛゜ヽヾゝゞ々〻ー―‐〜～…‥"
        U"）」』】〕〉》｝］〙〗〟’”｠»"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        U"ｧｨｩｪｫｯｬｭｮｰ｡､｣ﾞﾟ"
        U"％‰℃°′″〞" // units and marks that follow a number or a word
        U")]},.;:!?%";
    return IsCombiningMark(_cp) || InList(_cp, list);
}

bool IsLineEndForbidden(char32_t _cp) {
    static constexpr std::u32string_view list = U"「『（【〔〈《｛［〘〖〝‘“｟«｢([{"
                                                U"￥＄＃￡¥£€№"; // signs that lead a number
    return InList(_cp, list);
}

bool IsWideScript(char32_t _cp) {
    return (_cp >= 0x1100 && _cp <= 0x11FF) || (_cp >= 0x2E80 && _cp <= 0x9FFF) ||
           (_cp >= 0xAC00 && _cp <= 0xD7AF) || (_cp >= 0xF900 && _cp <= 0xFAFF) ||
           (_cp >= 0xFE30 && _cp <= 0xFE4F) || (_cp >= 0xFF00 && _cp <= 0xFFEF) ||
           (_cp >= 0x20000 && _cp <= 0x3FFFF);
}

// ---- breaking

namespace {
// May a line begin at _text[_i] (with _text[_i - 1] ending the line before)? The line so ended must
// have something on it besides spaces, and its last visible character must be allowed at a line end.
bool CanBreakBefore(const std::u32string& _text, size_t _lineStart, size_t _i) {
    char32_t prev = _text[_i - 1], cur = _text[_i];
    if (IsSpace(cur)) return false; // spaces stay on the line they follow
    if (IsLineStartForbidden(cur)) return false;
    size_t ink = _i; // just past the last visible character before the break
    while (ink > _lineStart && IsSpace(_text[ink - 1]))
        --ink;
    if (ink == _lineStart) return false; // only spaces before: the line would be empty
    if (IsLineEndForbidden(_text[ink - 1])) return false;
    if (IsSpace(prev)) return true;
    return BreaksLikeWide(prev) || BreaksLikeWide(cur);
}

void Emit(std::vector<TextLine>& _out, const std::u32string& _text, size_t _begin, size_t _end,
          const std::vector<float>& _advances) {
    while (_end > _begin && IsSpace(_text[_end - 1]))
        --_end;
    TextLine line;
    line.text = Utf32ToUtf8(std::u32string_view(_text).substr(_begin, _end - _begin));
    for (size_t k = _begin; k < _end; ++k)
        line.width += _advances[k];
    _out.push_back(std::move(line));
}
} // namespace

namespace {
struct LineRange {
    size_t begin, end;
};

// A wrapped paragraph should not end on a line of one or two characters ("…いらっしゃいま" / "す。"):
// the line before gives up characters, at a place the breaking rules allow, as long as what it gives
// still fits on the last line and it keeps a few itself.
constexpr size_t MinLastLine = 3;

size_t InkCount(const std::u32string& _text, size_t _begin, size_t _end) {
    size_t n = 0;
    for (size_t k = _begin; k < _end; ++k)
        if (!IsSpace(_text[k])) ++n;
    return n;
}

float InkWidth(const std::u32string& _text, size_t _begin, size_t _end, const std::vector<float>& _advances) {
    while (_end > _begin && IsSpace(_text[_end - 1]))
        --_end;
    float w = 0;
    for (size_t k = _begin; k < _end; ++k)
        w += _advances[k];
    return w;
}

void AvoidShortLastLine(std::vector<LineRange>& _lines, size_t _paragraphFirst, const std::u32string& _text,
                        float _maxWidth, const std::vector<float>& _advances) {
    if (_lines.size() < _paragraphFirst + 2) return;
    LineRange& prev = _lines[_lines.size() - 2];
    LineRange& last = _lines.back();
    size_t ink = InkCount(_text, last.begin, last.end);
    if (ink == 0 || ink >= MinLastLine) return;
    for (size_t b = last.begin; b-- > prev.begin + 1;) {
        if (InkWidth(_text, b, last.end, _advances) > _maxWidth) return;
        if (!CanBreakBefore(_text, prev.begin, b)) continue;
        if (InkCount(_text, b, last.end) < MinLastLine) continue;
        if (InkCount(_text, prev.begin, b) < MinLastLine) return;
        prev.end = b;
        last.begin = b;
        return;
    }
}
} // namespace

std::vector<TextLine> BreakLines(std::string_view _utf8, float _maxWidth, const AdvanceFunction& _advance) {
    std::u32string text = Utf8ToUtf32(_utf8);
    std::vector<float> advances(text.size(), 0.f);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != U'\n' && text[i] != U'\r') advances[i] = _advance(text[i]);

    std::vector<TextLine> lines;
    if (text.empty()) return lines;
    std::vector<LineRange> ranges;
    size_t paragraphFirst = 0;
    size_t lineStart = 0;
    float width = 0;
    size_t lastBreak = 0; // 0: none on this line yet (a break is never before the line's first character)
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == U'\n' || cp == U'\r') {
            ranges.push_back({lineStart, i});
            if (_maxWidth > 0) AvoidShortLastLine(ranges, paragraphFirst, text, _maxWidth, advances);
            paragraphFirst = ranges.size();
            if (cp == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lineStart = i + 1;
            width = 0;
            lastBreak = 0;
            continue;
        }
        if (i > lineStart && CanBreakBefore(text, lineStart, i)) lastBreak = i;
        bool overflows = _maxWidth > 0 && width + advances[i] > _maxWidth && i > lineStart && !IsSpace(cp);
        if (!overflows) {
            width += advances[i];
            continue;
        }
        // Break at the last allowed place; with none (one long word, or a run the rules bind together)
        // cut right here so the text still fits.
        size_t cut = lastBreak > lineStart ? lastBreak : i;
        ranges.push_back({lineStart, cut});
        lineStart = cut;
        while (lineStart < i && IsSpace(text[lineStart]))
            ++lineStart;
        // What the break carried over is measured again as a line of its own: it may not fit either.
        width = 0;
        lastBreak = 0;
        i = lineStart - 1;
    }
    ranges.push_back({lineStart, text.size()});
    if (_maxWidth > 0) AvoidShortLastLine(ranges, paragraphFirst, text, _maxWidth, advances);
    lines.reserve(ranges.size());
    for (auto& r : ranges)
        Emit(lines, text, r.begin, r.end, advances);
    return lines;
}

TextLayoutResult LayoutText(std::string_view _utf8, float _maxWidth, float _lineHeight, float _lineSpacing,
                            const AdvanceFunction& _advance) {
    TextLayoutResult result;
    result.lines = BreakLines(_utf8, _maxWidth, _advance);
    result.linePitch = _lineHeight * _lineSpacing;
    result.height =
        result.lines.empty() ? 0 : _lineHeight + result.linePitch * float(result.lines.size() - 1);
    for (auto& line : result.lines)
        result.width = std::max(result.width, line.width);
    return result;
}

} // namespace engine::ui
