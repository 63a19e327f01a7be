// Numbers of content files read without yaml-cpp's streams must read as yaml-cpp reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/YamlNumber.h"

namespace {

// yaml-cpp's reading of a scalar, or none when it refuses it.
template <class N> std::optional<N> YamlCpp(const std::string& _text) {
    try {
        // The conversion throws for text it cannot read as N. Turning that into an empty result
        // makes a refusal comparable like a value.
        return YAML::Node(_text).as<N>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Takes the same steps through the engine's reader, so the two results differ only if the readers
// do.
template <class N> std::optional<N> Ours(const std::string& _text) {
    try {
        return engine::YamlAs<N>(YAML::Node(_text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Plain equality is wrong here in two ways: a NaN is unequal to itself, and -0 equals 0. Two NaNs
// therefore count as the same, and the sign bits must agree, so reading "-0" as 0.0 fails. Two
// refusals also match, but a refusal never matches a value.
bool Same(std::optional<double> _a, std::optional<double> _b) {
    if (!_a || !_b) return !_a && !_b;
    if (std::isnan(*_a) || std::isnan(*_b)) return std::isnan(*_a) && std::isnan(*_b);
    return *_a == *_b && std::signbit(*_a) == std::signbit(*_b);
}

// Plain forms, and every form the quick path must leave to yaml-cpp (octal, hex, signs, specials,
// spaces, separators, overflow, half-numbers).
const char* const Texts[] = {"0",
                             "7",
                             "-7",
                             "-0",
                             "42",
                             "1920",
                             "010",
                             "0x1F",
                             "+5",
                             "5 ",
                             " 5",
                             "1_000",
                             "1.5",
                             "-1.5",
                             ".5",
                             "-.5",
                             "5.",
                             "1e3",
                             "1E-3",
                             "2.5e+2",
                             "1e",
                             "e3",
                             ".",
                             "-",
                             "--5",
                             "1.2.3",
                             ".inf",
                             "-.inf",
                             ".nan",
                             "inf",
                             "nan",
                             "1e400",
                             "-1e400",
                             "9223372036854775807",
                             "9223372036854775808",
                             "-9223372036854775808",
                             "0.1",
                             "3.14159265358979",
                             "",
                             "abc",
                             "1,5",
                             "0.0",
                             "00",
                             "-00",
                             "0e0",
                             "1e-400"};

} // namespace

// The expected values come from yaml-cpp at run time and are not written down, so a text can be
// added to the list without working out its reading for each type.
TEST(YamlNumber, ReadsEveryTextAsYamlCppDoes) {
    for (const char* t : Texts) {
        EXPECT_EQ(Ours<int64_t>(t), YamlCpp<int64_t>(t)) << "as an integer: [" << t << "]";
        // The narrower type needs its own check: 9223372036854775807 fits an int64_t but is out of
        // range for an int.
        EXPECT_EQ(Ours<int>(t), YamlCpp<int>(t)) << "as an int: [" << t << "]";
        EXPECT_TRUE(Same(Ours<double>(t), YamlCpp<double>(t))) << "as a number: [" << t << "]";
        // Both floats are widened to double for Same(). Widening is exact, so any difference
        // between them is kept.
        std::optional<float> f = Ours<float>(t), g = YamlCpp<float>(t);
        EXPECT_TRUE(
            Same(f ? std::optional<double>(*f) : std::nullopt, g ? std::optional<double>(*g) : std::nullopt))
            << "as a float: [" << t << "]";
    }
}

// PlainNumber reports whether it took the text itself. Only that answer is checked here, since a
// reader that always fell back to yaml-cpp would pass the comparison above.
TEST(YamlNumber, TakesTheQuickPathForThePlainFormsContentUses) {
    int64_t i = 0;
    double d = 0;
    // The last text is the smallest int64_t. Its digits without the sign do not fit the type, so
    // reading them first and negating afterwards would overflow.
    for (const char* t : {"0", "-7", "1920", "-9223372036854775808"})
        EXPECT_TRUE(engine::PlainNumber(std::string(t), i)) << t;
    for (const char* t : {"0", "-7", "1.5", "-.5", "0.25", "1e3", "1920"})
        EXPECT_TRUE(engine::PlainNumber(std::string(t), d)) << t;
    // "010" stands only in this list: as an integer its leading zero means octal, so a plain
    // decimal reading would give 10 instead of 8.
    for (const char* t : {"010", "0x1F", "+5", ".inf", "1_000", "5 "})
        EXPECT_FALSE(engine::PlainNumber(std::string(t), i)) << t;
    // "inf" is refused although C++ number parsing commonly accepts it, because YAML spells
    // infinity ".inf".
    for (const char* t : {"0x1F", "+5", ".inf", "inf", "1_000", "5 "})
        EXPECT_FALSE(engine::PlainNumber(std::string(t), d)) << t;
}
