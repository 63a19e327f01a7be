#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

namespace game {

class DialogBase : public engine::Component {
  public:
    static constexpr const char* Description =
        "A modal window: a panel that pops open and shut over a full-screen backdrop.";
    enum class State { Closed = 0, Open = 1, Opened = 2, Close = 3 };

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Button> closeButton;
    std::string closeSE;
    bool adResize = false;
    bool resized = false;
    float cacheOffsetY = 0;
    float cacheSizeH = 0;
    float cachePosY = 0;

    bool isOpen() const;

    virtual void Open();
    virtual void Opened() {}
    virtual void Close();
    virtual void Closed() {}
    virtual void WaitCloseOpen(DialogBase* _dialog);
    virtual engine::Routine OpenAnim();
    virtual engine::Routine CloseAnim();
    void OnClick_CloseButton();

    // Closed whatever the authored state: hidden at once (not even one frame of it is drawn), then
    // the dialog's own close runs so that its Closed hook sees the same path as any other close.
    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;

  protected:
    virtual engine::Routine ProcWaitCloseOpen(engine::Ref<DialogBase> _dialog);
    virtual void AdResize();
    void ShowCloseButton(bool _show);
    void SetPanelScale(float _s);
    // One frame of the pop animation (0.1 s, eased in); true once it has run its time.
    bool StepScale(float& _elapsed, float _from, float _to);
    // The base opening's pop: shows the backdrop and the panel, grows it from 0.7 to full size, then
    // shows the close button and calls Opened. Dialogs with openings of their own await it.
    engine::Routine PopOpen();
    // Hides panel and backdrop without an animation.
    void HideAtOnce();
};

// Plays a shell sound effect; empty names and "None" are silence.
void PlayDialogSE(const std::string& _name);

} // namespace game

ESCAPE_ENUM_NAMES(game::DialogBase::State, "Closed", "Open", "Opened", "Close");
