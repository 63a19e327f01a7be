#include "devtools/SceneRoomPreview.h"

#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"

namespace game {

void SceneRoomPreview::OnClick_Back() {
    if (SceneSequence::sceneChanging()) return;
    SceneSequence::ChangeSceneForce(scenes::Title);
}

} // namespace game
