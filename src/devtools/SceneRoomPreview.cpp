#include "devtools/SceneRoomPreview.h"

#include "audio/AudioManager.h"
#include "escape/EscActionView.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

// The room keeps its buttons inside the screen's safe area, as the escape scene would fit it.
void SceneRoomPreview::OnInitializeScene() {
    auto* room = EscSystem::instance.get();
    if (!room) return;
    room->SetScreenSafeArea();
    if (auto* cache = escCache.get()) cache->Initialize(room->escapeID, room);
}

void SceneRoomPreview::OnStartScene() {
    StartRoutine(StartSequence(), "StartSequence");
}

engine::Routine SceneRoomPreview::StartSequence() {
    // After the room's first frame, as the escape scene does: the saved escape if there is one, else a
    // new play from the room's first view.
    co_await engine::wait::EndOfFrame();
    auto* cache = escCache.get();
    bool restored = cache && cache->Load();
    UIForeground::Fadein(0.6f, engine::Color::Black());
    if (restored) {
        std::string bgm = EscSaveCache::GetCacheBgmName();
        if (!bgm.empty()) AudioManager::PlayBGM("BGM0", bgm, true, 1, 0, false);
        co_return;
    }
    auto* room = EscSystem::instance.get();
    if (auto* view = room ? room->onStartView.get() : nullptr) {
        view->Object()->SetActive(false);
        view->MoveExecute();
    }
}

void SceneRoomPreview::OnClick_Back() {
    if (SceneSequence::sceneChanging()) return;
    SceneSequence::ChangeSceneForce(scenes::Title);
}

} // namespace game
