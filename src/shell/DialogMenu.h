#pragma once
#include "engine/ui/Controls.h"
#include "ui/DialogMessage.h"

namespace game {

class DialogMenu : public DialogBase {
  public:
    static constexpr const char* Description =
        "The in-game menu: home (after a confirmation), the profiles, the contact mail.";
    static constexpr const char* ConfirmHome = "謎解きを中断して\nホーム画面に戻りますか？";
    static constexpr const char* ConfirmContact =
        "お問い合わせメールを送信しますか？\n\nメーラーが起動されますので、\nお問い合わせ内容をご記入の上\n送"
        "信してください。";

    engine::Ref<DialogMessageYesNo> dialogYesNo;
    // Opened by the option button in the menu's place: the menu steps aside while it shows (it would
    // stand under it) and comes back when it closes. None: the button's own wiring opens what it opens.
    engine::Ref<DialogBase> dialogOption;

    void Open() override { DialogBase::Open(); }
    void Closed() override;
    void OnClick_Home();
    void OnClick_Profile();
    void OnClick_Contact();
    void OnClick_Operate() {}
    void OnClick_Option();
    void OnClick_Copyright() {}
    void Fields(engine::FieldVisitor& _v) override {
        DialogBase::Fields(_v);
        _v("dialogYesNo", dialogYesNo,
           engine::FieldHint{}.Note("the menu's own question (home, contact); none: the program's"));
        _v("dialogOption", dialogOption,
           engine::FieldHint{}.Note(
               "the options window the menu steps aside for; none: the button's own wiring opens it"));
    }

  private:
    // The menu's own question dialog, else the system one.
    DialogMessageYesNo* YesNo() const;
    engine::Routine ContactSequence();
    engine::Routine OptionSequence();
    bool waiting_ = false;
    bool answer_ = false;
    engine::RoutineHandle contact_;
};

// The options: music and effect volumes, vibration; written through as the controls move, saved on close.
class DialogOption : public DialogBase {
  public:
    static constexpr const char* Description = "The options dialog: music and effect volumes, vibration and "
                                               "skipping only what was read, saved on close.";
    engine::Ref<engine::ui::Slider> sliderBGM, sliderSE;
    engine::Ref<engine::ui::Toggle> toggleBGM, toggleSE, toggleVibrate;
    // "Skip only what has been read" (optional: a layout without it leaves the option as it is).
    engine::Ref<engine::ui::Toggle> toggleSkipRead;
    bool isInit = false;

    void Open() override;
    void Closed() override;
    void OnValueChanged_BGM();
    void OnValueChanged_SE() { OnValueChanged_BGM(); }
    void OnValueChanged_Vibrate();
    void OnValueChanged_SkipRead();
    // The ON/OFF badges switch their sound off, and back on at the volume it had before.
    void OnValueChanged_ToggleBGM();
    void OnValueChanged_ToggleSE();
    void Fields(engine::FieldVisitor& _v) override {
        DialogBase::Fields(_v);
        _v("sliderBGM", sliderBGM,
           engine::FieldHint{}.Note("the music volume: a Slider from 0 to 100, the stored volume"));
        _v("toggleBGM", toggleBGM,
           engine::FieldHint{}.Note(
               "the music's ON/OFF badge: off sets its volume to 0, on gives the last one back"));
        _v("sliderSE", sliderSE,
           engine::FieldHint{}.Note("the effects volume: a Slider from 0 to 100, the stored volume"));
        _v("toggleSE", toggleSE, engine::FieldHint{}.Note("the effects' ON/OFF badge, as toggleBGM"));
        _v("toggleVibrate", toggleVibrate,
           engine::FieldHint{}.Note("vibration on a solve, where the device can"));
        _v("toggleSkipRead", toggleSkipRead,
           engine::FieldHint{}.Note("on: the talk window's Skip passes only talks already read"));
    }

  private:
    void Refresh();
    // Switches one sound off (its slider to 0) or on again at the volume it had last.
    void Switch(engine::ui::Slider* _slider, engine::ui::Toggle* _toggle, int& _kept);
    // The volumes a badge turned on gives back: the last above 0 the dialog saw, else full.
    int keptBGM_ = 100, keptSE_ = 100;
};

} // namespace game
