#pragma once
// Numbers read from text and written as text, the same in every build and every locale: the forms of
// the C++ library's character conversions (which a standard library may lack for floating point),
// without infinities or NaN.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace numbers_detail {
bool ReadUnsigned(std::string_view _digits, uint64_t _max, uint64_t& _out);
bool ReadReal(std::string_view _text, double& _out);
bool ReadReal(std::string_view _text, float& _out);
} // namespace numbers_detail

// True when the whole text is one decimal number that N holds: an optional '-' (signed types only) and
// digits for an integer; for floating point also a point, an exponent ("1.5e-3") and the nearest value
// of N, ties to even. No spaces, no '+', no hex, no "inf" or "nan"; a number beyond N's range, or one
// so small that it would read as zero, is false. _out is left as it was when false.
template <class N> bool ReadNumber(std::string_view _text, N& _out) {
    static_assert(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>);
    if constexpr (std::is_floating_point_v<N>) {
        return numbers_detail::ReadReal(_text, _out);
    } else {
        bool negative = !_text.empty() && _text.front() == '-';
        if (negative && !std::is_signed_v<N>) return false;
        if (negative) _text.remove_prefix(1);
        using U = std::make_unsigned_t<N>;
        uint64_t limit = negative ? uint64_t(U(std::numeric_limits<N>::max())) + 1
                                  : uint64_t(std::numeric_limits<N>::max());
        uint64_t magnitude = 0;
        if (!numbers_detail::ReadUnsigned(_text, limit, magnitude)) return false;
        _out = negative ? N(U(0) - U(magnitude)) : N(magnitude);
        return true;
    }
}

// The shortest text that reads back as the value, fixed or with an exponent, whichever is shorter
// ("0.1", "1e+21", "1e-05", "-0"); "inf", "-inf" and "nan" for those.
std::string NumberText(double _value);
std::string NumberText(float _value);
// The shortest text without an exponent that reads back as the value ("0.35", "0.0000000001"); a
// whole number too large for its digits is written with every digit of its exact value.
std::string FixedText(double _value);
std::string FixedText(float _value);
// The value rounded to _digits significant digits (1 to 40), ties to even, without trailing zeros,
// with an exponent only when it is below -4 or not below _digits ("0.3333333", "1.5e+07").
std::string SignificantText(double _value, int _digits);

} // namespace engine
