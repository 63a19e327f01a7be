#pragma once

namespace engine {
class Content;
}

namespace game {

// The checker's rules for the home and title screens.
void RegisterShellContentRules(engine::Content& _content);

} // namespace game
