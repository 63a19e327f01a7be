#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/Json.h"
#include "frame/Debug.h"

namespace game {

// Three 32-bit integers, saved as the list [x, y, z].
struct Vector3Int {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const Vector3Int&) const = default;
};

namespace mini {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool isInteger =
    std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>;
template <class T> inline constexpr bool isReal = std::is_same_v<T, float> || std::is_same_v<T, double>;
template <class T>
inline constexpr bool isScalar =
    isInteger<T> || isReal<T> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

template <class T> constexpr bool IsScalarArray() {
    if constexpr (IsVector<T>::value)
        return isScalar<typename T::value_type>;
    else
        return false;
}

// The conversions behind DataCast, without the log line.
std::optional<int64_t> ToInteger(const JsonTree& _obj, int64_t _min, int64_t _max);
std::optional<double> ToReal(const JsonTree& _obj);
std::optional<bool> ToBool(const JsonTree& _obj);
std::optional<std::string> ToText(const JsonTree& _obj);

template <class T> std::optional<T> Convert(const JsonTree& _obj) {
    if constexpr (std::is_same_v<T, JsonTree>) {
        return _obj;
    } else if constexpr (isInteger<T>) {
        auto v =
            ToInteger(_obj, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max()));
        if (!v) return std::nullopt;
        return T(*v);
    } else if constexpr (isReal<T>) {
        auto v = ToReal(_obj);
        if (!v) return std::nullopt;
        return T(*v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ToBool(_obj);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ToText(_obj);
    } else {
        static_assert(sizeof(T) == 0, "DataCast has no conversion to this type");
    }
}

std::string TypeNameOf(const char* _mangled);
template <class T> std::string TypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "int16";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int32";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "int64";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "uint16";
    else if constexpr (std::is_same_v<T, uint32_t>)
        return "uint32";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, JsonTree>)
        return "object";
    else
        return TypeNameOf(typeid(T).name());
}

void LogCastError(const JsonTree& _obj, const std::string& _typeName);
void LogMissingKey(const char* _name);
void LogUnsupportedField(const char* _name, const std::string& _typeName);
void LogRecordError(const char* _name, const JsonTree& _obj, const std::string& _typeName);

// The value at the end of a path of map keys, or none when the path breaks off.
const JsonTree* Walk(const JsonTree& _dic, const std::vector<std::string>& _keys);
const JsonTree* Find(const JsonTree& _dic, std::string_view _key);
// The map under which the last key of the path goes, made as needed; none when a step is not a map.
JsonTree* WalkToParent(JsonTree& _dic, const std::vector<std::string>& _keys);

} // namespace mini

// Typed reads and writes over decoded JSON trees, and record <-> map conversion. Class-level only.
//
// A "map" argument that is not a JSON object counts as no map. Records describe their fields once, in
// declaration order, with a member template that also serves the engine's content reader:
//     template <class V> void Fields(V& _v) { _v("bgm", bgm); _v("se", se); }
// Supported field kinds: 16/32/64-bit signed and 16/32-bit unsigned integers, float, double, bool,
// std::string, std::vector of those, and Vector3Int. Other kinds are passed over (with a warning on
// reading). A value that converts to no field kind makes DictionaryToClass give none, with an error line.
class MiniAccessor {
  public:
    using Path = std::vector<std::string>;

    template <class T> static T Zero() { return T{}; }

    static bool IsExist(const JsonTree& _dic, std::string_view _key) {
        return mini::Find(_dic, _key) != nullptr;
    }
    static bool IsExist(const JsonTree& _dic, const Path& _keys) {
        return mini::Walk(_dic, _keys) != nullptr;
    }

    // A present key whose value does not convert gives the zero of T (and an error line), not _default.
    template <class T> static T GetValue(const JsonTree& _dic, std::string_view _key, T _default = T{}) {
        const JsonTree* v = mini::Find(_dic, _key);
        return v ? DataCast<T>(*v) : _default;
    }
    template <class T> static T GetValue(const JsonTree& _dic, const Path& _keys, T _default = T{}) {
        const JsonTree* v = mini::Walk(_dic, _keys);
        return v ? DataCast<T>(*v) : _default;
    }

    template <class T>
    static std::optional<std::vector<T>> GetValueArray(const JsonTree& _dic, std::string_view _key) {
        const JsonTree* v = mini::Find(_dic, _key);
        if (!v) return std::nullopt;
        return DataToArray<T>(*v);
    }
    template <class T>
    static std::optional<std::vector<T>> GetValueArray(const JsonTree& _dic, const Path& _keys) {
        const JsonTree* v = mini::Walk(_dic, _keys);
        if (!v) return std::nullopt;
        return DataToArray<T>(*v);
    }

    // An empty key converts the given map itself.
    template <class T> static std::optional<T> GetClass(const JsonTree& _dic, std::string_view _key = {}) {
        if (!_dic.is_object()) return std::nullopt;
        if (_key.empty()) return DictionaryToClass<T>(_dic);
        const JsonTree* v = mini::Find(_dic, _key);
        if (!v) return std::nullopt;
        return DictionaryToClass<T>(*v);
    }
    template <class T> static std::optional<T> GetClass(const JsonTree& _dic, const Path& _keys) {
        const JsonTree* v = mini::Walk(_dic, _keys);
        if (!v) return std::nullopt;
        return DictionaryToClass<T>(*v);
    }

    template <class T>
    static std::optional<std::vector<T>> GetClassArray(const JsonTree& _dic, std::string_view _key) {
        const JsonTree* v = mini::Find(_dic, _key);
        if (!v) return std::nullopt;
        return DataToClassArray<T>(*v);
    }
    template <class T>
    static std::optional<std::vector<T>> GetClassArray(const JsonTree& _dic, const Path& _keys) {
        const JsonTree* v = mini::Walk(_dic, _keys);
        if (!v) return std::nullopt;
        return DataToClassArray<T>(*v);
    }

    template <class T> static void SetValue(JsonTree& _dic, std::string_view _key, const T& _val) {
        if (_dic.is_object()) _dic[std::string(_key)] = JsonTree(_val);
    }
    // Missing maps along the path are made; a step that holds something other than a map stops it.
    template <class T> static void SetValue(JsonTree& _dic, const Path& _keys, const T& _val) {
        if (JsonTree* parent = mini::WalkToParent(_dic, _keys)) (*parent)[_keys.back()] = JsonTree(_val);
    }

    // An empty key stores nothing.
    template <class T> static void SetClass(JsonTree& _dic, std::string_view _key, const T& _class) {
        if (!_key.empty()) SetValue(_dic, _key, ClassToDictionary(_class));
    }
    template <class T> static void SetClass(JsonTree& _dic, const Path& _keys, const T& _class) {
        SetValue(_dic, _keys, ClassToDictionary(_class));
    }
    template <class T>
    static void SetClassArray(JsonTree& _dic, std::string_view _key, const std::vector<T>& _classes) {
        SetValue(_dic, _key, ClassArrayToData(_classes));
    }
    template <class T>
    static void SetClassArray(JsonTree& _dic, const Path& _keys, const std::vector<T>& _classes) {
        SetValue(_dic, _keys, ClassArrayToData(_classes));
    }

    // T is one of the supported scalars, or JsonTree (the value as it is).
    template <class T> static T DataCast(const JsonTree& _obj, T _default = T{}) {
        if (auto v = mini::Convert<T>(_obj)) return *std::move(v);
        mini::LogCastError(_obj, mini::TypeName<T>());
        return _default;
    }

    // None when the value is not a list; an element that does not convert becomes the zero of T.
    template <class T> static std::optional<std::vector<T>> DataToArray(const JsonTree& _obj) {
        if (!_obj.is_array()) return std::nullopt;
        std::vector<T> out;
        out.reserve(_obj.size());
        for (const auto& e : _obj)
            out.push_back(DataCast<T>(e));
        return out;
    }

    template <class T> static JsonTree ArrayToData(const std::vector<T>& _array) {
        JsonTree list = JsonTree::array();
        for (const auto& e : _array)
            list.push_back(JsonTree(e));
        return list;
    }

    template <class T> static std::optional<T> DictionaryToClass(const JsonTree& _dic) {
        if (!_dic.is_object()) {
            mini::LogRecordError("", _dic, mini::TypeName<T>());
            return std::nullopt;
        }
        T record{};
        Reader reader{_dic};
        record.Fields(reader);
        if (reader.failed) return std::nullopt;
        return record;
    }

    // None when the value is not a list or an element is no record.
    template <class T> static std::optional<std::vector<T>> DataToClassArray(const JsonTree& _obj) {
        if (!_obj.is_array()) return std::nullopt;
        std::vector<T> out;
        out.reserve(_obj.size());
        for (const auto& e : _obj) {
            auto record = DictionaryToClass<T>(e);
            if (!record) return std::nullopt;
            out.push_back(*std::move(record));
        }
        return out;
    }

    template <class T> static JsonTree ClassToDictionary(const T& _class) {
        Writer writer;
        const_cast<T&>(_class).Fields(writer); // the writer only reads the fields
        return std::move(writer.map);
    }

    template <class T> static JsonTree ClassArrayToData(const std::vector<T>& _classes) {
        JsonTree list = JsonTree::array();
        for (const auto& c : _classes)
            list.push_back(ClassToDictionary(c));
        return list;
    }

  private:
    struct Reader {
        const JsonTree& dic;
        bool failed = false;

        template <class F> void operator()(const char* _name, F& _field) {
            if (failed) return;
            auto it = dic.find(_name);
            if (it == dic.end()) {
                mini::LogMissingKey(_name);
                return;
            }
            const JsonTree& v = *it;
            if constexpr (mini::isInteger<F> || mini::isReal<F> || std::is_same_v<F, bool>) {
                if (v.is_null()) {
                    _field = F{};
                } else if (auto c = mini::Convert<F>(v)) {
                    _field = *c;
                } else {
                    Fail(_name, v, mini::TypeName<F>());
                }
            } else if constexpr (std::is_same_v<F, std::string>) {
                if (auto c = mini::Convert<F>(v))
                    _field = *std::move(c);
                else
                    Fail(_name, v, "string");
            } else if constexpr (mini::IsScalarArray<F>()) {
                _field = DataToArray<typename F::value_type>(v).value_or(F{});
            } else if constexpr (std::is_same_v<F, Vector3Int>) {
                auto list = DataToArray<int32_t>(v);
                if (!list || list->size() < 3)
                    Fail(_name, v, "Vector3Int");
                else
                    _field = Vector3Int{(*list)[0], (*list)[1], (*list)[2]};
            } else {
                mini::LogUnsupportedField(_name, mini::TypeName<F>());
            }
        }
        void Fail(const char* _name, const JsonTree& _v, const std::string& _type) {
            mini::LogRecordError(_name, _v, _type);
            failed = true;
        }
    };

    struct Writer {
        JsonTree map = JsonTree::object();

        template <class F> void operator()(const char* _name, const F& _field) {
            if constexpr (mini::isInteger<F>)
                map[_name] = int64_t(_field);
            else if constexpr (mini::isReal<F>)
                map[_name] = double(_field);
            else if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string> ||
                               mini::IsScalarArray<F>())
                map[_name] = _field;
            else if constexpr (std::is_same_v<F, Vector3Int>)
                map[_name] = JsonTree::array({_field.x, _field.y, _field.z});
        }
    };
};

} // namespace game
