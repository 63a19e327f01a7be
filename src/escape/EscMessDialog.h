#pragma once
#include <limits>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscModalDialog.h"

namespace game {

class EscActionMess;

// The room's narration dialog: fades in, shows a message action's texts one after another
// (on taps, or by themselves), fades out and runs the action's follow-up.
class EscMessDialog : public EscActionDialog<EscActionMess> {
  public:
    static constexpr const char* Description =
        "The room's narration dialog: shows a message action's texts one after another.";
    static constexpr float AutoTime = 0.1f;
    static constexpr float MinAutoTime = 0.8f;
    // textTime while no text has finished appearing.
    static constexpr double NoTextTime = std::numeric_limits<float>::max();

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Image> board;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    // Optional: shown while a text stands whole and another follows it, so a page is never tapped away
    // unread; hidden on the last text, during fades and in automatic mode.
    engine::Ref<engine::SceneObject> more;
    engine::Ref<EscActionMess> mess;
    int32_t index = 0;
    engine::Color cacheBezelColor, cacheBoardColor;
    bool autoPlay = false;
    // Real time since start (not game time, so a pause counts against the display time).
    double textTime = NoTextTime;
    engine::RoutineHandle iteAuto;

    void Close();
    void OnClick();
    void Refresh();
    void SetAlpha(float _a);
    void SetTextAlpha(float _a);
    // Seconds a text stays up in automatic mode.
    static double DisplayTime(const std::string& _text);

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("panel", panel, engine::FieldHint{}.Note("the window: shown while a message plays"));
        _v("bezel", bezel,
           engine::FieldHint{}.Note("the dimmed full-screen backdrop, faded with the window"));
        _v("board", board, engine::FieldHint{}.Note("the board the text is drawn on"));
        _v("text", text, engine::FieldHint{}.Note("the page shown"));
        _v("button", button, engine::FieldHint{}.Note("the tap area that shows the next page"));
        _v("more", more, engine::FieldHint{}.Note("optional: shown while another page follows"));
    }

  protected:
    const char* Kind() const override { return "message"; }
    void Show(EscActionMess* _mess) override;
    // Its setup and its follow-up both run, as if it had been shown and closed at once.
    void PassBy(EscActionMess* _mess) override;
    std::string Unshowable(EscActionMess* _mess) override;
    void HideNow() override { ShowDialog(false); }

  private:
    void NextMessage();
    void SetInteractable(bool _value);
    void ShowDialog(bool _show);
    void ShowMore(bool _show);
    double Now() const;
    engine::Routine OpenAnim(float _delay);
    engine::Routine TextAnim();
    engine::Routine CloseAnim();
    engine::Routine AutoAnim();
};

} // namespace game
