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
        _v("mode", mode);
        _v("action", action);
        _v("falseAction", falseAction);
        _v("trueAction", trueAction);
        _v("gimmick", gimmick);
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
        _v("isOn", isOn);
        _v("nextToggle", nextToggle);
        _v("activeAction", activeAction);
        _v("sameImages", sameImages);
        _v("conditionView", conditionView);
    }

  private:
    // isOn as authored: taken the first time the state is declared, before any restore.
    int authoredOn_ = -1;
};

// True when the list is empty or holds the room's active view: the view condition of taps.
bool ViewConditionHolds(const std::vector<engine::Ref<EscActionView>>& _conditionView);

} // namespace game

ESCAPE_ENUM_NAMES(game::EscArticle::Mode, "Action", "Branch");
