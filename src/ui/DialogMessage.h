/*
 * Declares a notice with one button and a yes/no question, both built on the base dialog's opening
 * and closing, and a singleton that holds one of each. A caller passes the texts and a callback to
 * Open and returns at once; the answer comes later through the callback, from the Closed hook. The
 * callback and the answered flag belong to one opening at a time, so a dialog serves one caller at
 * a time.
 */
#pragma once
#include <functional>
#include <string>

#include "frame/Singleton.h"
#include "ui/DialogBase.h"

namespace game {

class DialogMessageOK : public DialogBase {
  public:
    static constexpr const char* Description =
        "A notice with one button; its callback runs once, after the dialog has closed.";
    engine::Ref<engine::ui::Text> title, message, buttonText;
    engine::Ref<engine::SceneObject> objTitle;
    std::string okSE;
    engine::Ref<engine::ui::Button> buttonOK;
    // When false, Refresh leaves the backdrop's button off and OnClickBezel does nothing.
    bool enableBezelOK = false;
    engine::Ref<engine::ui::Button> buttonBezel;
    // Holds the callback only between Open and Closed. It is called after the caller has returned,
    // so whatever it captures must live until then.
    std::function<void()> callback;

    using DialogBase::Open;
    // The using line above is needed because overloads named Open in this class would otherwise
    // hide the base class's Open without arguments.
    void Open(const std::string& _message, std::function<void()> _callback);
    void Open(const std::string& _title, const std::string& _message, std::function<void()> _callback);
    void Open(const std::string& _title, const std::string& _message, const std::string& _button,
              std::function<void()> _callback);
    void OnClickOK();
    void OnClickBezel();
    void Close() override;
    void Closed() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void Refresh(const std::string& _title, const std::string& _message, const std::string& _button);
    // Set by the first tap and cleared by Refresh: it keeps a double tap from playing the sound
    // and starting the close twice.
    bool answered_ = false;
};

class DialogMessageYesNo : public DialogBase {
  public:
    static constexpr const char* Description =
        "A question with Yes and No; the callback gets true only for Yes.";
    engine::Ref<engine::ui::Text> title, message;
    engine::Ref<engine::SceneObject> objTitle;
    std::string yesSE, noSE;
    engine::Ref<engine::ui::Button> buttonYes, buttonNo;
    bool enableBezelButton = false;
    // Has an effect only while enableBezelButton is true.
    bool bezelButtonYes = false;
    engine::Ref<engine::ui::Button> buttonBezel;
    bool clickYes = false;
    std::function<void(bool)> callback;

    using DialogBase::Open;
    void Open(const std::string& _message, std::function<void(bool)> _callback);
    void Open(const std::string& _title, const std::string& _message, std::function<void(bool)> _callback);
    void OnClickYes();
    void OnClickNo();
    void OnClickBezel();
    void Close() override;
    void Closed() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void Refresh(const std::string& _title, const std::string& _message);
    // Both buttons and the backdrop come through here, so the rule of one answer per opening is
    // kept in one place.
    void Answer(bool _yes);
    bool answered_ = false;
};

// The dialogs are references set through the fields, not created here, so either can be empty.
class GeneralRoot : public Singleton<GeneralRoot> {
  public:
    static constexpr const char* Description = "Holds one of each general dialog for system-wide use.";
    static constexpr const char* ClassName = "GeneralRoot";
    engine::Ref<DialogMessageOK> dialogOk;
    engine::Ref<DialogMessageYesNo> dialogYesNo;

    static DialogMessageOK* systemDialogOk();
    static DialogMessageYesNo* systemDialogYesNo();
    void Fields(engine::FieldVisitor& _v) override {
        _v("dialogOk", dialogOk, engine::FieldHint{}.Note("the program's OK dialog (notices)"));
        _v("dialogYesNo", dialogYesNo, engine::FieldHint{}.Note("the program's yes/no question"));
    }
};

} // namespace game
