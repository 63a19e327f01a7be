// Numbers read and written by the game's own functions: nearest values, ties, ranges, refusals, and
// the same texts as the C++ library's character conversions where this library has them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Numbers.h"

namespace {

// Turns a refusal into an empty optional, so that the tables can hold expected values and refusals
// in one column.
template <class N> std::optional<N> Read(const std::string& _text) {
    N v{};
    if (!engine::ReadNumber(_text, v)) return std::nullopt;
    return v;
}

// Compares bytes, because == would take -0.0 for 0.0 and let a lost sign pass. Two refusals count
// as equal, a refusal and a value don't.
template <class T> bool SameBits(std::optional<T> _a, std::optional<T> _b) {
    if (!_a || !_b) return !_a && !_b;
    return std::memcmp(&*_a, &*_b, sizeof(T)) == 0;
}

constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kFloatDenorm = std::numeric_limits<float>::denorm_min();
const std::nullopt_t no = std::nullopt;

} // namespace

TEST(Numbers, ReadsTheNearestValueTiesToEvenAndRefusesWhatIsOutOfRangeOrNoNumber) {
    // A digit string far past what any two neighbouring doubles need, above the tie it starts with.
    std::string longAboveTie = "9007199254740993." + std::string(900, '0') + "1";
    // 9007199254740993 is 2^53 + 1, halfway between the doubles ...992 and ...994. With 900 zeros
    // behind it, it is still an exact tie and goes to the even ...992; the single 1 at the end of
    // the other string tips it to ...994, so that far digit has to count.
    std::string longTie = "9007199254740993." + std::string(900, '0');
    // Both types are listed because each text is rounded straight to its own type. Half the
    // smallest float is about 7.006e-46: 7e-46 lies below it and would become zero, which is
    // refused, while 8e-46 rounds up to the smallest float. A text whose digits are all zero is a
    // true zero and is accepted even with a huge exponent.
    const struct {
        std::string text;
        std::optional<double> asDouble;
        std::optional<float> asFloat;
    } cases[] = {
        {"0", 0.0, 0.0f},
        {"-0", -0.0, -0.0f},
        {"0.0e999999999999", 0.0, 0.0f},
        {"1.5", 1.5, 1.5f},
        {"-.5", -0.5, -0.5f},
        {"5.", 5.0, 5.0f},
        {"1920", 1920.0, 1920.0f},
        {"2.5e+2", 250.0, 250.0f},
        {"1E-3", 0.001, 0.001f},
        {"0.1", 0.1, 0.1f},
        {"3.14159265358979", 3.14159265358979, 3.14159265358979f},
        {"000123.4500", 123.45, 123.45f},
        // Halfway between two doubles: to the even one; a hair above: up.
        {"9007199254740993", 9007199254740992.0, 9007199254740992.0f},
        {"9007199254740995", 9007199254740996.0, 9007199254740996.0f},
        {longTie, 9007199254740992.0, 9007199254740992.0f},
        {longAboveTie, 9007199254740994.0, 9007199254740992.0f},
        // Halfway between two floats (1 and 1 + 2^-23), and just above it.
        {"1.000000059604644775390625", 1.000000059604644775390625, 1.0f},
        {"1.000000059604644775390626", 1.000000059604644775390626, 1.00000012f},
        {"16777217", 16777217.0, 16777216.0f},
        // The ends of the ranges.
        {"1.7976931348623157e308", kDoubleMax, no},
        {"1.7976931348623158e308", kDoubleMax, no},
        {"1.7976931348623159e308", no, no},
        {"3.4028235e38", 3.4028235e38, kFloatMax},
        {"3.4028236e38", 3.4028236e38, no},
        {"4.9e-324", kDenorm, no},
        {"2.4703282292062328e-324", kDenorm, no}, // just above half the smallest: up
        {"2.4703282292062327e-324", no, no},      // just below: zero, refused
        {"1e-320", 1e-320, no},
        {"1.4e-45", 1.4e-45, kFloatDenorm},
        {"7e-46", 7e-46, no},
        {"8e-46", 8e-46, kFloatDenorm},
        {"1e400", no, no},
        {"-1e400", no, no},
        {"1e-400", no, no},
        {"1e99999999999999999999", no, no},
        // Not numbers of these forms.
        {"inf", no, no},
        {"-inf", no, no},
        {"infinity", no, no},
        {"nan", no, no},
        {"NaN", no, no},
        {"+1", no, no},
        {" 1", no, no},
        {"1 ", no, no},
        {"", no, no},
        {"-", no, no},
        {".", no, no},
        {"-.", no, no},
        {"1e", no, no},
        {"1e+", no, no},
        {"e3", no, no},
        {"1.2.3", no, no},
        {"0x10", no, no},
        {"1_000", no, no},
        {"1,5", no, no},
        {"--5", no, no},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("[" + c.text.substr(0, 40) + "]");
        EXPECT_TRUE(SameBits(Read<double>(c.text), c.asDouble));
        EXPECT_TRUE(SameBits(Read<float>(c.text), c.asFloat));
    }
    // A refused text leaves the target as it was.
    double kept = 7;
    EXPECT_FALSE(engine::ReadNumber("nan", kept));
    EXPECT_EQ(kept, 7);
}

TEST(Numbers, ReadsWholeNumbersInTheirTypesRange) {
    // The magnitude of the lowest value is one more than that of the highest, so it can't be read
    // as a positive int64_t and then negated.
    EXPECT_EQ(Read<int64_t>("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(Read<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(Read<int64_t>("9223372036854775808"), no);
    EXPECT_EQ(Read<int64_t>("-9223372036854775809"), no);
    EXPECT_EQ(Read<int64_t>("99999999999999999999999"), no);
    EXPECT_EQ(Read<uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(Read<uint64_t>("18446744073709551616"), no);
    EXPECT_EQ(Read<int32_t>("2147483647"), 2147483647);
    EXPECT_EQ(Read<int32_t>("-2147483648"), INT32_MIN);
    EXPECT_EQ(Read<int32_t>("2147483648"), no);
    EXPECT_EQ(Read<uint16_t>("65535"), 65535);
    EXPECT_EQ(Read<uint16_t>("65536"), no);
    EXPECT_EQ(Read<uint16_t>("-1"), no);
    // An unsigned type refuses the minus sign itself, even before a zero, whereas the signed read
    // of the same text below gives 0.
    EXPECT_EQ(Read<uint16_t>("-0"), no);
    EXPECT_EQ(Read<int8_t>("-128"), -128);
    EXPECT_EQ(Read<int8_t>("128"), no);
    EXPECT_EQ(Read<int>("-0"), 0);
    EXPECT_EQ(Read<int>("007"), 7);
    for (const char* t : {"", "-", "+1", " 1", "1 ", "1.0", "1e3", "0x1", "--1"})
        EXPECT_EQ(Read<int>(t), no) << "[" << t << "]";
}

TEST(Numbers, WritesTheShortestTextThatReadsBackOrTheDigitsAskedFor) {
    // The shortest text is the shorter of the plain and the exponent form, with the plain one
    // winning a tie: 0.001 and 1e-03 both take five characters, so 0.001 stays, while 0.0001 takes
    // six against five and becomes 1e-04. A null in the fixed column skips that check.
    const struct {
        double value;
        const char *shortest, *fixed;
    } doubles[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {0.1, "0.1", "0.1"},
        {-1.5, "-1.5", "-1.5"},
        {123456.0, "123456", "123456"},
        {1e21, "1e+21", "1000000000000000000000"},
        {1e-5, "1e-05", "0.00001"},
        {0.0001, "1e-04", "0.0001"},
        {0.001, "0.001", "0.001"},
        {123456789012345680000.0, "123456789012345683968", "123456789012345683968"},
        {kDenorm, "5e-324", nullptr},
        {kDoubleMax, "1.7976931348623157e+308", nullptr},
        {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
        {INFINITY, "inf", "inf"},
        {-INFINITY, "-inf", "-inf"},
        {NAN, "nan", "nan"},
    };
    for (auto& c : doubles) {
        EXPECT_EQ(engine::NumberText(c.value), c.shortest);
        if (c.fixed) {
            EXPECT_EQ(engine::FixedText(c.value), c.fixed);
        }
    }
    // A float needs fewer digits than the same value as a double: 0.1 already reads back as this
    // float, though its exact value is slightly above 0.1.
    EXPECT_EQ(engine::NumberText(0.1f), "0.1");
    EXPECT_EQ(engine::NumberText(kFloatMax), "3.4028235e+38");
    EXPECT_EQ(engine::FixedText(0.35f), "0.35");
    EXPECT_EQ(engine::FixedText(1e-10f), "0.0000000001");
    EXPECT_EQ(engine::FixedText(1e30f), "1000000015047466219876688855040");

    // The exponent after rounding picks the form: plain from -4 up to one below the digit count.
    // So 100 to 3 digits has exponent 2 and stays plain, and 1000 has exponent 3 and becomes
    // 1e+03. 9.9999999 rounds up to 10.00000, and its trailing zeros are dropped.
    const struct {
        double value;
        int digits;
        const char* text;
    } significant[] = {
        {double(1.0f / 3.0f), 7, "0.3333333"},
        {double(0.1f), 7, "0.1"},
        {1234566.5, 7, "1234566"}, // a tie: to the even digit
        {1234567.5, 7, "1234568"},
        {12345678.0, 7, "1.234568e+07"},
        {0.0001, 7, "0.0001"},
        {0.00001, 7, "1e-05"},
        {9.9999999, 7, "10"},
        {-2.5, 1, "-2"},
        {100.0, 3, "100"},
        {1000.0, 3, "1e+03"},
        {0.0, 7, "0"},
    };
    for (auto& c : significant)
        EXPECT_EQ(engine::SignificantText(c.value, c.digits), c.text) << c.value << " to " << c.digits;
}

// Random values of every magnitude: each text reads back as its value, and both the texts and the
// values read are the C++ library's (where it has them, as here).
template <class T> void CompareWithTheLibrary(std::mt19937_64& _random, int _count) {
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    auto library = [](T _v, auto... _format) {
        // Plain notation needs the room: the largest doubles have 309 digits before the point, the
        // smallest over 320 places after it.
        char buf[512];
        auto r = std::to_chars(buf, buf + sizeof buf, _v, _format...);
        return std::string(buf, r.ptr);
    };
    // std::from_chars stops at the first character it can't use, so the end pointer is checked
    // too: a partly read text counts as refused.
    auto libraryRead = [](const std::string& _text) -> std::optional<T> {
        T v{};
        auto r = std::from_chars(_text.data(), _text.data() + _text.size(), v);
        if (r.ec != std::errc() || r.ptr != _text.data() + _text.size()) return std::nullopt;
        return v;
    };
    for (int i = 0; i < _count; ++i) {
        // Random bits rather than random numbers spread the values over the exponents; for float
        // the low 32 bits are kept. Infinities and NaNs are skipped below, so somewhat fewer than
        // _count values may be compared.
        Bits bits = Bits(_random());
        T v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        std::string shortest = engine::NumberText(v);
        ASSERT_EQ(shortest, library(v));
        ASSERT_TRUE(SameBits(Read<T>(shortest), std::optional<T>(v))) << shortest;
        ASSERT_EQ(engine::FixedText(v), library(v, std::chars_format::fixed));
        ASSERT_EQ(engine::SignificantText(double(v), 7), library(v, std::chars_format::general, 7));
        // More digits than the value has: the nearest value, as the library reads it.
        std::string digits = library(v, std::chars_format::scientific, 30);
        ASSERT_TRUE(SameBits(Read<T>(digits), libraryRead(digits))) << digits;
    }
}

TEST(Numbers, EveryValueWritesAndReadsAsTheLibrarysConversionsDo) {
    // The fixed seed gives the same values on every run. The generator goes in by reference, so
    // the float pass continues where the double pass ended.
    std::mt19937_64 random(2027);
    CompareWithTheLibrary<double>(random, 300);
    CompareWithTheLibrary<float>(random, 300);
    // Powers of two and the values just below them, where the gap below is half the gap above.
    auto check = [](auto _v) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, _v);
        ASSERT_EQ(engine::NumberText(_v), std::string(buf, r.ptr));
        ASSERT_TRUE(SameBits(Read<decltype(_v)>(engine::NumberText(_v)), std::optional(_v)));
    };
    // Starts at 2^-1074, the smallest positive double, whose lower neighbour is 0. Steps of 11
    // sample the exponents; the float loop below takes each one.
    for (int e = -1074; e <= 1023; e += 11)
        for (double v : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0)})
            check(v);
    for (int e = -149; e <= 127; ++e)
        for (float v : {std::ldexp(1.0f, e), std::nextafter(std::ldexp(1.0f, e), 0.0f)})
            check(v);
}
