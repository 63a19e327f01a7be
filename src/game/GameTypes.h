#pragma once
#include <memory>
#include <string>

namespace engine {
class Content;
class World;
} // namespace engine

namespace game {

// The composition root: the only place that knows every subsystem.

// Every component type of the engine's UI and of the game, for content to name.
void RegisterGameTypes(engine::Content& _content);

// A world over the given content folder with every type registered and the UI installed.
std::unique_ptr<engine::World> MakeWorld(const std::string& _contentRoot);

} // namespace game
