#pragma once

namespace engine {
class Content;
}

namespace game {
// The room's own rules for the content checker.
void RegisterEscapeContentRules(engine::Content& _content);
} // namespace game
