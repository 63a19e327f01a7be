#include "engine/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// ---- a small unsigned big integer, enough to tell exactly which binary value a decimal is nearest to

class Big {
  public:
    explicit Big(uint64_t _v = 0) {
        for (; _v; _v >>= 32)
            limbs_.push_back(uint32_t(_v));
    }
    bool IsZero() const { return limbs_.empty(); }
    void Multiply(uint32_t _m) {
        uint64_t carry = 0;
        for (auto& l : limbs_) {
            uint64_t p = uint64_t(l) * _m + carry;
            l = uint32_t(p);
            carry = p >> 32;
        }
        if (carry) limbs_.push_back(uint32_t(carry));
        Trim();
    }
    void Add(uint32_t _a) {
        uint64_t carry = _a;
        for (size_t i = 0; carry && i < limbs_.size(); ++i) {
            uint64_t s = uint64_t(limbs_[i]) + carry;
            limbs_[i] = uint32_t(s);
            carry = s >> 32;
        }
        if (carry) limbs_.push_back(uint32_t(carry));
    }
    void MultiplyPow(uint32_t _base, int64_t _exponent) {
        // The largest power of 5 or 10 below 2^32 at a time.
        uint32_t step = _base == 5 ? 1220703125u : 1000000000u;
        int64_t stepExponent = _base == 5 ? 13 : 9;
        for (; _exponent >= stepExponent; _exponent -= stepExponent)
            Multiply(step);
        for (; _exponent > 0; --_exponent)
            Multiply(_base);
    }
    void ShiftLeft(int64_t _bits) {
        if (IsZero() || _bits <= 0) return;
        size_t whole = size_t(_bits / 32);
        int part = int(_bits % 32);
        if (part) {
            uint32_t carry = 0;
            for (auto& l : limbs_) {
                uint32_t next = l >> (32 - part);
                l = (l << part) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
    }
    int64_t BitLength() const {
        if (IsZero()) return 0;
        uint32_t top = limbs_.back();
        int bits = 0;
        for (; top; top >>= 1)
            ++bits;
        return int64_t(limbs_.size() - 1) * 32 + bits;
    }
    friend int Compare(const Big& _a, const Big& _b) {
        if (_a.limbs_.size() != _b.limbs_.size()) return _a.limbs_.size() < _b.limbs_.size() ? -1 : 1;
        for (size_t i = _a.limbs_.size(); i-- > 0;)
            if (_a.limbs_[i] != _b.limbs_[i]) return _a.limbs_[i] < _b.limbs_[i] ? -1 : 1;
        return 0;
    }
    // this -= _b, where _b <= this.
    void Subtract(const Big& _b) {
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t d = int64_t(limbs_[i]) - borrow - (i < _b.limbs_.size() ? int64_t(_b.limbs_[i]) : 0);
            borrow = d < 0;
            limbs_[i] = uint32_t(d + (borrow << 32));
        }
        Trim();
    }
    // Divides by _d and gives the remainder.
    uint32_t Divide(uint32_t _d) {
        uint64_t rest = 0;
        for (size_t i = limbs_.size(); i-- > 0;) {
            uint64_t cur = (rest << 32) | limbs_[i];
            limbs_[i] = uint32_t(cur / _d);
            rest = cur % _d;
        }
        Trim();
        return uint32_t(rest);
    }
    std::string Decimal() const {
        if (IsZero()) return "0";
        Big n = *this;
        std::string out;
        while (!n.IsZero()) {
            uint32_t chunk = n.Divide(1000000000u);
            for (int i = 0; i < 9; ++i, chunk /= 10)
                out.push_back(char('0' + chunk % 10));
        }
        while (out.size() > 1 && out.back() == '0')
            out.pop_back();
        std::reverse(out.begin(), out.end());
        return out;
    }

  private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<uint32_t> limbs_; // least significant first
};

template <class T> struct Limits {
    static constexpr int kDigits = std::numeric_limits<T>::digits;                // with the hidden bit
    static constexpr int kMinExponent = std::numeric_limits<T>::min_exponent - 1; // of 1.x * 2^e
    static constexpr int kMaxExponent = std::numeric_limits<T>::max_exponent - 1;
    // Below 10^kTooSmall a decimal is less than half the smallest subnormal; from 10^kTooLarge on it
    // is beyond the largest finite value.
    static constexpr int kTooSmall = sizeof(T) == 8 ? -324 : -46;
    static constexpr int kTooLarge = std::numeric_limits<T>::max_exponent10 + 1;
    // Powers of ten held exactly, and whole numbers held exactly.
    static constexpr int kExactPower = sizeof(T) == 8 ? 22 : 10;
    static constexpr uint64_t kExactWhole = uint64_t(1) << kDigits;
    static constexpr int kShortestDigits = sizeof(T) == 8 ? 17 : 9;
};

// ---- reading

// The significant digits of a decimal (no leading zeros) and its exponent: value = digits * 10^exponent.
struct Decimal {
    std::string digits;
    int64_t exponent = 0;
};

// Enough digits to tell any two neighbouring values apart, halfway points included; the rest only
// say whether anything but zeros follows.
constexpr size_t kKeptDigits = 800;

bool Digit(char _c) {
    return _c >= '0' && _c <= '9';
}

// Splits "-12.5e3" into its sign and decimal; false for anything else.
bool SplitDecimal(std::string_view _s, bool& _negative, Decimal& _out) {
    size_t i = 0;
    _negative = i < _s.size() && _s[i] == '-';
    if (_negative) ++i;
    bool anyDigit = false, dropped = false;
    int64_t pointShift = 0; // digits kept after the point, less digits dropped before it
    auto take = [&](char _c, bool _fraction) {
        anyDigit = true;
        if (_out.digits.empty() && _c == '0') {
            if (_fraction) ++pointShift;
            return;
        }
        if (_out.digits.size() < kKeptDigits) {
            _out.digits.push_back(_c);
            if (_fraction) ++pointShift;
        } else {
            dropped |= _c != '0';
            if (!_fraction) --pointShift;
        }
    };
    for (; i < _s.size() && Digit(_s[i]); ++i)
        take(_s[i], false);
    if (i < _s.size() && _s[i] == '.') {
        for (++i; i < _s.size() && Digit(_s[i]); ++i)
            take(_s[i], true);
    }
    if (!anyDigit) return false;
    int64_t exponent = 0;
    if (i < _s.size() && (_s[i] == 'e' || _s[i] == 'E')) {
        ++i;
        bool negativeExponent = i < _s.size() && _s[i] == '-';
        if (i < _s.size() && (_s[i] == '-' || _s[i] == '+')) ++i;
        if (i == _s.size() || !Digit(_s[i])) return false;
        for (; i < _s.size() && Digit(_s[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (_s[i] - '0'), int64_t(1) << 40);
        if (negativeExponent) exponent = -exponent;
    }
    if (i != _s.size()) return false;
    // A digit beyond the kept ones that is not zero: the value lies above the kept digits' value,
    // never on a halfway point.
    if (dropped) {
        _out.digits.push_back('1');
        ++pointShift;
    }
    _out.exponent = exponent - pointShift;
    return true;
}

// The nearest T to digits * 10^exponent, exactly: numerator over denominator, normalised into [1, 2)
// and then taken bit by bit.
template <class T> bool NearestSlow(const Decimal& _d, T& _out) {
    using L = Limits<T>;
    Big num, den(1);
    for (char c : _d.digits) {
        num.Multiply(10);
        num.Add(uint32_t(c - '0'));
    }
    if (_d.exponent >= 0)
        num.MultiplyPow(10, _d.exponent);
    else
        den.MultiplyPow(10, -_d.exponent);
    // value = num / den * 2^-shift, with den <= num / 2^shift... made so by shifting one of them.
    int64_t shift = den.BitLength() - num.BitLength();
    if (shift > 0)
        num.ShiftLeft(shift);
    else
        den.ShiftLeft(-shift);
    if (Compare(num, den) < 0) {
        num.ShiftLeft(1);
        ++shift;
    }
    int64_t exponent = -shift; // value = 1.xxx * 2^exponent
    if (exponent > L::kMaxExponent) return false;
    // Below the normal range the value has fewer bits of its own.
    int64_t bits = L::kDigits;
    if (exponent < L::kMinExponent) bits -= L::kMinExponent - exponent;
    if (bits < 0) return false; // under half the smallest subnormal
    uint64_t mantissa = 0;
    bool half = false;
    for (int64_t i = 0; i <= bits; ++i) {
        bool bit = Compare(num, den) >= 0;
        if (bit) num.Subtract(den);
        if (i < bits)
            mantissa = mantissa << 1 | uint64_t(bit);
        else
            half = bit;
        num.ShiftLeft(1);
    }
    bool above = !num.IsZero();
    if (half && (above || (mantissa & 1))) ++mantissa;
    T value = std::ldexp(T(mantissa), int(exponent - bits + 1));
    if (value == 0 || std::isinf(value)) return false;
    _out = value;
    return true;
}

uint64_t Whole(const std::string& _digits) {
    uint64_t v = 0;
    for (char c : _digits)
        v = v * 10 + uint64_t(c - '0');
    return v;
}

template <class T> bool ReadRealAs(std::string_view _text, T& _out) {
    using L = Limits<T>;
    bool negative = false;
    Decimal d;
    if (!SplitDecimal(_text, negative, d)) return false;
    T value = 0;
    int64_t size = int64_t(d.digits.size());
    if (d.digits.empty()) {
        value = 0;
    } else if (size + d.exponent > L::kTooLarge || size + d.exponent <= L::kTooSmall) {
        return false;
    } else if (uint64_t small = size <= 19 ? Whole(d.digits) : ~uint64_t(0);
               small <= L::kExactWhole && d.exponent >= -L::kExactPower && d.exponent <= L::kExactPower) {
        // Both exact, so one multiplication or division rounds once, as it must.
        T whole = T(small);
        T power = 1;
        for (int64_t i = 0; i < std::abs(d.exponent); ++i)
            power *= 10;
        value = d.exponent < 0 ? whole / power : whole * power;
    } else if (!NearestSlow(d, value)) {
        return false;
    }
    _out = negative ? -value : value;
    return true;
}

// ---- writing

// The exact decimal digits of a finite value's magnitude: value = 0.digits * 10^point.
template <class T> Decimal ExactDigits(T _value) {
    int binary = 0;
    T fraction = std::frexp(std::fabs(_value), &binary);
    uint64_t mantissa = uint64_t(std::ldexp(fraction, Limits<T>::kDigits));
    int64_t exponent = int64_t(binary) - Limits<T>::kDigits; // value = mantissa * 2^exponent
    Decimal out;
    if (mantissa == 0) return {"0", 1};
    Big n(mantissa);
    int64_t decimals = 0;
    if (exponent >= 0) {
        n.ShiftLeft(exponent);
    } else {
        // mantissa / 2^k = mantissa * 5^k / 10^k
        n.MultiplyPow(5, -exponent);
        decimals = -exponent;
    }
    out.digits = n.Decimal();
    out.exponent = int64_t(out.digits.size()) - decimals;
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    return out;
}

// Rounds 0.digits * 10^point to _count significant digits, ties to even (the digits are exact).
Decimal RoundTo(const Decimal& _exact, size_t _count) {
    Decimal out = _exact;
    if (out.digits.size() <= _count) return out;
    char next = out.digits[_count];
    bool rest = out.digits.find_first_not_of('0', _count + 1) != std::string::npos;
    out.digits.resize(_count);
    bool up = next > '5' || (next == '5' && (rest || (out.digits.back() - '0') % 2 == 1));
    if (up) {
        size_t i = _count;
        while (i > 0 && out.digits[i - 1] == '9')
            out.digits[--i] = '0';
        if (i == 0) {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exponent;
        } else {
            ++out.digits[i - 1];
        }
    }
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    return out;
}

// One unit more or less in the last of _count digits (none when that leaves the digit count).
bool Step(Decimal& _d, size_t _count, int _by) {
    _d.digits.resize(_count, '0');
    size_t i = _count;
    if (_by > 0) {
        while (i > 0 && _d.digits[i - 1] == '9')
            _d.digits[--i] = '0';
        if (i == 0) return false;
        ++_d.digits[i - 1];
    } else {
        while (i > 0 && _d.digits[i - 1] == '0')
            _d.digits[--i] = '9';
        if (i == 0 || (i == 1 && _d.digits[0] == '1' && _count > 1)) return false;
        --_d.digits[i - 1];
    }
    while (_d.digits.size() > 1 && _d.digits.back() == '0')
        _d.digits.pop_back();
    return true;
}

template <class T> bool ReadsBackAs(const Decimal& _d, T _value) {
    // Most candidates are far off: told apart in floating point, with a margin far beyond its error.
    int64_t power = _d.exponent - int64_t(_d.digits.size());
    if (power > -280 && power < 280 && _value >= std::numeric_limits<T>::min()) {
        double near = double(Whole(_d.digits)) * std::pow(10.0, double(power));
        if (std::fabs(near / double(_value) - 1) > (sizeof(T) == 8 ? 1e-12 : 1e-6)) return false;
    }
    std::string text = "0." + _d.digits + "e" + std::to_string(_d.exponent);
    T back = 0;
    return ReadRealAs(text, back) && back == _value;
}

// The fewest digits that read back as the value, the nearest of them to it.
template <class T> Decimal ShortestDigits(T _value, const Decimal& _exact) {
    const Decimal& exact = _exact;
    T magnitude = std::fabs(_value);
    if (magnitude == 0) return exact;
    for (size_t count = 1; count < size_t(Limits<T>::kShortestDigits); ++count) {
        Decimal nearest = RoundTo(exact, count);
        if (ReadsBackAs(nearest, magnitude)) return nearest;
        // Where the gap below the value is half the one above (at a power of two), the nearest may
        // miss while its neighbour, a little farther, still reads back.
        for (int by : {-1, 1}) {
            Decimal other = nearest;
            if (Step(other, count, by) && ReadsBackAs(other, magnitude)) return other;
        }
    }
    return RoundTo(exact, size_t(Limits<T>::kShortestDigits));
}

bool Special(double _value, std::string& _out) {
    if (std::isnan(_value)) {
        _out = std::signbit(_value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(_value)) {
        _out = _value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

std::string Sign(double _value) {
    return std::signbit(_value) ? "-" : "";
}

// 0.digits * 10^point without an exponent; _whole, when given, are the exact digits of a whole number
// whose written digits end before the point.
std::string Fixed(const Decimal& _d, const Decimal* _whole = nullptr) {
    int64_t point = _d.exponent;
    int64_t size = int64_t(_d.digits.size());
    if (point <= 0) return "0." + std::string(size_t(-point), '0') + _d.digits;
    if (point >= size) {
        if (_whole)
            return _whole->digits + std::string(size_t(_whole->exponent) - _whole->digits.size(), '0');
        return _d.digits + std::string(size_t(point - size), '0');
    }
    return _d.digits.substr(0, size_t(point)) + "." + _d.digits.substr(size_t(point));
}

std::string Scientific(const Decimal& _d) {
    std::string out(1, _d.digits[0]);
    if (_d.digits.size() > 1) out += "." + _d.digits.substr(1);
    int64_t exponent = _d.exponent - 1;
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 2) e.insert(e.begin(), '0');
    return out + (exponent < 0 ? "e-" : "e+") + e;
}

template <class T> std::string Shortest(T _value) {
    std::string out;
    if (Special(double(_value), out)) return out;
    if (_value == 0) return Sign(double(_value)) + "0";
    Decimal exact = ExactDigits(_value);
    Decimal d = ShortestDigits(_value, exact);
    // Fixed when it is no longer (the same length either way), its whole part as exact digits.
    int64_t point = d.exponent, size = int64_t(d.digits.size());
    int64_t fixedLength = point <= 0 ? 2 - point + size : std::max(point, size) + (point < size);
    std::string scientific = Scientific(d);
    if (fixedLength <= int64_t(scientific.size())) return Sign(double(_value)) + Fixed(d, &exact);
    return Sign(double(_value)) + scientific;
}

template <class T> std::string ShortestFixed(T _value) {
    std::string out;
    if (Special(double(_value), out)) return out;
    if (_value == 0) return Sign(double(_value)) + "0";
    Decimal exact = ExactDigits(_value);
    return Sign(double(_value)) + Fixed(ShortestDigits(_value, exact), &exact);
}

} // namespace

namespace numbers_detail {

bool ReadUnsigned(std::string_view _digits, uint64_t _max, uint64_t& _out) {
    if (_digits.empty()) return false;
    uint64_t v = 0;
    for (char c : _digits) {
        if (!Digit(c)) return false;
        uint64_t d = uint64_t(c - '0');
        if (v > (_max - d) / 10) return false;
        v = v * 10 + d;
    }
    _out = v;
    return true;
}

bool ReadReal(std::string_view _text, double& _out) {
    return ReadRealAs(_text, _out);
}
bool ReadReal(std::string_view _text, float& _out) {
    return ReadRealAs(_text, _out);
}

} // namespace numbers_detail

std::string NumberText(double _value) {
    return Shortest(_value);
}
std::string NumberText(float _value) {
    return Shortest(_value);
}
std::string FixedText(double _value) {
    return ShortestFixed(_value);
}
std::string FixedText(float _value) {
    return ShortestFixed(_value);
}

std::string SignificantText(double _value, int _digits) {
    std::string out;
    if (Special(_value, out)) return out;
    _digits = std::clamp(_digits, 1, 40);
    if (_value == 0) return Sign(_value) + "0";
    Decimal d = RoundTo(ExactDigits(_value), size_t(_digits));
    int64_t exponent = d.exponent - 1;
    if (exponent < -4 || exponent >= _digits) return Sign(_value) + Scientific(d);
    return Sign(_value) + Fixed(d);
}

} // namespace engine
