/*
 * Blacks out the screen at once with a zero-length fade, then forces the change to firstScene.
 */
#include "frame/SceneInitialize.h"

#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

void SceneInitialize::OnInitializeScene() {
    UIForeground::Fadeout(0, engine::Color::Black());
}

void SceneInitialize::OnStartScene() {
    SceneSequence::ChangeSceneForce(firstScene);
}

} // namespace game
