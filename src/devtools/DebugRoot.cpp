/*
 * Brings the developer panel up with the boot scene, applies the start switches and resets the
 * saved data on request. Install keeps the switches in a static and waits for the scene; the
 * panel's OnCreate then lays them over its authored fields, and OnFirstFrame hands the banner
 * status on. From there each scene load picks the button to show. The delete button runs through
 * two dialogs and ends in a quit.
 */
#include "devtools/DebugRoot.h"

#include "ads/AdBannerManager.h"
#include "data/SaveData.h"
#include "engine/core/Content.h"
#include "engine/core/Owned.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSystem.h"

namespace game {

void DebugRoot::Fields(engine::FieldVisitor& _v) {
    _v("safePanel", safePanel,
       engine::FieldHint{}.Note("the developer buttons' panel, inside the safe area"));
    _v("showDebug", showDebug, engine::FieldHint{}.Note("show the developer buttons"));
    _v("debugButtonTitle", debugButtonTitle,
       engine::FieldHint{}.Note("the delete-saved-data button, shown on the title"));
    _v("debugButtonHome", debugButtonHome, engine::FieldHint{}.Note("the banner test button, shown at home"));
    _v("dialogYesNo", dialogYesNo, engine::FieldHint{}.Note("asks before the saved data is deleted"));
    _v("dialonoOk", dialonoOk, engine::FieldHint{}.Note("tells that it was deleted"));
    _v("setBannlerFlag", setBannlerFlag,
       engine::FieldHint{}.Note("force the banner's status at start (bannerFlagStatus; --banner sets both)"));
    _v("bannerFlagStatus", bannerFlagStatus,
       engine::FieldHint{}.Note("the forced banner status: true shown, false hidden"));
    _v("deleteSaveData", deleteSaveData,
       engine::FieldHint{}.Note("every start begins with the store emptied (--delete-save-data)"));
}

void DebugRoot::Install(engine::World& _world, StartSwitches _switches) {
    // Static, because no panel exists yet; OnCreate picks the switches up when the template is
    // instantiated.
    switches_ = _switches;
    engine::World* world = &_world;
    // Once, with the boot scene: the store is open, and nothing has read it yet (first frames are to come).
    auto done = std::make_shared<bool>(false);
    // The flag is shared, so every copy of the listener sees the same one. It is set before the
    // file is looked for: a missing panel is warned of once and not tried again.
    _world.onSceneLoaded.AddListener([world, done](std::string _scene) {
        if (*done || _scene != "Initialize") return;
        *done = true;
        if (!world->GetContent().AssetExists(PanelFile)) {
            Debug::LogWarning(std::string("developer panel not found. [") + PanelFile + "]");
            return;
        }
        world->InstantiateTemplate(PanelFile);
    });
}

// Follows the mode that OnCreate turns on and OnDestroy turns off.
bool DebugRoot::IsDebug() {
    return Debug::IsDeveloperMode();
}

std::string DebugRoot::GetPath(const engine::SceneObject* _obj) {
    return _obj ? _obj->Path() : std::string();
}

void DebugRoot::OnCreate() {
    Debug::SetDeveloperMode(true);
    if (auto* ui = GetWorld().GetSystem<engine::ui::UiSystem>()) ui->touchAreaKey = engine::KeyF2;
    // The command line can only turn this on; without the switch the authored value stands.
    if (switches_.deleteSaveData) deleteSaveData = true;
    // Tests that a status was given, not its value: a banner switch of false still sets
    // setBannlerFlag, and the forced status becomes false.
    if (switches_.banner) {
        setBannlerFlag = true;
        bannerFlagStatus = *switches_.banner;
    }
    // Before the options and the progress read the store, so nothing held in memory writes it back.
    if (deleteSaveData) {
        SaveData::ClearData();
        if (auto* store = engine::platform::PreferenceStore::Current()) store->Flush();
        Debug::LogWarning("deleteSaveData: the saved data is cleared");
    }
    // Decided once, here: a panel created with showDebug off never listens for scenes.
    if (showDebug)
        GetWorld().onSceneLoaded.AddListener(
            engine::Owned(this, [this](std::string _scene) { OnSceneLoaded(_scene); }));
    // The outermost ancestor is marked, so the whole tree the panel hangs in is kept, not just
    // this object.
    auto* top = Object();
    while (top->Parent())
        top = top->Parent();
    GetWorld().MarkPersistent(top);
    if (auto* p = safePanel.get()) p->SetActive(showDebug);
}

void DebugRoot::OnFirstFrame() {
    if (setBannlerFlag) AdBannerManager::SetBannerFlag(bannerFlagStatus);
}

void DebugRoot::OnDestroy() {
    Debug::SetDeveloperMode(false);
}

void DebugRoot::OnSceneLoaded(const std::string& _scene) {
    // Tested again because HideDebug may have cleared it after the listener was added.
    if (!showDebug) return;
    if (auto* b = debugButtonTitle.get()) b->Object()->SetActive(_scene == "Title");
    if (auto* b = debugButtonHome.get()) b->Object()->SetActive(_scene == "Home");
    if (_scene == "Title") AdBannerManager::SetSafeArea(safePanel.get(), false);
}

void DebugRoot::HideDebug() {
    showDebug = false;
    if (auto* p = safePanel.get()) p->SetActive(false);
}

// The panel's own dialogs come first, then the general ones. With no dialog to ask in, nothing is
// deleted.
void DebugRoot::OnClickDeleteSaveData() {
    auto* yesNo = dialogYesNo ? dialogYesNo.get() : GeneralRoot::systemDialogYesNo();
    if (!yesNo) return;
    yesNo->Open(ConfirmDelete, engine::Owned(this, [this](bool _yes) {
                    if (!_yes) return;
                    // One committed batch; from then on this run keeps its writes in memory, so nothing
                    // saved before the quit (options on a dialog's close, the room) brings data back.
                    SaveData::ClearData();
                    if (auto* store = engine::platform::PreferenceStore::Current()) {
                        // Flush comes before KeepInMemory, so the deletion is written out while
                        // the store still writes.
                        store->Flush();
                        store->KeepInMemory();
                    }
                    auto* ok = dialonoOk ? dialonoOk.get() : GeneralRoot::systemDialogOk();
                    // With no dialog to tell of it, the quit follows at once: the run must not go
                    // on with a store that no longer saves.
                    if (!ok) {
                        engine::platform::Device::RequestQuit();
                        return;
                    }
                    ok->Open(DeletedNotice, [] { engine::platform::Device::RequestQuit(); });
                }));
}

} // namespace game
