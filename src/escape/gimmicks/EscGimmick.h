#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "escape/EscActionView.h"
#include "escape/EscObject.h"

namespace game {

class Undo;

// Articles, branches, displays and hints read `flag`.
class EscGimmick : public EscObject {
  public:
    static constexpr const char* Description =
        "Base of every puzzle element: its solved flag, what runs when it is solved and the solved effect.";
    bool flag = false;
    engine::Ref<EscAction> onSolved;
    std::string solvedSE;
    bool itemClose = false;
    std::vector<engine::Ref<EscActionView>> conditionView;

    // A damaged flag reads as unsolved.
    void State(StateVisitor& _s) override { _s.Bool(nullptr, flag, false); }

    // True while one of this gimmick's solve effects runs.
    bool Solving() const { return solving_ > 0; }

    void Fields(engine::FieldVisitor& _v) override {
        _v("flag", flag,
           engine::FieldHint{}.Note("solved (saved); true from the start makes the puzzle count as done"));
        _v("onSolved", onSolved,
           engine::FieldHint{}.Note("run once the gimmick is solved, after its solve effect"));
        _v("solvedSE", solvedSE, engine::FieldHint::Names("sound").Note("the effect played as it is solved"));
        _v("itemClose", itemClose,
           engine::FieldHint{}.Note(
               "closes the item close-up once solved (the gimmicks that are played in one)"));
        _v("conditionView", conditionView,
           engine::FieldHint{}.Note("if not empty, a solution counts only while one of these views is shown "
                                    "(by gimmick: signals)"));
    }

  protected:
    // Vibration (when the device, the room and the player allow it), then the solved sound.
    void ClearPerform();
    // Closes the item close-up when this gimmick is set to.
    void CloseItem();
    // True when no view is named, or the room's active view is one of them.
    bool EnableConditionView() const;
    // Runs onSolved if it is set.
    void RunOnSolved();
    // The solve effect of a detected solution: solved at once, touches blocked for the clear effect and
    // the given time, then onSolved and a save (and the item close-up closed when asked).
    void StartSolveEffect(double _seconds, bool _closeItem);

    // The object's own button, with the handler as its only tap listener.
    template <class T> static void WireTap(T* _self, void (T::*_handler)()) {
        engine::Ref<T> self(_self);
        WireOwnButton(_self, [self, _handler] {
            if (auto* g = self.get()) (g->*_handler)();
        });
    }
    // An authored button whose only tap listener becomes the handler; its look stays as authored.
    template <class T>
    static void WireButton(const engine::Ref<engine::ui::Button>& _button, T* _self, void (T::*_handler)(int),
                           int _index) {
        auto* button = _button.get();
        if (!button) return;
        engine::Ref<T> self(_self);
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, _handler, _index] {
            if (auto* g = self.get()) (g->*_handler)(_index);
        });
    }
    // Plays a gimmick sound effect; an empty name plays nothing.
    static void PlaySound(const std::string& _seName);
    // The first item of the room's bar that the player has selected, if any.
    static class EscItem* SelectedItem();

  private:
    engine::Routine SolveEffect(double _seconds, bool _closeItem, Undo _undo);
    static void WireOwnButton(engine::Component* _owner, std::function<void()> _onTap);
    friend class GimmickReport;
    int solving_ = 0;
};

// Shows or hides an optional object.
void ShowIf(const engine::Ref<engine::SceneObject>& _object, bool _show);

} // namespace game
