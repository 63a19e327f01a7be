#include "shell/DialogMenu.h"

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "engine/core/Owned.h"
#include "engine/platform/Device.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "shell/ContactMail.h"

namespace game {

using engine::wait::EndOfFrame;
using engine::wait::While;

// ---- DialogMenu

void DialogMenu::Closed() {
    OptionData::SaveOption();
}

DialogMessageYesNo* DialogMenu::YesNo() const {
    return dialogYesNo ? dialogYesNo.get() : GeneralRoot::systemDialogYesNo();
}

void DialogMenu::OnClick_Home() {
    auto* yesNo = YesNo();
    if (!yesNo) return;
    yesNo->Open(ConfirmHome, [](bool _yes) {
        if (!_yes) return;
        SceneSequence::ChangeSceneForce(scenes::Home);
        AudioManager::StopBGM("BGM0", 0.7f);
    });
}

void DialogMenu::OnClick_Profile() {
    SceneSequence::ChangeSceneForce(scenes::Profile);
    AudioManager::StopBGM("BGM0", 0.7f);
}

void DialogMenu::OnClick_Contact() {
    // A double tap asks once and opens the mail program once.
    if (contact_.IsRunning()) return;
    contact_ = StartRoutine(ContactSequence(), "ContactSequence");
}

engine::Routine DialogMenu::ContactSequence() {
    Close();
    co_await While([this] { return isOpen(); });
    co_await EndOfFrame();
    auto* yesNo = YesNo();
    if (!yesNo) co_return;
    waiting_ = true;
    // The question may be the system dialog, which outlives this menu's scene: the answer is held by
    // the menu and dropped once it is gone.
    yesNo->Open(ConfirmContact, engine::Owned(this, [this](bool _yes) {
                    waiting_ = false;
                    answer_ = _yes;
                    AudioManager::PlaySE(_yes ? "Pi" : "Bu", 1.0f);
                }));
    co_await While([this] { return waiting_; });
    if (answer_) {
        ContactMail::OpenMail();
        co_return;
    }
    co_await EndOfFrame();
    Open();
}

void DialogMenu::OnClick_Option() {
    if (!dialogOption || !isOpen()) return;
    StartRoutine(OptionSequence(), "OptionSequence");
}

engine::Routine DialogMenu::OptionSequence() {
    Close();
    co_await While([this] { return isOpen(); });
    co_await EndOfFrame();
    engine::Ref<DialogBase> option = dialogOption;
    if (!option) co_return;
    option->Open();
    co_await While([option] { return option && option->isOpen(); });
    co_await EndOfFrame();
    Open();
}

// ---- DialogOption

void DialogOption::Open() {
    isInit = true;
    // A sound that is off comes back at the volume this dialog last saw it at, else at full volume.
    if (OptionData::GetVolumeBGM() > 0) keptBGM_ = OptionData::GetVolumeBGM();
    if (OptionData::GetVolumeSE() > 0) keptSE_ = OptionData::GetVolumeSE();
    if (auto* s = sliderBGM.get()) s->SetValue(float(OptionData::GetVolumeBGM()));
    if (auto* s = sliderSE.get()) s->SetValue(float(OptionData::GetVolumeSE()));
    if (auto* t = toggleVibrate.get()) t->SetIsOn(OptionData::IsVibrate());
    if (auto* t = toggleSkipRead.get()) t->SetIsOn(OptionData::IsSkipReadOnly());
    isInit = false;
    Refresh();
    DialogBase::Open();
}

void DialogOption::Switch(engine::ui::Slider* _slider, engine::ui::Toggle* _toggle, int& _kept) {
    if (isInit || !_slider || !_toggle) return;
    if (_toggle->isOn) {
        _slider->SetValue(float(_kept));
    } else {
        _kept = std::max(1, int(_slider->value));
        _slider->SetValue(0);
    }
    // The slider may not have moved (it was there already): the badge still says what is heard.
    Refresh();
}

void DialogOption::OnValueChanged_ToggleBGM() {
    Switch(sliderBGM.get(), toggleBGM.get(), keptBGM_);
}

void DialogOption::OnValueChanged_ToggleSE() {
    Switch(sliderSE.get(), toggleSE.get(), keptSE_);
}

void DialogOption::Refresh() {
    // By the volume the slider gives (its whole part), so a slider just off its left end reads OFF
    // as the silence it is.
    if (auto* t = toggleBGM.get()) t->SetIsOn(sliderBGM && int(sliderBGM->value) > 0, false);
    if (auto* t = toggleSE.get()) t->SetIsOn(sliderSE && int(sliderSE->value) > 0, false);
}

void DialogOption::OnValueChanged_BGM() {
    if (isInit) return;
    int bgm = sliderBGM ? int(sliderBGM->value) : OptionData::GetVolumeBGM();
    int se = sliderSE ? int(sliderSE->value) : OptionData::GetVolumeSE();
    OptionData::SetVolume(bgm, se);
    Refresh();
}

void DialogOption::OnValueChanged_Vibrate() {
    if (isInit || !toggleVibrate) return;
    bool on = toggleVibrate->isOn;
    OptionData::SetVibrate(on);
    if (on && engine::platform::Device::SupportsVibration()) engine::platform::Device::Vibrate();
}

void DialogOption::OnValueChanged_SkipRead() {
    if (isInit || !toggleSkipRead) return;
    OptionData::SetSkipReadOnly(toggleSkipRead->isOn);
}

void DialogOption::Closed() {
    OptionData::SaveOption();
}

} // namespace game
