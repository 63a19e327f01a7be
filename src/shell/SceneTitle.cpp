/*
 * Shows the title and takes the player from a tap to the home scene. OnClickStart decides whether
 * to ask about playing offline, and StartLogin then locks the screen and starts loading the
 * player's data, whose callback changes the scene. The starting flag is set only in StartLogin, so
 * a declined question leaves the title ready for another tap. The offline question and the contact
 * question go through the same dialog, chosen by YesNo.
 */
#include "shell/SceneTitle.h"

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "engine/core/Owned.h"
#include "engine/platform/Device.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"
#include "frame/VirtualScreen.h"
#include "shell/ContactMail.h"

namespace game {

const char* const SceneTitle::PolicyURL = ESCAPE_POLICY_URL;

void SceneTitle::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the title's buttons, kept inside the safe area"));
    _v("loading", loading, engine::FieldHint{}.Note("shown while the next scene is being started"));
    _v("touchScreen", touchScreen,
       engine::FieldHint{}.Note("the full-screen area whose tap starts the game"));
    _v("copyrightBuffer", copyrightBuffer,
       engine::FieldHint{}.Note(
           "room kept under the copyright line, shown on a screen without a safe-area inset"));
    _v("bannerArea", bannerArea, engine::FieldHint{}.Note("room kept for the banner, shown while it is"));
    _v("dialogYesNo", dialogYesNo, engine::FieldHint{}.Note("the title's yes/no question"));
}

// Looked up at each use, not stored. Callers test the result for null before opening it.
DialogMessageYesNo* SceneTitle::YesNo() const {
    return dialogYesNo ? dialogYesNo.get() : GeneralRoot::systemDialogYesNo();
}

void SceneTitle::OnInitializeScene() {
    Debug::Log("SceneTitle OnInitializeScene");
}

void SceneTitle::OnReadyScene() {
    Debug::Log("SceneTitle OnReadyScene");
    AdBannerManager::SetSafeArea(panel.get(), false);
    // The room follows whether the banner is showing at this moment; OnScreenChanged does not look
    // at it again.
    if (auto* b = bannerArea.get()) b->SetActive(AdBannerManager::IsShow());
    if (auto* c = copyrightBuffer.get()) c->SetActive(!VirtualScreen::IsExistSafeArea());
}

void SceneTitle::OnScreenChanged() {
    AdBannerManager::SetSafeArea(panel.get(), false);
    if (auto* c = copyrightBuffer.get()) c->SetActive(!VirtualScreen::IsExistSafeArea());
}

// Sets the loading sign and the touch area to the opposite of what StartLogin does, before the
// fade-in reveals them.
void SceneTitle::OnStartScene() {
    Debug::Log("SceneTitle OnStartScene");
    AudioManager::PlayBGM("BGM0", "02-Title", true, 1, 0, false);
    if (auto* l = loading.get()) l->SetActive(false);
    if (auto* t = touchScreen.get()) t->SetActive(true);
    UIForeground::Fadein(0.6f, engine::Color::Black());
}

void SceneTitle::OnClickStart() {
    // Covers both stretches in which a tap must do nothing: the loading begun by StartLogin and a
    // scene change already under way.
    if (starting || SceneSequence::sceneChanging()) return;
    AudioManager::PlaySE("Pirorin", 1);
    if (engine::platform::Device::IsReachable()) {
        StartLogin();
        return;
    }
    auto* yesNo = YesNo();
    // With no dialog to ask through, the game starts offline without the question, so the tap is
    // not lost.
    if (!yesNo) {
        StartLogin();
        return;
    }
    // A further tap while the question is up must not open it again.
    if (yesNo->isOpen()) return;
    yesNo->Open(DisconnectConfirmTitle, DisconnectConfirmMsg, engine::Owned(this, [this](bool _yes) {
                    if (_yes)
                        StartLogin();
                    else
                        AudioManager::PlaySE("Bu", 1);
                }));
}

void SceneTitle::StartLogin() {
    auto* player = PlayerData::Instance();
    // Leaves before starting is set and the touch area hidden, so the title still answers taps.
    if (!player) return;
    starting = true;
    if (auto* l = loading.get()) l->SetActive(true);
    if (auto* t = touchScreen.get()) t->SetActive(false);
    // The result is not looked at: home follows whether it is true or false. The callback captures
    // nothing, so it does not depend on this scene still existing when it runs.
    player->Initialize([](bool /*_result*/) {
        SceneSequence::ChangeSceneForce(scenes::Home);
        AudioManager::StopBGM("BGM0", 0.7f);
    });
}

void SceneTitle::OnClickPolicy() {
    engine::platform::Device::OpenUrl(PolicyURL);
}

void SceneTitle::OnClickContact() {
    auto* yesNo = YesNo();
    if (!yesNo) return;
    yesNo->Open(ContactConfirmMsg, [](bool _yes) {
        if (_yes)
            ContactMail::OpenMail();
        else
            AudioManager::PlaySE("Bu", 1);
    });
}

void SceneTitle::OnClickLink() {
    Debug::Log("Link");
}
void SceneTitle::OnClickTwitter() {
    Debug::Log("Twitter");
}
void SceneTitle::OnClickLINE() {
    Debug::Log("LINE");
}
void SceneTitle::OnClickFB() {
    Debug::Log("FB");
}
void SceneTitle::OnClickRegister() {
    Debug::Log("Register");
}
void SceneTitle::OnClickKenri() {
    Debug::Log("Kenri");
}

} // namespace game
