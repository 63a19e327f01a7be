#include "devtools/DevtoolsTypes.h"

#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"

namespace game {

void RegisterDevtoolsTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneRoomPreview>(
        "A developer scene that shows a room outside the chapter flow, so authors can walk through it.");
    r.Method<SceneRoomPreview>("OnClick_Back", &SceneRoomPreview::OnClick_Back);
}

} // namespace game
