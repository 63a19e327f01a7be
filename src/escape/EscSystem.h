#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "escape/EscDialogs.h"
#include "escape/EscItem.h"
#include "escape/EscMessDialog.h"
#include "escape/EscObject.h"

namespace game {

class EscActionView;
class DialogMessageOK;

class EscSystem : public engine::Component {
  public:
    static constexpr const char* Description = "The room controller, on the room's root object: views, "
                                               "navigation buttons, items and the room's dialogs.";
    inline static engine::Ref<EscSystem> instance;

    std::string escapeID;
    bool autoStart = false;
    bool autoFadeIn = false;
    bool autoSaveOff = false;
    engine::Ref<EscActionView> onStartView;
    bool gimmickVibrate = false;
    bool forceBannerOff = false;
    engine::Ref<engine::SceneObject> panelUI;
    std::vector<engine::Ref<engine::SceneObject>> safePanels;
    engine::Ref<engine::ui::Button> backButton, leftButton, rightButton;
    engine::Ref<engine::ui::Button> menuButton, hintButton, logButton;
    engine::Ref<engine::SceneObject> itemRoot;
    engine::Ref<EscItemDialog> itemDialog;
    engine::Ref<EscMessDialog> messDialog;
    engine::Ref<EscTalkWindow> talkDialog;
    engine::Ref<EscQuizWindow> quizDialog;
    engine::Ref<EscTalkHistory> talkLog;
    engine::Ref<EscBacklogWindow> logDialog;
    engine::Ref<DialogMessageOK> dialogOK;
    // The room's other dialogs, found by their class (`Dialog<T>()`): a dialog the room itself never
    // opens joins this list in the shell rather than taking a field of the room's own.
    std::vector<engine::Ref<EscModalDialog>> dialogs;
    engine::Ref<engine::SceneObject> blockTouch;
    bool notInitialize = true;
    bool showNullImage = true;
    // Drawn over the selected item's slot (moved into it), so the choice does not rest on brightness.
    engine::Ref<engine::SceneObject> itemMark;
    // The room's default line: what a tap on a thing that has nothing to do then says (a locked chest).
    engine::Ref<EscAction> inertAction;
    engine::Ref<EscActionView> backView, leftView, rightView;
    std::vector<engine::Ref<EscItem>> items;

    bool Initialized() const { return initialized; }
    // The first of the room's dialogs that is a T; none if the shell lists none.
    template <class T> T* Dialog() const {
        for (auto& d : dialogs)
            if (auto* t = dynamic_cast<T*>(d.get())) return t;
        return nullptr;
    }
    // Outside the escape scene (a room played by itself, in a preview or a tool) the room's end goes
    // here instead of to the chapter flow.
    inline static std::function<void(bool _clear)> endElsewhere;
    // How often this room's end action ran.
    int EndCount() const { return endCount; }

    void BlockTouch(bool _active);
    void SetButtons(EscActionView* _backView, EscActionView* _leftView, EscActionView* _rightView);
    void SetButtonsActive(bool _value);
    void StartTalk(EscActionTalk* _talk);
    void EndTalk(EscActionTalk* _talk);
    // The talk was read before, by the room's talk log; a room without one has read nothing.
    bool IsTalkRead(const EscActionTalk* _talk) const;
    void EndEscape(bool _clear, bool _deleteCache);
    // The room's OK dialog, or the general one when the room has none (as the home screen does).
    DialogMessageOK* GetDialogOK() const;
    // The room keeps a talk log and has the backlog to show it.
    bool HasLog() const;
    void OpenTalkLog();
    void OpenActiveTalkLog(int _talkIdx, int _msgIdx);
    EscActionView* ActiveView();
    void SetScreenSafeArea();
    void OnClick_backButton();
    void OnClick_leftButton();
    void OnClick_rightButton();
    void OnClick_openLog();

    void OnCreate() override;
    void OnFirstFrame() override;
    // A phone turned: the room is fitted to the safe area as it is now.
    void OnScreenChanged() override { SetScreenSafeArea(); }
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void Navigate(EscActionView* _target);
    bool initialized = false;
    int endCount = 0;
};

// Holds the room's touch blocker while asked to, and lets it go when it goes: held inside a routine, a
// routine cut off (its object hidden) never leaves the room blocked.
class TouchBlock {
  public:
    TouchBlock() = default;
    ~TouchBlock() { Hold(false); }
    TouchBlock(const TouchBlock&) = delete;
    TouchBlock& operator=(const TouchBlock&) = delete;
    void Hold(bool _block);
    bool Held() const { return held_; }

  private:
    bool held_ = false;
};

} // namespace game
