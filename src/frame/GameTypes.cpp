/*
 * Connects the component types with the names that content files use for them, and builds a world
 * that can load such files. MakeWorld fills the content's registry through RegisterGameTypes, then
 * hands that content to the world and installs UI and audio in it.
 */
#include "frame/GameTypes.h"

#include "ads/AdsTypes.h"
#include "audio/AudioTypes.h"
#include "data/DataTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscapeTypes.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneSequence.h"
#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"
#include "frame/VirtualScreen.h"
#include "shell/ShellTypes.h"
#include "story/StoryTypes.h"
#include "ui/UiTypes.h"

namespace game {

// The first string is the name content refers to, so changing it breaks the files that use it; the
// second describes the type.
void RegisterFrameTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SystemRoot>(
        "SystemRoot",
        "The boot object's component: frame rate, touch mode, screen measure and the start-up flag.");
    r.Register<SceneSequence>("SceneSequence", "Performs every change from one scene to another: hooks, "
                                               "waits and the black fade, in a fixed order.");
    r.Register<UIForeground>("UIForeground", "The full-screen fade overlay, drawn above everything else.");
    r.Register<SceneMain>(
        "SceneMain",
        "Base of each scene's main component; a scene whose top-level object carries it can be changed to.");
    r.Register<SceneInitialize>(
        "SceneInitialize",
        "The first scene's main component: turns the screen black and goes on to the title.");
    // Registered like the others, although SceneSequence also builds this screen in code when the
    // title fails.
    r.Register<SceneError>("SceneError",
                           "The screen shown when no scene can be: it names the file that failed.");
    r.Register<CanvasFitter>("CanvasFitter",
                             "Fits a canvas and its main panels to screens wider or narrower than 16:9.");
}

// A new group of types has to be called from here, or worlds from MakeWorld won't know it.
void RegisterGameTypes(engine::Content& _content) {
    engine::ui::RegisterTypes(_content.Registry());
    engine::audio::RegisterTypes(_content.Registry());
    RegisterFrameTypes(_content);
    RegisterDataTypes(_content);
    RegisterAudioTypes(_content);
    RegisterEscapeTypes(_content);
    RegisterShellTypes(_content);
    RegisterStoryTypes(_content);
    RegisterUiTypes(_content);
    RegisterAdsTypes(_content);
}

std::unique_ptr<engine::World> MakeWorld(const std::string& _contentRoot) {
    auto content = std::make_shared<engine::Content>(_contentRoot);
    // Registration comes before the world exists, so no scene can be read with types still
    // missing.
    RegisterGameTypes(*content);
    auto world = std::make_unique<engine::World>(content);
    engine::ui::Install(*world);
    engine::audio::Install(*world);
    // No scene is loaded yet; the caller owns the world and chooses the first one.
    return world;
}

} // namespace game
