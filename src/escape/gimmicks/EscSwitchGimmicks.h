#pragma once
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class EscGimmickSwitch : public EscGimmick {
  public:
    static constexpr const char* Description =
        "A row of dials stepped by plus and minus buttons; solved the moment every dial shows its answer.";
    // Toggle: a dial shows the picture of its position; Indicator: every picture up to it, as a gauge.
    enum class SwitchType { Toggle = 0, Indicator = 1 };

    struct Switch {
        int32_t answer = 0;
        int32_t initial = 0;
        engine::Ref<engine::ui::Button> button;
        engine::Ref<engine::ui::Button> buttonR;
        std::vector<engine::Ref<engine::SceneObject>> images;
        // The current position; not authored.
        int32_t variable = 0;
        void Fields(engine::FieldVisitor& _v) {
            _v("answer", answer,
               engine::FieldHint::AtLeast(0).Note("a position: 0 to the count of images - 1"));
            _v("initial", initial,
               engine::FieldHint::AtLeast(0).Note("a position: 0 to the count of images - 1"));
            _v("button", button, engine::FieldHint{}.Note("steps the dial forward"));
            _v("buttonR", buttonR, engine::FieldHint{}.Note("steps the dial back"));
            _v("images", images,
               engine::FieldHint{}.Note("one picture per position; the number of positions is their count"));
        }
    };

    bool onReset = true;
    std::string switchSE;
    SwitchType switchType = SwitchType::Toggle;
    std::vector<Switch> switches;

    void OnReset();
    void Refresh();
    void OnClick_Plus(int _index);
    void OnClick_Minus(int _index);
    // A solved switch shows the answer positions, an unsolved one the start positions.
    void OnStateRestored() override { OnReset(); }

    void OnCreate() override;
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("onReset", onReset,
           engine::FieldHint{}.Note(
               "the dials go back to their start positions whenever the gimmick is shown again (unsolved)"));
        _v("switchSE", switchSE, engine::FieldHint::Names("sound").Note("sound of one step"));
        _v("switchType", switchType,
           engine::FieldHint{}.Note("how a dial shows its position: Toggle, the one picture of it; "
                                    "Indicator, the pictures up to it (a gauge)"));
        _v("switches", switches, engine::FieldHint{}.Note("the dials, in order"));
    }

  private:
    void SetInitial();
    void SetAnswer();
    void Step(int _index, int _delta);
    void CheckFlag();
};

class EscGimmickSignal : public EscGimmick {
  public:
    static constexpr const char* Description =
        "Buttons pressed in a sequence; solved when the presses begin with the answer.";
    struct Signal {
        engine::Ref<engine::ui::Button> button;
        void Fields(engine::FieldVisitor& _v) {
            _v("button", button,
               engine::FieldHint{}.Note("a button of the sequence (its index is its digit in answer)"));
        }
    };

    // The answer as the buttons' indices written one after another ("2013"), or separated by commas or
    // spaces ("10,2,11") when a button's index has more than one digit.
    std::string answer;
    std::string signalSE;
    std::vector<Signal> signals;
    // What the player sees of the sequence: mark k shows once k + 1 presses were made (all of them
    // once solved), and a wrong sequence as long as the answer runs missAction and starts over.
    std::vector<engine::Ref<engine::SceneObject>> pressMarks;
    engine::Ref<EscAction> missAction;

    void OnReset() {
        variable.clear();
        ShowMarks();
    }
    void Refresh() {}
    void OnStateRestored() override { ShowMarks(); }
    void OnClick(int _index);
    // The presses so far, as button indices.
    const std::vector<int>& Presses() const { return variable; }
    // The answer as button indices; empty when it cannot be read (with a log line).
    std::vector<int> AnswerSequence() const;

    void OnCreate() override;
    void OnEnable() override { OnReset(); }
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("answer", answer,
           engine::FieldHint{}.Note("the presses that solve it, as button indices written together "
                                    "(\"2013\": third, first, second, fourth)"));
        _v("signalSE", signalSE, engine::FieldHint::Names("sound").Note("sound of one press"));
        _v("signals", signals, engine::FieldHint{}.Note("the sequence's buttons, index 0 first"));
        _v("pressMarks", pressMarks,
           engine::FieldHint{}.Note(
               "mark k is shown once k + 1 buttons were pressed, all of them once solved"));
        _v("missAction", missAction,
           engine::FieldHint{}.Note(
               "run when as many presses as the answer has are not the answer; the presses then start over"));
    }

  private:
    std::vector<int> variable;
    void CheckFlag();
    void ShowMarks();
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscGimmickSwitch::SwitchType, "Toggle", "Indicator");
