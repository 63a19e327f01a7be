#pragma once
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscDialogs.h"
#include "story/EscTalkData.h"

namespace game {

class EscActionTalk;

// The room's conversation window: plays a talk script entry by entry, one message per advance,
// read by taps (Normal), by itself (Auto, Skip), or put away to look at the picture (Hide).
class EscTalkDialog : public EscTalkWindow {
  public:
    static constexpr const char* Description =
        "The room's conversation window: plays a talk entry by entry, in Normal, Auto, Skip or Hide mode.";
    enum class Mode : int32_t { Normal, Auto, Skip, Hide, Log };

    static constexpr float AutoTime = 0.09f;
    static constexpr float MinAutoTime = 1.4f;
    // textTime while no message has finished appearing.
    static constexpr double NoTextTime = std::numeric_limits<float>::max();

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> skipCancel;
    engine::Ref<engine::SceneObject> objCharas;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Image> board;
    engine::Ref<engine::ui::Text> talker;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> hideText;
    engine::Ref<engine::ui::Image> talkerBG;
    engine::Ref<engine::ui::Image> hideImage, autoImage, skipImage, logImage;
    engine::Ref<engine::ui::Button> buttonHide, buttonAuto, buttonSkip, buttonLog;
    // Optional: shown while the window is put away (Hide), to say how it comes back.
    engine::Ref<engine::SceneObject> hideGuide;
    // Optional: shown while Auto reads by itself.
    engine::Ref<engine::SceneObject> autoOn;

    engine::Ref<EscActionTalk> talk;
    int32_t talkIdx = 0;
    int32_t msgIdx = 0;
    std::vector<std::pair<engine::Ref<engine::ui::Image>, float>> dicFigures;
    std::vector<engine::Ref<engine::ui::Image>> hideFigures;
    Mode mode = Mode::Normal;
    bool isTalk = false;
    // Real time since start, so a slowed or paused game clock does not stretch reading times.
    double textTime = NoTextTime;
    bool waitAuto = false;
    engine::RoutineHandle figureCoroutine;
    engine::RoutineHandle iteMode;

    bool isHide() const { return mode == Mode::Hide; }
    bool isAuto() const { return mode == Mode::Auto; }
    bool isSkip() const { return mode == Mode::Skip; }
    // Skip may pass the talk shown: any talk, or with the option "skip only what has been read" one
    // the room's talk log has seen to its end.
    bool MaySkip() const;
    // The window takes taps (a message is up, no change under way).
    bool Interactable() const;

    void Close();
    void Refresh();
    void OnClickPanel();
    void OnClickBezel();
    void OnClickHide();
    void OnClickAuto();
    void OnClickSkip();
    void OnClickLog();
    void OnClickSkipCancel();

    // Figures: no targets means every registered figure.
    void SetFigureAlpha(float _a, const std::vector<engine::ui::Image*>& _targets = {});
    void ResetFigureAlpha(const std::vector<engine::ui::Image*>& _targets = {});

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;

  protected:
    const char* Kind() const override { return "talk"; }
    void Show(EscActionTalk* _talk) override;
    // Its follow-up runs.
    void PassBy(EscActionTalk* _talk) override;
    void HideNow() override;

  private:
    void NextMessage();
    void ChangeMode(Mode _mode);
    void SetModeControls();
    void ProcMessage(const EscTalkData& _data);
    void SetMessage();
    void ProcStill(const EscTalkData& _data);
    void ProcFade(const EscTalkData& _data);
    void ProcTalkEnd();
    void ProcPlayBGM(const EscTalkData& _data);
    void ProcStopBGM(const EscTalkData& _data);
    void ProcPlaySE(const EscTalkData& _data);
    void SetAlpha(float _a);
    void SetTextAlpha(float _a);
    void SetInteractable(bool _value);
    void ShowDialog(bool _show);
    double Now() const;
    const EscTalkData* Entry() const;

    engine::Routine ProcTalk();
    engine::Routine OpenAnim();
    engine::Routine CloseAnim(engine::Ref<EscActionTalk> _ended);
    engine::Routine TextAnim(bool _next);
    // The Auto and Skip routines: one loop, told apart by their mode.
    engine::Routine ReadMessage(Mode _mode);
    engine::Routine HideAnim(bool _hide);
    engine::Routine ProcChara();
    engine::Routine FigureAnim();
    engine::Routine ProcMoveChara(EscTalkData _data);
    void StopFigures();

    // Set by Close, so an opening that ran through a script without messages stops there.
    bool closing_ = false;
    engine::RoutineHandle textAnim_;
    // The figure routine has not begun: it waits for the window to open.
    bool figureWaiting_ = false;
    // The entry and message on screen (the log opens at them).
    int32_t shownTalkIdx_ = 0, shownMsgIdx_ = 0;
    // Everything else drawn in the window (the mode buttons' labels, the Auto mark), with its
    // authored alpha: it fades with the window.
    std::vector<std::pair<engine::Ref<engine::ui::Graphic>, float>> windowGraphics_;
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscTalkDialog::Mode, "Normal", "Auto", "Skip", "Hide", "Log");
