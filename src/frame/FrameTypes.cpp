#include "frame/FrameTypes.h"

#include "engine/core/Content.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneSequence.h"
#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"
#include "frame/VirtualScreen.h"

namespace game {

void RegisterFrameTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SystemRoot>(
        "The boot object's component: frame rate, touch mode, screen measure and the start-up flag.");
    r.Register<SceneSequence>("Performs every change from one scene to another: hooks, "
                              "waits and the black fade, in a fixed order.");
    r.Register<UIForeground>("The full-screen fade overlay, drawn above everything else.");
    r.Register<SceneMain>(
        "Base of each scene's main component; a scene whose top-level object carries it can be changed to.");
    r.Register<SceneInitialize>(
        "The first scene's main component: turns the screen black and goes on to the title.");
    r.Register<SceneError>("The screen shown when no scene can be: it names the file that failed.");
    r.Register<CanvasFitter>("Fits a canvas and its main panels to screens wider or narrower than 16:9.");
}

} // namespace game
