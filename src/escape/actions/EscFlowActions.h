#pragma once
#include <string>
#include <vector>

#include "escape/EscArticle.h"
#include "escape/EscObject.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class ActionReport;

class EscActionSequence : public EscAction {
  public:
    static constexpr const char* Description =
        "Runs the next of its actions on each execution; once used up, nothing.";
    std::vector<engine::Ref<EscAction>> seqActions;
    int idxSeq = 0;
    void Execute() override;
    // A damaged index starts the list over rather than passing actions by.
    void State(StateVisitor& _s) override { _s.Int(nullptr, idxSeq, 0, 0, int32_t(seqActions.size())); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("seqActions", seqActions);
        _v("idxSeq", idxSeq, engine::FieldHint::AtLeast(0));
    }
};

class EscActionBranch : public EscAction {
  public:
    static constexpr const char* Description =
        "Runs one of two actions by whether its gimmicks are all solved.";
    engine::Ref<EscAction> falseAction, trueAction;
    std::vector<engine::Ref<EscGimmick>> gimmicks{engine::Ref<EscGimmick>()};
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("falseAction", falseAction);
        _v("trueAction", trueAction);
        _v("gimmicks", gimmicks);
    }
};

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
        _v("mode", mode);
        _v("onceAction", onceAction);
        _v("firstAction", firstAction);
        _v("nextAction", nextAction);
        _v("flag", flag);
    }
};

class EscActionExecute : public EscAction {
  public:
    static constexpr const char* Description = "Runs a list of actions.";
    std::vector<engine::Ref<EscAction>> actions{engine::Ref<EscAction>()};
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override { _v("actions", actions); }
};

class EscActionTimer : public EscAction {
  public:
    static constexpr const char* Description = "Runs an action, waits delayTime seconds, runs another.";
    engine::Ref<EscAction> preAction, postAction;
    bool onEnable = false;
    float delayTime = 0.1f;
    bool once = true;
    bool enable = true;
    void OnEnable() override;
    void Execute() override;
    void State(StateVisitor& _s) override { _s.Bool(nullptr, enable, true); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction);
        _v("postAction", postAction);
        _v("onEnable", onEnable);
        _v("delayTime", delayTime, engine::FieldHint::AtLeast(0));
        _v("once", once);
        _v("enable", enable);
    }

  private:
    engine::Routine DelayAction(ActionReport _report);
};

class EscActionResetToggle : public EscAction {
  public:
    static constexpr const char* Description = "Sets toggles off and on.";
    std::vector<engine::Ref<EscToggle>> onToggles, offToggles;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("onToggles", onToggles);
        _v("offToggles", offToggles);
    }
};

class EscActionSave : public EscAction {
  public:
    static constexpr const char* Description =
        "Saves the escape in progress at once, or marks it to restart from the beginning.";
    bool refreshDic = true;
    bool forceInit = false;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("refreshDic", refreshDic);
        _v("forceInit", forceInit);
    }
};

class EscActionEndEscape : public EscAction {
  public:
    static constexpr const char* Description = "Ends the chapter as cleared.";
    bool deleteSave = true;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override { _v("deleteSave", deleteSave); }
};

// Writes a flag, a text or a number to the preference store (story flags that chapters' play conditions
// read).
class EscActionPlayerData : public EscAction {
  public:
    static constexpr const char* Description =
        "Writes a story flag, a text or a number to the preference store, for chapters' play conditions.";
    enum class DataType { Flag = 0, Text = 1, Number = 2 };
    std::string key;
    DataType type = DataType::Flag;
    bool flag = false;
    std::string text;
    int value = 0;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("key", key);
        _v("type", type);
        _v("flag", flag);
        _v("text", text);
        _v("value", value);
    }
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscActionOnce::Mode, "Action", "Branch");
ESCAPE_ENUM_NAMES(game::EscActionPlayerData::DataType, "Flag", "Text", "Number");
