#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;

// Names of an enumeration's values, for content that writes them by name.
// Specialise: template <> struct EnumNames<MyEnum> { static constexpr const char* names[] = {"A", "B"}; };
template <class E> struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr size_t count = 0;
};

#define ESCAPE_ENUM_NAMES(Type, ...)                                                                         \
    template <> struct engine::EnumNames<Type> {                                                             \
        static constexpr const char* list[] = {__VA_ARGS__};                                                 \
        static constexpr const char* const* names = list;                                                    \
        static constexpr size_t count = sizeof(list) / sizeof(list[0]);                                      \
    }

// What the checker and the reference need to know of a field beyond its C++ type: a range of numbers
// (for a list, of each element), that a text is an asset path or the name of something the content
// defines (a sound) or one of a fixed set of words (a key), and a note for authors.
struct FieldHint {
    // Words the engine itself reads, as it reads them (a key's name in any case): the reader checks
    // each text with `accepts`, and `known` gives the words a wrong one is matched against.
    struct Words {
        const char* kind;
        bool (*accepts)(std::string_view);
        std::vector<std::string> (*known)();
    };

    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool asset = false;
    // The kind of content name a text holds ("sound"); the checker asks the game which names exist.
    const char* names = nullptr;
    const Words* words = nullptr;
    const char* note = nullptr;

    static FieldHint Range(double _min, double _max) {
        FieldHint h;
        h.min = _min;
        h.max = _max;
        return h;
    }
    static FieldHint AtLeast(double _min) { return Range(_min, std::numeric_limits<double>::infinity()); }
    static FieldHint Asset() {
        FieldHint h;
        h.asset = true;
        return h;
    }
    static FieldHint Names(const char* _kind) {
        FieldHint h;
        h.names = _kind;
        return h;
    }
    static FieldHint OneOf(const Words& _words) {
        FieldHint h;
        h.words = &_words;
        return h;
    }
    FieldHint Note(const char* _note) const {
        FieldHint h = *this;
        h.note = _note;
        return h;
    }
    bool HasRange() const {
        return min > -std::numeric_limits<double>::infinity() ||
               max < std::numeric_limits<double>::infinity();
    }
};

// How a visitor reads or sets one reference field without knowing its type.
struct RefSlot {
    // Sets the field from an object or a component; false when it holds no fitting target.
    std::function<bool(SceneObject*, Component*)> set;
    // The target the field holds now (object, component or none).
    std::function<void(SceneObject*&, Component*&)> get;
    const char* typeName = "";
    // The referenced type (SceneObject for an object), for the reference.
    const std::type_info* type = nullptr;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, class = void> struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<class FieldVisitor&>()))>>
    : std::true_type {};

// The one schema of a component's authored fields, serving loading, copying and dumping.
// A null name means "the current node" (a list element).
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void VisitBool(const char* _name, bool& _v) = 0;
    // _min and _max are the C++ type's limits narrowed by the hint's range.
    virtual void VisitInt(const char* _name, int64_t& _v, int64_t _min, int64_t _max,
                          const FieldHint& _hint) = 0;
    // Always finite; within the hint's range.
    virtual void VisitFloat(const char* _name, double& _v, const FieldHint& _hint) = 0;
    // An asset path below the content folder or a content name, when the hint says so.
    virtual void VisitString(const char* _name, std::string& _v, const FieldHint& _hint) = 0;
    virtual void VisitFloats(const char* _name, float* _v, int _count) = 0;
    virtual void VisitEnum(const char* _name, int64_t& _v, const char* const* _names, size_t _count,
                           const FieldHint& _hint) = 0;
    // Two fields already visited whose values must not be in reverse order (minValue <= maxValue).
    virtual void VisitOrder(const char* _low, double _lowValue, const char* _high, double _highValue) {
        (void)_low, (void)_lowValue, (void)_high, (void)_highValue;
    }
    virtual void VisitRef(const char* _name, const RefSlot& _slot) = 0;
    // After a field of any kind that carries a note for authors (the reference shows it).
    virtual void VisitNote(const char* /*_name*/, const char* /*_note*/) {}
    virtual void VisitEvent(const char* _name, Event& _event) = 0;
    // Records and lists: Enter returns false when the field is absent (nothing to visit).
    virtual bool EnterRecord(const char* _name) = 0;
    virtual void LeaveRecord() = 0;
    // _count is read (writers) or set (readers) before the elements are visited.
    virtual bool EnterList(const char* _name, size_t& _count) = 0;
    virtual void EnterElement(size_t _index) = 0;
    virtual void LeaveElement() = 0;
    virtual void LeaveList() = 0;

    // How a field is written, for the rare field that takes more than one form (a path or a point).
    // Only readers of authored text know; every other visitor says Absent.
    enum class Form { Absent, Scalar, List, Map };
    virtual Form FormOf(const char* _name) {
        (void)_name;
        return Form::Absent;
    }

    template <class T> void operator()(const char* _name, T& _v, const FieldHint& _hint = {}) {
        Visit(_name, _v, _hint);
        if (_hint.note) VisitNote(_name, _hint.note);
    }
    // A path below the content folder (a picture, a sound); the loader checks that it exists.
    void Asset(const char* _name, std::string& _path) { VisitString(_name, _path, FieldHint::Asset()); }
    void Asset(const char* _name, std::vector<std::string>& _paths) {
        Visit(_name, _paths, FieldHint::Asset());
    }
    template <class A, class B>
    void Order(const char* _low, const A& _lowValue, const char* _high, const B& _highValue) {
        VisitOrder(_low, double(_lowValue), _high, double(_highValue));
    }

  private:
    void Visit(const char* _n, bool& _v, const FieldHint&) { VisitBool(_n, _v); }
    void Visit(const char* _n, std::string& _v, const FieldHint& _h) { VisitString(_n, _v, _h); }
    void Visit(const char* _n, Vec2& _v, const FieldHint&) { VisitFloats(_n, &_v.x, 2); }
    void Visit(const char* _n, Vec3& _v, const FieldHint&) { VisitFloats(_n, &_v.x, 3); }
    void Visit(const char* _n, Color& _v, const FieldHint&) { VisitFloats(_n, &_v.r, 4); }
    void Visit(const char* _n, Rect& _v, const FieldHint&) { VisitFloats(_n, &_v.x, 4); }
    void Visit(const char* _n, Event& _v, const FieldHint&) { VisitEvent(_n, _v); }

    template <class T> void Visit(const char* _n, T& _v, const FieldHint& _h) {
        if constexpr (std::is_enum_v<T>) {
            int64_t i = int64_t(_v);
            VisitEnum(_n, i, EnumNames<T>::names, EnumNames<T>::count, _h);
            _v = T(i);
        } else if constexpr (std::is_integral_v<T>) {
            int64_t i = int64_t(_v);
            int64_t lo = int64_t(std::numeric_limits<T>::min());
            int64_t hi = std::is_same_v<T, uint64_t> ? INT64_MAX : int64_t(std::numeric_limits<T>::max());
            if (_h.min > double(lo)) lo = int64_t(std::ceil(_h.min));
            if (_h.max < double(hi)) hi = int64_t(std::floor(_h.max));
            VisitInt(_n, i, lo, hi, _h);
            _v = T(i);
        } else if constexpr (std::is_floating_point_v<T>) {
            double d = _v;
            VisitFloat(_n, d, _h);
            _v = T(d);
        } else if constexpr (std::is_base_of_v<Event, T>) {
            VisitEvent(_n, _v);
        } else if constexpr (IsRef<T>::value) {
            VisitRefOf(_n, _v);
        } else if constexpr (IsVector<T>::value) {
            size_t count = _v.size();
            if (!EnterList(_n, count)) return;
            _v.resize(count);
            for (size_t i = 0; i < count; ++i) {
                EnterElement(i);
                if constexpr (std::is_same_v<typename T::value_type, bool>) {
                    bool b = _v[i];
                    Visit(nullptr, b, _h);
                    _v[i] = b;
                } else {
                    Visit(nullptr, _v[i], _h);
                }
                LeaveElement();
            }
            LeaveList();
        } else if constexpr (HasFields<T>::value) {
            if (!EnterRecord(_n)) return;
            _v.Fields(*this);
            LeaveRecord();
        } else {
            static_assert(sizeof(T) == 0, "this field type has no visitor");
        }
    }

    template <class T> void VisitRefOf(const char* _n, Ref<T>& _ref);
};

// A visitor that passes over every field and walks every record and list: derive from it to look at a
// few kinds of field only (the references, the events).
class FieldSkipper : public FieldVisitor {
  public:
    void VisitBool(const char*, bool&) override {}
    void VisitInt(const char*, int64_t&, int64_t, int64_t, const FieldHint&) override {}
    void VisitFloat(const char*, double&, const FieldHint&) override {}
    void VisitString(const char*, std::string&, const FieldHint&) override {}
    void VisitFloats(const char*, float*, int) override {}
    void VisitEnum(const char*, int64_t&, const char* const*, size_t, const FieldHint&) override {}
    void VisitRef(const char*, const RefSlot&) override {}
    void VisitEvent(const char*, Event&) override {}
    bool EnterRecord(const char*) override { return true; }
    void LeaveRecord() override {}
    bool EnterList(const char*, size_t&) override { return true; }
    void EnterElement(size_t) override {}
    void LeaveElement() override {}
    void LeaveList() override {}
};

} // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class T> void FieldVisitor::VisitRefOf(const char* _n, Ref<T>& _ref) {
    RefSlot slot;
    slot.typeName = "reference";
    slot.type = &typeid(T);
    slot.set = [&_ref](SceneObject* _o, Component* _c) -> bool {
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (!_o && _c) _o = _c->Object();
            _ref.Reset(_o);
            return _o != nullptr;
        } else {
            T* t = nullptr;
            if (_c) t = dynamic_cast<T*>(_c);
            if (!t && _o) t = _o->template GetComponent<T>();
            _ref.Reset(t);
            return t != nullptr;
        }
    };
    slot.get = [&_ref](SceneObject*& _o, Component*& _c) {
        _o = nullptr;
        _c = nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            _o = _ref.get();
        } else {
            _c = _ref.get();
            if (_c) _o = _c->Object();
        }
    };
    VisitRef(_n, slot);
}
} // namespace engine
