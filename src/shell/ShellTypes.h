/*
 * Declares the one call that registers the shell's types by name.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterShellTypes(engine::Content& _content);
}
