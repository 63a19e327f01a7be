#pragma once
#include <string>

namespace engine {

class TypeRegistry;

// The component reference for authors (docs/reference.md), written from the registered types' field
// declarations and descriptions.
std::string ComponentReference(const TypeRegistry& _registry);

} // namespace engine
