#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

// A C++ type's name without its namespaces ("game::SceneTitle" -> "SceneTitle").
std::string PlainTypeName(const std::type_info& _type);

// Component types by name, and the methods that content may bind taps to.
class TypeRegistry {
  public:
    // Registers T under its class name (without namespaces), the name content gives it, with its one
    // line for authors (shown in the component reference): the one the class carries,
    // `static constexpr const char* Description`, unless _description is given (types of tests).
    template <class T> void Register(std::string _description = {}) {
        if constexpr (requires { T::Description; })
            if (_description.empty()) _description = T::Description;
        const std::string _name = PlainTypeName(typeid(T));
        Entry e;
        e.make = [] { return std::unique_ptr<Component>(new T()); };
        e.type = std::type_index(typeid(T));
        e.description = std::move(_description);
        entries_[_name] = std::move(e);
        names_[std::type_index(typeid(T))] = _name;
    }
    template <class T> void Method(const std::string& _name, void (T::*_method)()) {
        methods_[_name].push_back(
            MethodEntry{[](const Component* _c) { return dynamic_cast<const T*>(_c) != nullptr; },
                        [_method](Component* _c, const void*) {
                            if (auto* t = dynamic_cast<T*>(_c)) (t->*_method)();
                        },
                        typeid(void)});
    }
    // A method that takes the argument of the event it is bound to (a slider's value, an input's text).
    template <class T, class A> void Method(const std::string& _name, void (T::*_method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        methods_[_name].push_back(
            MethodEntry{[](const Component* _c) { return dynamic_cast<const T*>(_c) != nullptr; },
                        [_method](Component* _c, const void* _arg) {
                            auto* t = dynamic_cast<T*>(_c);
                            if (t && _arg) (t->*_method)(*static_cast<const Arg*>(_arg));
                        },
                        typeid(Arg)});
    }

    bool Has(const std::string& _name) const { return entries_.count(_name) != 0; }
    std::unique_ptr<Component> Create(const std::string& _name) const;
    // The registered name of the component's most derived type; its C++ name when unregistered.
    std::string NameOf(const Component& _component) const;
    // The registered name of a type; empty when it is not registered.
    std::string NameOf(std::type_index _type) const;
    const std::string& Description(const std::string& _name) const;
    // The names of the methods content may bind on this component, through any registered base.
    std::vector<std::string> MethodsOf(const Component* _target) const;
    // A call of the named method on the component, through any registered base, fit for an event
    // whose argument is of the given type (a method without an argument fits every event); empty if none.
    std::function<void(const void*)> Bind(Component* _target, const std::string& _method,
                                          std::type_index _arg = typeid(void)) const;
    bool HasMethod(const Component* _target, const std::string& _method) const;
    std::vector<std::string> TypeNames() const;

  private:
    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        std::type_index type = std::type_index(typeid(void));
        std::string description;
    };
    std::map<std::string, Entry> entries_;
    std::unordered_map<std::type_index, std::string> names_;
    struct MethodEntry {
        std::function<bool(const Component*)> accepts;
        std::function<void(Component*, const void*)> call;
        std::type_index arg;
    };
    std::map<std::string, std::vector<MethodEntry>> methods_;
};

} // namespace engine
