#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterShellTypes(engine::Content& _content);
// The profile gallery and the replays of the story episodes.
void RegisterProfileTypes(engine::Content& _content);
} // namespace game
