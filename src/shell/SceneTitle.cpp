#include "shell/SceneTitle.h"

#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

void SceneTitle::OnInitializeScene() {
    Debug::Log("SceneTitle OnInitializeScene");
    // The player's progress is loaded before anything past the title reads it.
    if (auto* player = PlayerData::Instance()) {
        player->Initialize(
            [](bool _result) { Debug::Log(std::string("PlayerData Initialize ") + Debug::Bool(_result)); });
    }
}

void SceneTitle::OnReadyScene() {
    Debug::Log("SceneTitle OnReadyScene");
}

void SceneTitle::OnStartScene() {
    Debug::Log("SceneTitle OnStartScene");
    UIForeground::Fadein(0.6f, engine::Color::Black());
    AudioManager::PlayBGM("BGM0", "02-Title");
}

void SceneTitle::OnClick_Start() {
    if (SceneSequence::sceneChanging()) return;
    AudioManager::PlaySE("Pirorin");
    SceneSequence::ChangeScene("RoomPreview", 0, {}, false, true, true, true);
}

} // namespace game
