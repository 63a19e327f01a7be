#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::ads {

// The advertising services' local stand-ins, for content to name.
void RegisterTypes(TypeRegistry& _registry);

} // namespace engine::ads
