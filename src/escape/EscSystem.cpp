/*
 * Runs a room from its root object: it collects the room's items, tracks which views the
 * navigation buttons lead to, and passes talks, dialogs and the room's end on to whatever handles
 * them. Creation publishes the room as the shared instance and wakes its views; the first frame
 * then marks it initialized and may show the start view. After that, SetButtons stores the
 * neighbouring views, and a button tap moves to the stored one and triggers an automatic save.
 * Most references are optional, and a room that leaves one out simply goes without that feature.
 */
#include "escape/EscSystem.h"

#include <functional>

#include "ads/AdBannerManager.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscActionView.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "ui/DialogMessage.h"
#include "ui/UIBannerAdjuster.h"

namespace game {

namespace {
// A room may leave a button out; an empty reference is skipped.
void ShowButton(const engine::Ref<engine::ui::Button>& _button, bool _show) {
    if (auto* b = _button.get()) b->Object()->SetActive(_show);
}

// Every object below (and including) the root, inactive ones too, parents before children.
void VisitBelow(engine::SceneObject* _root, const std::function<void(engine::SceneObject*)>& _f) {
    // Walks a copy of the child list, because the callback activates objects and code run by that
    // may change the children. A child destroyed in the meantime is skipped along with all below
    // it.
    for (auto* child : std::vector<engine::SceneObject*>(_root->Children())) {
        if (child->IsDestroyed()) continue;
        _f(child);
        VisitBelow(child, _f);
    }
}
} // namespace

// backView, leftView, rightView and items are not declared here because they are filled at run
// time: the views by SetButtons, the items by OnCreate.
void EscSystem::Fields(engine::FieldVisitor& _v) {
    _v("escapeID", escapeID,
       engine::FieldHint{}.Note(
           "the chapter this room is: keys its saved record and its clear; a chapter of the catalogue"));
    _v("autoStart", autoStart,
       engine::FieldHint{}.Note(
           "shows onStartView by itself on the room's first frame (a room built outside the escape scene)"));
    _v("autoFadeIn", autoFadeIn,
       engine::FieldHint{}.Note("the escape scene fades in from black before showing onStartView; a chapter "
                                "room needs it, or the screen stays black"));
    _v("autoSaveOff", autoSaveOff,
       engine::FieldHint{}.Note("the room is not saved by itself as it changes (only by save actions)"));
    _v("onStartView", onStartView, engine::FieldHint{}.Note("the first view of a new play"));
    _v("gimmickVibrate", gimmickVibrate,
       engine::FieldHint{}.Note(
           "solved gimmicks and vibrate actions vibrate the device (when it can and the option is on)"));
    _v("forceBannerOff", forceBannerOff,
       engine::FieldHint{}.Note("the banner is hidden while this room is loaded and put back after"));
    _v("panelUI", panelUI,
       engine::FieldHint{}.Note("the room's button panel, fitted to the screen's safe area"));
    _v("safePanels", safePanels,
       engine::FieldHint{}.Note("panels given the size and place of panelUI once it is fitted"));
    _v("backButton", backButton,
       engine::FieldHint{}.Note(
           "shown while the view has a backView; its tap goes there (OnClick_backButton)"));
    _v("leftButton", leftButton,
       engine::FieldHint{}.Note(
           "shown while the view has a leftView; its tap goes there (OnClick_leftButton)"));
    _v("rightButton", rightButton,
       engine::FieldHint{}.Note(
           "shown while the view has a rightView; its tap goes there (OnClick_rightButton)"));
    _v("menuButton", menuButton,
       engine::FieldHint{}.Note("opens the in-game menu; shown and hidden with the navigation buttons"));
    _v("hintButton", hintButton,
       engine::FieldHint{}.Note("opens the hint window; shown and hidden with the navigation buttons"));
    _v("logButton", logButton, engine::FieldHint{}.Note("opens the talk log (OnClick_openLog)"));
    _v("itemRoot", itemRoot, engine::FieldHint{}.Note("the item bar; hidden while a talk or quiz is open"));
    _v("itemDialog", itemDialog, engine::FieldHint{}.Note("the item close-up window"));
    _v("messDialog", messDialog, engine::FieldHint{}.Note("the message window that EscActionMess opens"));
    _v("talkDialog", talkDialog, engine::FieldHint{}.Note("the talk window that EscActionTalk opens"));
    _v("quizDialog", quizDialog, engine::FieldHint{}.Note("the quiz window that EscActionQuiz opens"));
    _v("talkLog", talkLog, engine::FieldHint{}.Note("what the room keeps of its talks, saved with it"));
    _v("logDialog", logDialog, engine::FieldHint{}.Note("the backlog window of the talk log"));
    _v("dialogOK", dialogOK, engine::FieldHint{}.Note("the OK dialog the room's actions use"));
    _v("dialogs", dialogs,
       engine::FieldHint{}.Note("the room's other dialogs, which their actions find by their class"));
    _v("blockTouch", blockTouch,
       engine::FieldHint{}.Note("a full-screen touch blocker, shown while a puzzle's solve effect runs"));
    _v("notInitialize", notInitialize,
       engine::FieldHint{}.Note(
           "false: every item starts the room with a count of 0, whatever its count says"));
    _v("showNullImage", showNullImage,
       engine::FieldHint{}.Note("false: every touch area (NullImage) below the room is made fully "
                                "transparent when the room starts"));
    _v("itemMark", itemMark,
       engine::FieldHint{}.Note("drawn over the selected item's slot (it is moved into the slot); hidden "
                                "while no item is selected"));
    _v("inertAction", inertAction,
       engine::FieldHint{}.Note(
           "the room's default line: run when a tap on an article has nothing to do then "
           "(a branch without an action for the gimmick's state)"));
}

void EscSystem::OnCreate() {
    Debug::Log("EscSystem create: " + Object()->Name());
    // Set before the views are activated below, so code that runs on activation can already find
    // the room. Initialized() stays false until the first frame.
    instance = this;
    initialized = false;
    GetWorld().SetMultiTouch(false);
    // Every view goes live once, so every component of the room initialises before play.
    VisitBelow(Object(), [this](engine::SceneObject* _o) {
        // A view is activated before the walk goes down into it, so its children come up under an
        // active parent. Items are collected whether active or not, in the order of the walk.
        if (_o->GetComponent<EscActionView>()) _o->SetActive(true);
        if (auto* item = _o->GetComponent<EscItem>()) items.emplace_back(item);
    });
}

void EscSystem::OnFirstFrame() {
    if (!showNullImage) {
        for (auto* n : GetComponentsInChildren<engine::ui::NullImage>(true))
            n->color = engine::Color::Clear();
    }
    // Set before the start view is shown, so actions run by that move already see an initialized
    // room.
    initialized = true;
    if (autoStart && onStartView) {
        // OnCreate left every view active, so the start view is switched off first and the move
        // begins from a hidden view.
        onStartView->Object()->SetActive(false);
        onStartView->MoveExecute();
    }
    // The log button stands only in rooms that keep a log.
    if (!HasLog()) ShowButton(logButton, false);
    // The room starts touchable even if the blocker was left active in the room's data.
    BlockTouch(false);
}

void EscSystem::BlockTouch(bool _active) {
    if (auto* b = blockTouch.get()) b->SetActive(_active);
}

void TouchBlock::Hold(bool _block) {
    // Repeated calls with the same value do nothing, so the destructor's release has no effect on
    // a block that was never held or was already let go. The blocker itself is one switch, not a
    // count: with two holders, the first release turns it off for both.
    if (held_ == _block) return;
    held_ = _block;
    // The room is looked up at each call, not remembered. If it is already gone, only the held
    // flag changes.
    if (auto* room = EscSystem::instance.get()) room->BlockTouch(_block);
}

// A null view hides its button: SetButtons(v, nullptr, nullptr) shows back and hides left and
// right. The views are kept so that a tap knows where to go and SetButtonsActive can bring the
// same buttons back.
void EscSystem::SetButtons(EscActionView* _backView, EscActionView* _leftView, EscActionView* _rightView) {
    ShowButton(backButton, _backView != nullptr);
    ShowButton(leftButton, _leftView != nullptr);
    ShowButton(rightButton, _rightView != nullptr);
    backView = _backView;
    leftView = _leftView;
    rightView = _rightView;
}

// Hiding leaves the stored views alone, so showing restores just the buttons that have a target:
// with only backView set, left and right stay hidden. The hidden state is not remembered, so a
// SetButtons call made in between shows its buttons at once.
void EscSystem::SetButtonsActive(bool _value) {
    if (_value) {
        SetButtons(backView.get(), leftView.get(), rightView.get());
        ShowButton(menuButton, true);
    } else {
        ShowButton(backButton, false);
        ShowButton(leftButton, false);
        ShowButton(rightButton, false);
        ShowButton(menuButton, false);
    }
    ShowButton(hintButton, _value);
    ShowButton(logButton, _value && HasLog());
}

// Both halves are needed before the log button appears. Recording a talk needs only talkLog, so
// StartTalk and EndTalk do not ask this.
bool EscSystem::HasLog() const {
    return talkLog && logDialog;
}

void EscSystem::StartTalk(EscActionTalk* _talk) {
    if (auto* l = talkLog.get()) l->StartTalk(_talk);
}

void EscSystem::EndTalk(EscActionTalk* _talk) {
    if (auto* l = talkLog.get()) l->EndTalk(_talk);
}

bool EscSystem::IsTalkRead(const EscActionTalk* _talk) const {
    auto* l = talkLog.get();
    return l && _talk && l->IsRead(_talk);
}

void EscSystem::EndEscape(bool _clear, bool _deleteCache) {
    // Counted before the branch, so ends inside and outside the escape scene both show up in
    // EndCount().
    ++endCount;
    if (SceneSequence::nowScene() == scenes::Escape)
        SceneEscape::EndEscape(_clear, _deleteCache);
    else {
        // Outside the escape scene _deleteCache has no effect; only _clear is handed on, and
        // without a handler the warning is all that happens.
        Debug::LogWarning("EndEscape!!!!");
        if (endElsewhere) endElsewhere(_clear);
    }
}

DialogMessageOK* EscSystem::GetDialogOK() const {
    return dialogOK ? dialogOK.get() : GeneralRoot::systemDialogOk();
}

void EscSystem::OpenTalkLog() {
    if (logDialog && talkLog) logDialog->OpenHistoryLog(talkLog.get());
}

void EscSystem::OpenActiveTalkLog(int _talkIdx, int _msgIdx) {
    if (logDialog && talkLog) logDialog->OpenActiveLog(talkLog.get(), _talkIdx, _msgIdx);
}

// Inactive objects are searched too, then filtered by ActiveInHierarchy, so a view that is on
// under a hidden parent does not count. The first match wins; null means no view is showing.
EscActionView* EscSystem::ActiveView() {
    for (auto* v : GetComponentsInChildren<EscActionView>(true))
        if (v->Object()->ActiveInHierarchy()) return v;
    return nullptr;
}

void EscSystem::SetScreenSafeArea() {
    auto* panel = panelUI.get();
    if (!panel) return;
    // The panel is fitted first, because its resulting size and position are what the safe panels
    // copy below. Without a panel, nothing is fitted at all.
    AdBannerManager::SetSafeArea(panel, false);
    engine::Vec2 size = engine::ui::RectSize(panel);
    engine::Vec2 pos = engine::ui::WorldPosition(panel);
    for (auto& p : safePanels) {
        auto* o = p.get();
        if (!o) continue;
        o->EnsureRect().sizeDelta = size;
        engine::ui::SetWorldPosition(o, pos);
    }
    // A banner adjuster on the panel made way for the banner from the authored edges when the room
    // came up; the fitted edges are the ones it must keep and lower now.
    if (auto* banner = panel->GetComponent<UIBannerAdjuster>()) {
        // Done last, so the safe panels have already taken the panel's fitted size from before the
        // banner adjustment. Both flags are cleared before Adjust so that it starts over instead
        // of keeping its earlier state.
        banner->initialized = false;
        banner->adjustBanner = false;
        banner->Adjust();
    }
}

// A direction without a view does nothing and saves nothing. The save comes after the move, so it
// is taken with the new view in place.
void EscSystem::Navigate(EscActionView* _target) {
    if (!_target) return;
    _target->MoveExecute();
    EscSaveCache::AutoSave();
}

void EscSystem::OnClick_backButton() {
    // The target is read at the moment of the tap, so it is the one from the latest SetButtons
    // call.
    Navigate(backView.get());
}
void EscSystem::OnClick_leftButton() {
    Navigate(leftView.get());
}
void EscSystem::OnClick_rightButton() {
    Navigate(rightView.get());
}
void EscSystem::OnClick_openLog() {
    OpenTalkLog();
}

} // namespace game
