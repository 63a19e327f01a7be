/*
 * Declares the registration call; the forward declaration spares includers the engine header.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterEscapeTypes(engine::Content& _content);
}
