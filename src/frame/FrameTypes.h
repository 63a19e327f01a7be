/*
 * Declares the frame types' registration, forward-declaring Content to avoid its header.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterFrameTypes(engine::Content& _content);
}
