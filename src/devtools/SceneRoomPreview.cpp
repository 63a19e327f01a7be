#include "devtools/SceneRoomPreview.h"

#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

void SceneRoomPreview::OnStartScene() { UIForeground::Fadein(0.6f, engine::Color::Black()); }

void SceneRoomPreview::OnClick_Back() {
    if (SceneSequence::sceneChanging()) return;
    SceneSequence::ChangeScene("Title", 0, {}, false, true, true, true);
}

} // namespace game
