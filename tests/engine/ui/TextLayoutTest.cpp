/*
 * Checks how text is broken into lines and measured, and how UTF-8, UTF-16 and UTF-32 convert. The
 * line tests are tables of a text, a box width and the lines expected, run through BreakLines with
 * a fixed measuring function instead of a font, so each result can be worked out by hand. Narrow
 * strings are read as UTF-8, so the literals here must be compiled as UTF-8 too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

using namespace engine::ui;

namespace {
// Latin characters 10 px wide, Japanese ones 20 px: widths in the cases below are easy to count.
float Advance(char32_t _cp) {
    // Not every character beside the kana is wide: an ellipsis counts 10, so ああ… is 50 and just
    // fits its box below.
    return IsWideScript(_cp) ? 20.f : 10.f;
}

std::vector<std::string> Lines(const std::string& _text, float _width) {
    std::vector<std::string> out;
    for (auto& line : BreakLines(_text, _width, Advance))
        out.push_back(line.text);
    return out;
}

// A text broken at a width, and the lines a reader expects.
struct LineCase {
    const char* name;
    std::string text;
    // In the units Advance returns; 0 turns wrapping off.
    float width;
    std::vector<std::string> lines;
};
} // namespace

TEST(TextLayout, BreaksLikeAReaderExpects) {
    // In あいう。えお at 60 three kana fill the line, but 。 may not start the next one, so う goes down
    // with it. In これはabcです at 80 the kana take 60 and abc needs 30 more, so the word moves whole.
    // Four 。 at 40 leave no allowed place, and the line is cut where it is full.
    const std::vector<LineCase> cases = {
        {"fits", "abc", 100, {"abc"}},
        {"no wrap without a width", "abc def ghi", 0, {"abc def ghi"}},
        {"explicit newlines, blank line kept", "ab\n\ncd", 100, {"ab", "", "cd"}},
        {"windows newline is one break", "ab\r\ncd", 100, {"ab", "cd"}},
        {"latin words stay whole", "hello world again", 100, {"hello", "world", "again"}},
        {"spaces at the break are dropped", "ab   cd", 40, {"ab", "cd"}},
        {"a word wider than the line is cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a long word after a break is cut too", "a bcdefghij", 40, {"a", "bcde", "fghi", "j"}},
        {"japanese per character", "あいうえおか", 60, {"あいう", "えおか"}},
        {"no 。 at a line start", "あいう。えお", 60, {"あい", "う。え", "お"}},
        {"no 、 or ー at a line start", "ありあー", 60, {"あり", "あー"}},
        {"no small kana at a line start", "あいきょう", 60, {"あい", "きょう"}},
        {"no closing bracket at a line start", "「あい」です", 60, {"「あ", "い」で", "す"}},
        {"no opening bracket at a line end", "あい「う」", 60, {"あい", "「う」"}},
        {"latin word next to japanese", "これはabcです", 80, {"これは", "abcです"}},
        {"rules give way when nothing else fits", "。。。。", 40, {"。。", "。。"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
}

// A wrapped paragraph does not end on one or two characters when the line before can give some up at a
// place the rules allow; it keeps a few itself, and what it gives must fit.
TEST(TextLayout, AShortLastLineTakesCharactersFromTheLineBefore) {
    // からくり人形で。 at 120 would break after six characters and leave で。 alone, so 形 moves down, giving
    // widths of 100 and 60. In あいうえおっす。 at 140 っ may not start a line, so お moves with it. ab
    // cdefgh ij at 60 stays as it is, because cdefgh ij would need 90.
    const std::vector<LineCase> cases = {
        {"two left alone",
         "土曜には栞様がいらっしゃいます。",
         140,
         {"土曜には栞様が", "いらっしゃい", "ます。"}},
        {"one and a stop", "からくり人形で。", 120, {"からくり人", "形で。"}},
        {"no small kana at the new start", "あいうえおっす。", 140, {"あいうえ", "おっす。"}},
        {"no opening bracket left at the end", "あいうえ「おか」", 140, {"あいうえ", "「おか」"}},
        {"latin gives a word", "abc def g", 70, {"abc", "def g"}},
        {"each paragraph on its own",
         "あいうえお\nかきくけこさし",
         100,
         {"あいうえお", "かきくけ", "こさし"}},
        {"an unwrapped short line stays", "あいう\nえ", 100, {"あいう", "え"}},
        {"the line before would be as short", "あいうえお", 60, {"あいう", "えお"}},
        {"the rules leave no place", "あいう。えお", 60, {"あい", "う。え", "お"}},
        {"what it gives would not fit", "ab cdefgh ij", 60, {"ab", "cdefgh", "ij"}},
        {"a cut word gives nothing", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
}

// Cases where the carried run, a leading space or a rarer character used to go wrong. Every line must
// also fit its box (a single character wider than the box excepted).
TEST(TextLayout, RarerCharactersAndCarriedRunsStayInTheirBox) {
    // A run that moves down together can itself be too wide: う」」」」 is 100 in a box of 80, so three
    // brackets stay with う and the fourth starts a line against the usual rule. A leading space is
    // kept and counted, so at 40 it leaves room for three letters.
    const std::vector<LineCase> cases = {
        {"the run carried to the next line is measured again", "はい　　　　　　」", 80, {"は", "い", "」"}},
        {"carried closing brackets", "あいう」」」」えお", 80, {"あい", "う」」」", "」えお"}},
        {"a leading space before a long word gives no empty line",
         " abcdefghij",
         40,
         {" abc", "defg", "hij"}},
        {"a leading full-width space likewise", "　あいうえお", 60, {"　あい", "うえお"}},
        {"half-width voiced mark", "あいｶﾞ", 60, {"あい", "ｶﾞ"}},
        {"half-width semi-voiced mark", "あいﾊﾟ", 60, {"あい", "ﾊﾟ"}},
        {"decomposed voiced mark", "あいか\u3099", 60, {"あい", "か\u3099"}},
        {"decomposed semi-voiced mark", "あいは\u309A", 60, {"あい", "は\u309A"}},
        {"percent", "あい５％", 60, {"あい", "５％"}},
        {"per mille", "あいう‰", 60, {"あい", "う‰"}},
        {"degrees Celsius", "あい５℃", 60, {"あい", "５℃"}},
        {"degree", "あいう°", 60, {"あい", "う°"}},
        {"closing double prime quote", "あいう〞", 60, {"あい", "う〞"}},
        {"yen sign", "あい￥１００", 60, {"あい", "￥１０", "０"}},
        {"dollar sign", "あい＄５", 60, {"あい", "＄５"}},
        {"number sign", "あい＃１", 60, {"あい", "＃１"}},
        {"opening bracket before a full-width space", "あい「　う」", 80, {"あい", "「　う」"}},
        {"double bracket before a full-width space", "あい『　う』", 80, {"あい", "『　う』"}},
        {"lenticular bracket before a full-width space", "あい【　う】", 80, {"あい", "【　う】"}},
        {"a Latin word may follow an ellipsis on the next line", "ああ…abcd", 50, {"ああ…", "abcd"}},
        {"an ellipsis still never starts a line", "あいう…", 60, {"あい", "う…"}},
    };
    for (const auto& c : cases) {
        auto lines = BreakLines(c.text, c.width, Advance);
        std::vector<std::string> texts;
        for (auto& l : lines) {
            texts.push_back(l.text);
            // Counts code points, not bytes: a single kana is three bytes and would otherwise look
            // like a line that could be split.
            if (Utf8ToUtf32(l.text).size() > 1) {
                EXPECT_LE(l.width, c.width) << c.name << ": " << l.text;
            }
        }
        EXPECT_EQ(texts, c.lines) << c.name;
    }
}

TEST(TextLayout, MetricsFollowLineSpacing) {
    // ab cd is 50 wide and breaks at 40, and あ is a paragraph of its own, which makes three lines
    // of 20.
    auto layout = LayoutText("ab cd\nあ", 40, 30, 1.5f, Advance);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 20); // "ab", trailing space not counted
    EXPECT_FLOAT_EQ(layout.lines[2].width, 20);
    EXPECT_FLOAT_EQ(layout.linePitch, 45);
    // The first line counts the font size, 30, and each further line one pitch of 30 * 1.5, so 120
    // and not 3 * 45.
    EXPECT_FLOAT_EQ(layout.height, 30 + 2 * 45);
    EXPECT_FLOAT_EQ(layout.width, 20);
    // An empty text has no line at all, unlike the blank line between two newlines, which is kept.
    EXPECT_TRUE(LayoutText("", 100, 30, 1, Advance).lines.empty());
}

TEST(Utf, LengthsCountUtf16CodeUnits) {
    struct Case {
        std::string text;
        size_t units;
    };
    // Bytes and units differ: three kana are nine bytes but three units, and the emoji is four
    // bytes but two units.
    const std::vector<Case> cases = {
        {"", 0}, {"abc", 3}, {"あいう", 3}, {"\xF0\x9F\x98\x80", 2} /* emoji: a surrogate pair */, {"é", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(Utf8ToUtf16(c.text).size(), c.units) << c.text;
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.text)), c.text) << "round trip " << c.text;
    }
}

// Each broken sequence here becomes one U+FFFD, even when it is two bytes long, and the good
// characters around it survive.
TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(Utf8ToUtf32("a\xFF"
                          "b"),
              U"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf32("a\xE3\x81"), U"a\uFFFD"); // cut off at the end
    EXPECT_EQ(Utf8ToUtf32("\xE3\x81"
                          "b"),
              U"\uFFFDb");                               // cut off before a plain byte
    EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), U"\uFFFD");       // overlong slash
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
}
