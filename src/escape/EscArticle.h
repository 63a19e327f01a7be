#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "escape/EscActionView.h"
#include "escape/EscObject.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

// Gives a room component's object a button whose only tap listener is the given handler.
void SetupTapButton(engine::Component* _owner, std::function<void()> _onTap);

class EscArticle : public engine::Component {
  public:
    static constexpr const char* Description =
        "A tappable thing that runs an action (Action), or one of two by a gimmick's solved flag (Branch).";
    enum class Mode { Action = 0, Branch = 1 };
    Mode mode = Mode::Action;
    engine::Ref<EscAction> action;
    engine::Ref<EscAction> falseAction, trueAction;
    engine::Ref<EscGimmick> gimmick;

    void OnCreate() override;
    void OnClick();
    void Fields(engine::FieldVisitor& _v) override {
        _v("mode", mode,
           engine::FieldHint{}.Note("Action: a tap runs action; Branch: a tap runs trueAction or falseAction "
                                    "by gimmick's solved flag"));
        _v("action", action, engine::FieldHint{}.Note("run on a tap (mode Action)"));
        _v("falseAction", falseAction,
           engine::FieldHint{}.Note(
               "run on a tap while gimmick is unsolved (mode Branch); left out, the room's default line"));
        _v("trueAction", trueAction,
           engine::FieldHint{}.Note(
               "run on a tap once gimmick is solved (mode Branch); left out, the room's default line"));
        _v("gimmick", gimmick, engine::FieldHint{}.Note("whose solved flag picks the branch (mode Branch)"));
    }
};

class EscToggle : public EscObject {
  public:
    static constexpr const char* Description =
        "One of a ring of tappable states: tapping the one that holds \"on\" passes it to the next.";
    bool isOn = false;
    engine::Ref<EscToggle> nextToggle;
    engine::Ref<EscAction> activeAction;
    std::vector<engine::Ref<engine::SceneObject>> sameImages{engine::Ref<engine::SceneObject>()};
    std::vector<engine::Ref<EscActionView>> conditionView;

    void OnCreate() override;
    void Refresh(bool _isOn);
    void OnClick();
    // A damaged record leaves the toggle as the room was built, so one of its ring can still be tapped.
    void State(StateVisitor& _s) override;
    void OnStateRestored() override { Refresh(isOn); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("isOn", isOn,
           engine::FieldHint{}.Note("whether this toggle of the ring holds \"on\" (taps count only then)"));
        _v("nextToggle", nextToggle,
           engine::FieldHint{}.Note("the toggle of the ring that gets \"on\" when this one is tapped"));
        _v("activeAction", activeAction,
           engine::FieldHint{}.Note("run when this toggle gets \"on\" from another"));
        _v("sameImages", sameImages, engine::FieldHint{}.Note("shown exactly while this toggle is on"));
        _v("conditionView", conditionView,
           engine::FieldHint{}.Note("if not empty, taps count only while one of these views is shown"));
    }

  private:
    // isOn as authored: taken the first time the state is declared, before any restore.
    int authoredOn_ = -1;
};

// True when the list is empty or holds the room's active view: the view condition of taps.
bool ViewConditionHolds(const std::vector<engine::Ref<EscActionView>>& _conditionView);

} // namespace game

ESCAPE_ENUM_NAMES(game::EscArticle::Mode, "Action", "Branch");
