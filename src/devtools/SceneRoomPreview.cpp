#include "devtools/SceneRoomPreview.h"

#include "escape/EscSystem.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

// The room keeps its buttons inside the screen's safe area, as the escape scene would fit it.
void SceneRoomPreview::OnInitializeScene() {
    if (auto* room = EscSystem::instance.get()) room->SetScreenSafeArea();
}

void SceneRoomPreview::OnStartScene() {
    UIForeground::Fadein(0.6f, engine::Color::Black());
}

void SceneRoomPreview::OnClick_Back() {
    if (SceneSequence::sceneChanging()) return;
    SceneSequence::ChangeScene("Title", 0, {}, false, true, true, true);
}

} // namespace game
