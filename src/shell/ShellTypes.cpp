#include "shell/ShellTypes.h"

#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"
#include "shell/SceneTitle.h"

namespace game {

void RegisterShellTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneTitle>("SceneTitle");
    r.Method<SceneTitle>("OnClick_Start", &SceneTitle::OnClick_Start);
    r.Register<SceneRoomPreview>("SceneRoomPreview");
    r.Method<SceneRoomPreview>("OnClick_Back", &SceneRoomPreview::OnClick_Back);
}

} // namespace game
