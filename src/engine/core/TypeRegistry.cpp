/*
 * Finds component types by name, makes instances and binds their methods to events. A method name
 * can have several entries, one per registration, and each tests a component with dynamic_cast, so
 * what a base class registered also works on derived components.
 */
#include "engine/core/TypeRegistry.h"

#include <cstdlib>
#include <cxxabi.h>

namespace engine {

std::string PlainTypeName(const std::type_info& _type) {
    int status = 0;
    // The result is malloc'ed and must be freed here; on failure it is null, which free accepts,
    // and the raw type name is used.
    char* d = abi::__cxa_demangle(_type.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : _type.name();
    std::free(d);
    auto colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

std::unique_ptr<Component> TypeRegistry::Create(const std::string& _name) const {
    auto it = entries_.find(_name);
    if (it == entries_.end()) return nullptr;
    auto c = it->second.make();
    c->typeName_ = _name;
    return c;
}

std::string TypeRegistry::NameOf(const Component& _component) const {
    auto it = names_.find(std::type_index(typeid(_component)));
    return it != names_.end() ? it->second : typeid(_component).name();
}

std::string TypeRegistry::NameOf(std::type_index _type) const {
    auto it = names_.find(_type);
    return it != names_.end() ? it->second : std::string();
}

const std::string& TypeRegistry::Description(const std::string& _name) const {
    static const std::string none;
    auto it = entries_.find(_name);
    return it != entries_.end() ? it->second.description : none;
}

std::vector<std::string> TypeRegistry::MethodsOf(const Component* _target) const {
    std::vector<std::string> out;
    if (!_target) return out;
    for (auto& [name, entries] : methods_)
        for (auto& m : entries)
            if (m.accepts(_target)) {
                out.push_back(name);
                // Several classes may register the same method name; one that fits is enough to
                // list it once.
                break;
            }
    return out;
}

bool TypeRegistry::HasMethod(const Component* _target, const std::string& _method) const {
    auto it = methods_.find(_method);
    if (!_target || it == methods_.end()) return false;
    for (auto& m : it->second)
        if (m.accepts(_target)) return true;
    return false;
}

std::function<void(const void*)> TypeRegistry::Bind(Component* _target, const std::string& _method,
                                                    std::type_index _arg) const {
    auto it = methods_.find(_method);
    if (!_target || it == methods_.end()) return {};
    for (auto& m : it->second) {
        if (!m.accepts(_target)) continue;
        // Argument types must match exactly, because the call casts the pointer unchecked: a float
        // method is not bound to an int event. The first entry that fits wins.
        if (m.arg != std::type_index(typeid(void)) && m.arg != _arg) continue;
        Ref<Component> target(_target);
        auto call = m.call;
        // Captures a handle and a copy of the call, so a binding that outlives its component does
        // nothing.
        return [target, call](const void* _a) {
            if (auto* c = target.get()) call(c, _a);
        };
    }
    return {};
}

std::vector<std::string> TypeRegistry::TypeNames() const {
    std::vector<std::string> out;
    for (auto& [n, e] : entries_)
        out.push_back(n);
    return out;
}

} // namespace engine
