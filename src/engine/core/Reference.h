#pragma once
#include <functional>
#include <string>

namespace engine {

class Component;
class TypeRegistry;

// What the game adds to the reference from declarations the engine does not know.
struct ReferenceExtras {
    // Markdown appended to a component's section (its saved state), or empty.
    std::function<std::string(Component&)> more;
    // Markdown sections after the components.
    std::string appendix;
};

// The component reference for authors (docs/reference.md), written from the registered types' field
// declarations and descriptions.
std::string ComponentReference(const TypeRegistry& _registry, const ReferenceExtras& _extras = {});

} // namespace engine
