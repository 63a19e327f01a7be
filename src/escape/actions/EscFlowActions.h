/*
 * Controls the course of a room through actions that start other actions, in turn, by gimmick
 * state, once, together or after a delay, and through some that set toggles, save, end the chapter
 * or write preferences. They chain through Execute, passing over empty slots. Those with progress
 * to keep, namely the sequence, the once action and the timer, expose it through State and ask for
 * a save after running. Execute does not wait for what a called action leaves going, so a timer's
 * later part comes after its caller has returned.
 */
#pragma once
#include <string>
#include <vector>

#include "escape/EscArticle.h"
#include "escape/EscObject.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class ActionReport;

// Each execution runs one entry and then moves idxSeq on, so with three actions it goes 0, 1, 2, 3
// and a fourth execution does nothing. An empty slot still uses up its turn.
class EscActionSequence : public EscAction {
  public:
    static constexpr const char* Description =
        "Runs the next of its actions on each execution; once used up, nothing.";
    std::vector<engine::Ref<EscAction>> seqActions;
    // May equal the size of seqActions, which means used up; State therefore allows that size as
    // the upper bound, not the last index.
    int idxSeq = 0;
    void Execute() override;
    // A damaged index starts the list over rather than passing actions by.
    void State(StateVisitor& _s) override { _s.Int(nullptr, idxSeq, 0, 0, int32_t(seqActions.size())); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("seqActions", seqActions,
           engine::FieldHint{}.Note(
               "run one a time: each execution runs the next (saved); none once all have run"));
        _v("idxSeq", idxSeq, engine::FieldHint::AtLeast(0).Note("the next of seqActions to run (saved)"));
    }
};

class EscActionBranch : public EscAction {
  public:
    static constexpr const char* Description =
        "Runs one of two actions by whether its gimmicks are all solved.";
    engine::Ref<EscAction> falseAction, trueAction;
    // Starts with one empty slot, which counts as solved: left like that, trueAction runs.
    std::vector<engine::Ref<EscGimmick>> gimmicks{engine::Ref<EscGimmick>()};
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("falseAction", falseAction, engine::FieldHint{}.Note("run when any of gimmicks is unsolved"));
        _v("trueAction", trueAction,
           engine::FieldHint{}.Note("run when every gimmick of gimmicks is solved (empty slots skipped)"));
        _v("gimmicks", gimmicks, engine::FieldHint{}.Note("the gimmicks whose solved flags pick the branch"));
    }
};

// In Branch mode three executions run firstAction, nextAction, nextAction; in Action mode they run
// onceAction, nothing, nothing. The flag is set even when the chosen slot is empty, so an
// execution with nothing to run also uses up the first time.
class EscActionOnce : public EscAction {
  public:
    static constexpr const char* Description =
        "Runs an action only the first time, or one action the first time and another after.";
    enum class Mode { Action = 0, Branch = 1 };
    Mode mode = Mode::Action;
    engine::Ref<EscAction> onceAction;
    engine::Ref<EscAction> firstAction, nextAction;
    bool flag = false;
    bool IsExecuted() const { return flag; }
    void Execute() override;
    void State(StateVisitor& _s) override { _s.Bool(nullptr, flag, false); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("mode", mode,
           engine::FieldHint{}.Note("Action: onceAction the first time only; Branch: firstAction the first "
                                    "time, nextAction after"));
        _v("onceAction", onceAction,
           engine::FieldHint{}.Note("run on the first execution only (mode Action)"));
        _v("firstAction", firstAction, engine::FieldHint{}.Note("run on the first execution (mode Branch)"));
        _v("nextAction", nextAction, engine::FieldHint{}.Note("run on every later execution (mode Branch)"));
        _v("flag", flag, engine::FieldHint{}.Note("executed once already (saved)"));
    }
};

// Starts the entries in order without waiting: with a timer of 0.1 seconds first, its preAction
// runs, then the next entry, and its postAction only after the delay.
class EscActionExecute : public EscAction {
  public:
    static constexpr const char* Description = "Runs a list of actions.";
    std::vector<engine::Ref<EscAction>> actions{engine::Ref<EscAction>()};
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("actions", actions, engine::FieldHint{}.Note("run in order, each execution"));
    }
};

class EscActionTimer : public EscAction {
  public:
    static constexpr const char* Description = "Runs an action, waits delayTime seconds, runs another.";
    engine::Ref<EscAction> preAction, postAction;
    bool onEnable = false;
    float delayTime = 0.1f;
    // A run sets enable to the opposite of this: true leaves the timer spent, false leaves it
    // ready for the next execution.
    bool once = true;
    bool enable = true;
    // The room takes no taps while it waits: for a solve's animation that leads to its message, so a tap
    // meant for the room neither changes the view under the animation nor lands on the coming window.
    bool blockTouch = false;
    // Goes through Execute and so its checks: while the room is not yet initialised, being enabled
    // neither runs the timer nor spends it.
    void OnEnable() override;
    void Execute() override;
    // Storing enable keeps a spent one-shot spent after a restore, since Execute returns at once
    // when it is false.
    void State(StateVisitor& _s) override { _s.Bool(nullptr, enable, true); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction, engine::FieldHint{}.Note("run at once"));
        _v("postAction", postAction, engine::FieldHint{}.Note("run after delayTime"));
        _v("onEnable", onEnable, engine::FieldHint{}.Note("runs whenever its object is shown"));
        _v("delayTime", delayTime,
           engine::FieldHint::AtLeast(0).Note("seconds between preAction and postAction"));
        _v("once", once, engine::FieldHint{}.Note("runs only the first time"));
        _v("enable", enable, engine::FieldHint{}.Note("false: the timer does nothing"));
        _v("blockTouch", blockTouch, engine::FieldHint{}.Note("the room takes no taps during the delay"));
    }

  private:
    // Takes the report by value: Execute returns while the delay runs, so a reference would be
    // left pointing at a destroyed local.
    engine::Routine DelayAction(ActionReport _report);
};

// A toggle in both lists ends on, because offToggles are handled first. The save is asked for
// once, for all changed toggles together.
class EscActionResetToggle : public EscAction {
  public:
    static constexpr const char* Description = "Sets toggles off and on.";
    std::vector<engine::Ref<EscToggle>> onToggles, offToggles;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("onToggles", onToggles, engine::FieldHint{}.Note("set on, after offToggles are set off"));
        _v("offToggles", offToggles, engine::FieldHint{}.Note("set off"));
    }
};

class EscActionSave : public EscAction {
  public:
    static constexpr const char* Description =
        "Saves the escape in progress at once, or marks it to restart from the beginning.";
    bool refreshDic = true;
    // Takes precedence: when true, refreshDic is not read.
    bool forceInit = false;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("refreshDic", refreshDic,
           engine::FieldHint{}.Note("reads every component's state again before saving"));
        _v("forceInit", forceInit,
           engine::FieldHint{}.Note("instead of saving, marks the chapter to start over from the beginning"));
    }
};

class EscActionEndEscape : public EscAction {
  public:
    static constexpr const char* Description = "Ends the chapter as cleared.";
    bool deleteSave = true;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("deleteSave", deleteSave,
           engine::FieldHint{}.Note("the escape in progress is deleted when the chapter ends"));
    }
};

// Writes a flag, a text or a number to the preference store (story flags that chapters' play conditions
// read).
class EscActionPlayerData : public EscAction {
  public:
    static constexpr const char* Description =
        "Writes a story flag, a text or a number to the preference store, for chapters' play conditions.";
    // Selects the one field that is written: with Number and value 3, the key gets the integer 3,
    // and flag and text are ignored.
    enum class DataType { Flag = 0, Text = 1, Number = 2 };
    std::string key;
    DataType type = DataType::Flag;
    bool flag = false;
    std::string text;
    int value = 0;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("key", key,
           engine::FieldHint{}.Note(
               "the saved key it writes (read back by the catalogue's saveDataConditions)"));
        _v("type", type, engine::FieldHint{}.Note("which of flag, text or value it writes"));
        _v("flag", flag, engine::FieldHint{}.Note("written for type Flag"));
        _v("text", text, engine::FieldHint{}.Note("written for type Text"));
        _v("value", value, engine::FieldHint{}.Note("written for type Number"));
    }
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscActionOnce::Mode, "Action", "Branch");
ESCAPE_ENUM_NAMES(game::EscActionPlayerData::DataType, "Flag", "Text", "Number");
