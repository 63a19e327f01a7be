/*
 * Registers the frame's object types with the content's registry, in one call that takes the
 * content by reference, so a new frame type needs its line here.
 */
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
    r.Register<SystemRoot>();
    r.Register<SceneSequence>();
    r.Register<UIForeground>();
    r.Register<SceneMain>();
    r.Register<SceneInitialize>();
    r.Register<SceneError>();
    r.Register<CanvasFitter>();
}

} // namespace game
