#pragma once

namespace engine {
class Content;
}

namespace game {

// The checker's rules for talks, figures, quizzes and talk logs.
void RegisterStoryContentRules(engine::Content& _content);

} // namespace game
