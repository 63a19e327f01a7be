#pragma once
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "escape/gimmicks/EscGimmick.h"
#include "ui/UIHelpers.h"

namespace game {

// A combination lock of character wheels stepped by plus and minus buttons; it opens the moment every
// wheel shows its answer.
class EscGimmickLetter : public EscGimmick {
  public:
    static constexpr const char* Description = "A combination lock of character wheels (digits or capitals); "
                                               "opens the moment every wheel shows its answer.";
    // The characters a wheel turns through: the digits 0 to 9, or the capitals A to Z.
    enum class LetterType { Number = 0, Alphabet = 1 };

    struct Letter {
        // One character each, written as a text ("7", "K").
        std::string answer;
        std::string initial;
        engine::Ref<engine::ui::Button> plusButton;
        engine::Ref<engine::ui::Button> minusButton;
        engine::Ref<engine::ui::Text> text;
        // The character shown now; not authored.
        char32_t variable = 0;
        void Fields(engine::FieldVisitor& _v) {
            _v("answer", answer, engine::FieldHint{}.Note("one character of the lock's letterType"));
            _v("initial", initial, engine::FieldHint{}.Note("one character of the lock's letterType"));
            _v("plusButton", plusButton, engine::FieldHint{}.Note("steps the wheel forward"));
            _v("minusButton", minusButton, engine::FieldHint{}.Note("steps the wheel back"));
            _v("text", text, engine::FieldHint{}.Note("shows the wheel's character"));
        }
    };

    bool onReset = true;
    LetterType letterType = LetterType::Number;
    std::vector<Letter> letters;

    void OnReset();
    void Refresh();
    void OnClick_Plus(int _index);
    void OnClick_Minus(int _index);
    void OnStateRestored() override { OnReset(); }

    // The character of a one-character text (0 for an empty one).
    static char32_t CharOf(const std::string& _text);
    // True when the text is exactly one character the wheels of this type turn through.
    static bool IsLetterOf(LetterType _type, const std::string& _text);

    void OnCreate() override;
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("onReset", onReset,
           engine::FieldHint{}.Note("the wheels go back to their start characters whenever the gimmick is "
                                    "shown again (unsolved)"));
        _v("letterType", letterType,
           engine::FieldHint{}.Note("Number: the wheels turn through 0-9; Alphabet: through A-Z"));
        _v("letters", letters, engine::FieldHint{}.Note("the wheels, in order"));
    }

  private:
    void SetInitial();
    void SetAnswer();
    void Step(int _index, int _delta);
    void CheckFlag();
};

// A lock opened by typing its answer into a text field. A finished wrong entry is held for a second
// (touches blocked), then `falseAction` runs and the field shows `initial` again.
class EscGimmickLetterFree : public EscGimmick {
  public:
    static constexpr const char* Description =
        "A lock opened by typing its exact answer into a text field; a wrong entry is turned away and reset.";
    bool onReset = true;
    std::string answer;
    std::string initial;
    bool isOnEndEdit = false;
    engine::Ref<engine::ui::InputField> inputLetter;
    engine::Ref<UIImageValue> imageValue;
    engine::Ref<EscAction> falseAction;

    void OnReset();
    void Refresh();
    // The field's value-changed or end-of-edit handler; the field's committed text is judged, never
    // a composition still being written.
    void OnValueChangeInput(const std::string& _input);
    void OnStateRestored() override { OnReset(); }
    // True while a wrong entry is being turned away.
    bool Rejecting() const { return rejecting_; }

    // The value of a text that reads as a 32-bit signed decimal ("42", "-7"), else false.
    static bool ReadInt32(const std::string& _text, int& _value);

    void OnCreate() override { OnReset(); }
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("onReset", onReset,
           engine::FieldHint{}.Note(
               "the field goes back to its start text whenever the gimmick is shown again (unsolved)"));
        _v("answer", answer,
           engine::FieldHint{}.Note("compared exactly: no trimming, no case or kana folding; tell the "
                                    "player the script and the length"));
        _v("initial", initial,
           engine::FieldHint{}.Note("the text in the field at the start and after a wrong entry"));
        _v("isOnEndEdit", isOnEndEdit,
           engine::FieldHint{}.Note("true: the field's onEndEdit calls OnValueChangeInput, and every "
                                    "finished wrong entry is turned away; false: its onValueChanged does, "
                                    "and a wrong text is turned away once it reaches the field's limit"));
        _v("inputLetter", inputLetter,
           engine::FieldHint{}.Note(
               "the field the player types into (its characterLimit caps the answer's length)"));
        _v("imageValue", imageValue, engine::FieldHint{}.Note("draws the typed text as number pictures"));
        _v("falseAction", falseAction, engine::FieldHint{}.Note("run after a wrong entry"));
    }

  private:
    void SetInitial();
    void SetAnswer();
    void CheckFlag();
    const std::string& Typed() const;
    engine::Routine Reject(class Undo _undo);
    bool rejecting_ = false;
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscGimmickLetter::LetterType, "Number", "Alphabet");
