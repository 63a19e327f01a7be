/*
 * Sets up a world that can load game content. MakeWorld opens the content folder,
 * RegisterGameTypes fills its type registry, and the world is then built over that content with UI
 * and audio installed.
 */
#include "game/GameTypes.h"

#include "ads/AdsTypes.h"
#include "audio/AudioTypes.h"
#include "data/DataTypes.h"
#include "devtools/DevtoolsTypes.h"
#include "engine/ads/AdTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscapeTypes.h"
#include "frame/FrameTypes.h"
#include "shell/ShellTypes.h"
#include "story/StoryTypes.h"
#include "ui/UiTypes.h"

namespace game {

void RegisterGameTypes(engine::Content& _content) {
    engine::ui::RegisterTypes(_content.Registry());
    engine::audio::RegisterTypes(_content.Registry());
    engine::ads::RegisterTypes(_content.Registry());
    // The engine's groups above take just the registry; the game's take the whole content.
    RegisterFrameTypes(_content);
    RegisterDataTypes(_content);
    RegisterAudioTypes(_content);
    RegisterEscapeTypes(_content);
    RegisterShellTypes(_content);
    RegisterDevtoolsTypes(_content);
    RegisterStoryTypes(_content);
    RegisterUiTypes(_content);
    RegisterAdsTypes(_content);
}

std::unique_ptr<engine::World> MakeWorld(const std::string& _contentRoot) {
    auto content = std::make_shared<engine::Content>(_contentRoot);
    // Done before the world exists, so no scene can be loaded through it while component types are
    // still unknown.
    RegisterGameTypes(*content);
    auto world = std::make_unique<engine::World>(content);
    engine::ui::Install(*world);
    engine::audio::Install(*world);
    return world;
}

} // namespace game
