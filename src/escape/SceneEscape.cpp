#include "escape/SceneEscape.h"

#include <algorithm>

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "data/GameData.h"
#include "data/PlayerData.h"
#include "engine/core/Content.h"
#include "engine/core/Owned.h"
#include "engine/core/World.h"
#include "engine/ui/PicturePrefetch.h"
#include "escape/EscActionView.h"
#include "escape/EscSaveKeys.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

using engine::wait::EndOfFrame;
using engine::wait::Seconds;

void SceneEscape::PlayEscape(const std::string& _escapeID, bool _restart, bool _fadeout) {
    if (auto* player = PlayerData::Instance()) player->StartEscape(_escapeID);
    if (!SceneSequence::ChangeSceneForce(
            scenes::Escape, {.integer = _restart ? 1 : 0, .message = _escapeID, .fadeout = _fadeout}))
        return;
    // The room is read during the fade to it, with the scene.
    const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID);
    if (auto* world = engine::World::CurrentOrNull(); world && info && !info->resoucePath.empty())
        world->GetContent().Prefetch(info->resoucePath);
}

void SceneEscape::OnInitializeScene() {
    escapeID = SceneMain::message();
    continuePlay = SceneMain::integer() == 1;
}

void SceneEscape::OnStartScene() {
    StartRoutine(StartSequence(), "StartSequence");
}

engine::Routine SceneEscape::StartSequence() {
    if (!LoadEscape(escapeID)) {
        // Not from inside the start hook: the sequencer still holds this scene's change then.
        co_await engine::wait::NextFrame();
        ReturnHome();
        co_return;
    }
    co_await EndOfFrame();
    bool restored = false;
    if (continuePlay && escCache) {
        restored = escCache->Load();
        co_await EndOfFrame();
    }
    if (restored) {
        UIForeground::Fadein(0.6f, engine::Color::Black());
        std::string bgm = EscSaveCache::GetCacheBgmName();
        if (!bgm.empty()) AudioManager::PlayBGM("BGM0", bgm, true, 1, 0, false);
        co_return;
    }
    auto* room = escSystem.get();
    if (!room) co_return;
    if (room->autoFadeIn) {
        // Every view went live so that the room could initialise: the fade must not show them stacked
        // over each other, so the start view alone is shown through it (its move action waits).
        if (auto* view = room->onStartView.get()) view->Execute();
        UIForeground::Fadein(0.6f, engine::Color::Black());
        co_await Seconds(0.6);
        room = escSystem.get();
        if (!room) co_return;
    }
    const bool fades = room->autoFadeIn;
    if (auto* view = room->onStartView.get()) {
        view->Object()->SetActive(false);
        view->MoveExecute();
    }
    if (fades) co_return;
    // A room may fade itself in by an action; one that has not after a while is an author's slip the
    // player only sees as a black screen.
    co_await Seconds(NoFadeInWarningSeconds);
    if (UIForeground::isFadeOuted())
        Debug::LogWarning(
            "the room has not faded in " + std::to_string(int(NoFadeInWarningSeconds)) +
            " s after its start: the screen stays black (give its EscSystem autoFadeIn: true). [" + escapeID +
            "]");
}

bool SceneEscape::LoadEscape(const std::string& _escapeID) {
    auto& world = GetWorld();
    if (auto* old = escObject.get()) world.Destroy(old);
    escObject.Reset(nullptr);
    escSystem.Reset(nullptr);

    const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID);
    engine::SceneObject* room = nullptr;
    if (info && !info->resoucePath.empty() && rootEsc)
        room = world.InstantiateTemplate(info->resoucePath, rootEsc.get());
    EscSystem* system = room ? room->GetComponent<EscSystem>() : nullptr;
    if (!system) {
        Debug::LogError("Can't load prefab. [" + _escapeID + "]");
        // Whatever was built is not a room: nothing of it may run or save.
        if (room) world.Destroy(room);
        return false;
    }
    escObject.Reset(room);
    room->layer = Object()->layer;
    room->localPosition = {0, 0, 0};
    if (auto* r = room->Rect()) {
        r->anchoredPosition = {0, 0};
        r->sizeDelta = {0, 0};
    }
    room->SetActive(true);
    // Every view's and close-up's pictures are prepared while the room fades in.
    engine::ui::PrefetchPictures(world, room);
    escSystem.Reset(system);
    if (system->forceBannerOff) {
        cacheBanner = AdBannerManager::IsShow();
        AdBannerManager::HideBanner();
    }
    if (auto* button = system->menuButton.get())
        button->onClick.AddListener(engine::Owned(this, [this] { onMenu.Invoke(); }));
    system->SetScreenSafeArea();
    if (auto* cache = escCache.get()) {
        cache->Initialize(_escapeID, system);
        cache->SetRenamed(EscSaveKeys::Renamed(world.GetContent(), info->resoucePath));
    }
    return true;
}

void SceneEscape::ReturnHome() {
    if (std::find(failed_.begin(), failed_.end(), escapeID) == failed_.end()) failed_.push_back(escapeID);
    notice_ = escapeID;
    SceneSequence::ChangeSceneForce(scenes::Home);
}

bool SceneEscape::FailedInThisRun(const std::string& _escapeID) {
    return std::find(failed_.begin(), failed_.end(), _escapeID) != failed_.end();
}

bool SceneEscape::TakeFailureNotice(std::string& _escapeID) {
    if (notice_.empty()) return false;
    _escapeID = notice_;
    notice_.clear();
    return true;
}

void SceneEscape::ResetFailures() {
    failed_.clear();
    notice_.clear();
}

void SceneEscape::EndEscape(bool _clear, bool _deleteCache) {
    auto* host = Instance.get();
    if (!host) {
        Debug::LogWarning("EndEscape without an escape scene");
        return;
    }
    if (auto* player = PlayerData::Instance()) player->EndEscape(host->escapeID);
    if (_clear && _deleteCache) {
        if (auto* cache = host->escCache.get()) {
            cache->StopAutoSave();
            cache->DeleteCache();
        }
    }
    SceneSequence::ChangeSceneForce(scenes::Home);
    AudioManager::StopBGM("BGM0", 0.7f);
}

void SceneEscape::OnDestroyScene() {
    destroying = true;
    // Only a room that hid the banner gives it back; without a room there is nothing to undo.
    if (auto* room = escSystem.get(); room && room->forceBannerOff) {
        if (cacheBanner)
            AdBannerManager::ShowBanner();
        else
            AdBannerManager::HideBanner();
    }
    destroying = false;
}

} // namespace game
