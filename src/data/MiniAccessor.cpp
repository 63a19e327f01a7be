/*
 * Converts single JSON values to integers, reals, booleans and text, and finds or makes places in
 * a tree by key path. A conversion that fails gives none and logs nothing; the templates in the
 * header choose between a default and a failed record, and call the log functions here. Text goes
 * through Trim and DropPlus before it is read as a number, so blanks around it and one leading
 * plus are accepted.
 */
#include "data/MiniAccessor.h"

#include <cctype>
#include <cmath>
#include <cxxabi.h>
#include <memory>

#include "engine/core/Numbers.h"

namespace game::mini {
namespace {

std::string_view Trim(std::string_view _s) {
    // isspace is undefined for negative values, which a plain char can hold for bytes past 127,
    // hence the cast.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!_s.empty() && blank(_s.front()))
        _s.remove_prefix(1);
    while (!_s.empty() && blank(_s.back()))
        _s.remove_suffix(1);
    return _s;
}

// Numbers are read with a leading '-' but not '+'.
std::string_view DropPlus(std::string_view _s) {
    // "+5" becomes "5", but "+-5" and "++5" keep their plus, so dropping it can't turn a double
    // sign into a readable number. A lone "+" stays too.
    if (_s.size() > 1 && _s.front() == '+' && _s[1] != '-' && _s[1] != '+') _s.remove_prefix(1);
    return _s;
}

std::optional<int64_t> ParseInteger(std::string_view _text) {
    std::string_view s = DropPlus(Trim(_text));
    int64_t v = 0;
    if (!engine::ReadNumber(s, v)) return std::nullopt;
    return v;
}

std::optional<double> ParseReal(std::string_view _text) {
    std::string_view s = DropPlus(Trim(_text));
    double v = 0;
    if (!engine::ReadNumber(s, v)) return std::nullopt;
    return v;
}

// Ties go to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the floating-point environment says.
double RoundHalfEven(double _x) {
    // For -2.5, down is -3 and diff is 0.5; -3 is odd, so the result is -2. NaN and the infinities
    // fall through to the last line and come out unchanged, for the caller to refuse.
    double down = std::floor(_x);
    double diff = _x - down;
    if (diff < 0.5) return down;
    if (diff > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

bool EqualsIgnoreCase(std::string_view _a, std::string_view _b) {
    if (_a.size() != _b.size()) return false;
    for (size_t i = 0; i < _a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(_a[i])) !=
            std::tolower(static_cast<unsigned char>(_b[i])))
            return false;
    }
    return true;
}

} // namespace

// The unsigned branch checks the upper bound only, so _min must not be above 0 nor _max below 0;
// the numeric limits passed by Convert satisfy this. Null, lists and maps match no branch and give
// none.
std::optional<int64_t> ToInteger(const JsonTree& _obj, int64_t _min, int64_t _max) {
    // Tested first because is_number_integer is also true for unsigned values, and reading one
    // past int64's range as signed would wrap.
    if (_obj.is_number_unsigned()) {
        uint64_t u = _obj.get<uint64_t>();
        if (u > uint64_t(_max)) return std::nullopt;
        return int64_t(u);
    }
    std::optional<int64_t> v;
    if (_obj.is_number_integer()) {
        v = _obj.get<int64_t>();
    } else if (_obj.is_number_float()) {
        // Rounding comes before the range checks: for int16, 32767.4 becomes 32767 and is taken,
        // while 32767.5 becomes 32768 and is refused at the end.
        double r = RoundHalfEven(_obj.get<double>());
        // 2^63 is the first double past int64's range; NaN fails both comparisons.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
        v = int64_t(r);
    } else if (_obj.is_boolean()) {
        v = _obj.get<bool>() ? 1 : 0;
    } else if (_obj.is_string()) {
        v = ParseInteger(_obj.get_ref<const std::string&>());
    }
    if (!v || *v < _min || *v > _max) return std::nullopt;
    return v;
}

// Integers beyond 2^53 in size may be rounded to a neighbouring double.
std::optional<double> ToReal(const JsonTree& _obj) {
    if (_obj.is_number_unsigned()) return double(_obj.get<uint64_t>());
    if (_obj.is_number_integer()) return double(_obj.get<int64_t>());
    if (_obj.is_number_float()) return _obj.get<double>();
    if (_obj.is_boolean()) return _obj.get<bool>() ? 1.0 : 0.0;
    if (_obj.is_string()) return ParseReal(_obj.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> ToBool(const JsonTree& _obj) {
    if (_obj.is_boolean()) return _obj.get<bool>();
    if (_obj.is_number_unsigned()) return _obj.get<uint64_t>() != 0;
    if (_obj.is_number_integer()) return _obj.get<int64_t>() != 0;
    if (_obj.is_number_float()) return _obj.get<double>() != 0;
    if (_obj.is_string()) {
        // Only the two words count in text, in any letter case: " TRUE " is true, while "1" and an
        // empty text give none.
        std::string_view s = Trim(_obj.get_ref<const std::string&>());
        if (EqualsIgnoreCase(s, "true")) return true;
        if (EqualsIgnoreCase(s, "false")) return false;
    }
    return std::nullopt;
}

std::optional<std::string> ToText(const JsonTree& _obj) {
    if (_obj.is_string()) return _obj.get<std::string>();
    if (_obj.is_null()) return std::string(); // none stays none
    if (_obj.is_number_unsigned()) return std::to_string(_obj.get<uint64_t>());
    if (_obj.is_number_integer()) return std::to_string(_obj.get<int64_t>());
    if (_obj.is_number_float()) return engine::NumberText(_obj.get<double>());
    // ToBool reads these words back, since it ignores case.
    if (_obj.is_boolean()) return std::string(_obj.get<bool>() ? "True" : "False");
    return std::nullopt;
}

std::string TypeNameOf(const char* _mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free. If it
    // fails, the mangled name is used instead.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(_mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(_mangled);
}

void LogCastError(const JsonTree& _obj, const std::string& _typeName) {
    Debug::LogError("DataCast Error obj[" + Json::Describe(_obj) + "] type[" + _typeName + "]");
}

// A plain log line, not an error: the record reader leaves the field at its default and goes on.
void LogMissingKey(const char* _name) {
    Debug::Log(std::string("not exist key[") + _name + "]");
}

void LogUnsupportedField(const char* _name, const std::string& _typeName) {
    Debug::LogWarning(std::string("not found field[") + _name + "] type[" + _typeName + "]");
}

void LogRecordError(const char* _name, const JsonTree& _obj, const std::string& _typeName) {
    Debug::LogError(std::string("DictionaryToClass Error field[") + _name + "] obj[" + Json::Describe(_obj) +
                    "] type[" + _typeName + "]");
}

// The pointer leads into _dic and owns nothing, so it must not be used after the map changes. A
// member holding null is still found.
const JsonTree* Find(const JsonTree& _dic, std::string_view _key) {
    if (!_dic.is_object()) return nullptr;
    auto it = _dic.find(_key);
    return it == _dic.end() ? nullptr : &*it;
}

const JsonTree* Walk(const JsonTree& _dic, const std::vector<std::string>& _keys) {
    const JsonTree* node = &_dic;
    for (const auto& key : _keys) {
        node = Find(*node, key);
        if (!node) return nullptr;
    }
    // An empty path names no member, so it gives none rather than the whole map.
    return _keys.empty() ? nullptr : node;
}

JsonTree* WalkToParent(JsonTree& _dic, const std::vector<std::string>& _keys) {
    if (!_dic.is_object() || _keys.empty()) return nullptr;
    JsonTree* node = &_dic;
    // Stops one short of the last key, which the caller writes. For a path a, b, c in {"a":{}}, it
    // steps into a, makes b and returns b's map.
    for (size_t i = 0; i + 1 < _keys.size(); ++i) {
        auto it = node->find(_keys[i]);
        if (it == node->end()) {
            node = &((*node)[_keys[i]] = JsonTree::object());
        } else if (it->is_object()) {
            node = &*it;
        } else {
            // The tree is unchanged at this point: once one map has been made, every later step is
            // missing as well and is made too, so a refusal can only come before the first
            // addition.
            return nullptr;
        }
    }
    return node;
}

} // namespace game::mini
