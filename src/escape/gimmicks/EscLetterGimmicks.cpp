#include "escape/gimmicks/EscLetterGimmicks.h"

#include <algorithm>

#include "engine/core/Numbers.h"
#include "engine/ui/TextLayout.h"
#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"
#include "frame/Debug.h"
#include "ui/UIHelpers.h"

namespace game {

// ---- character wheels

char32_t EscGimmickLetter::CharOf(const std::string& _text) {
    auto cps = engine::ui::Utf8ToUtf32(_text);
    return cps.empty() ? 0 : cps.front();
}

bool EscGimmickLetter::IsLetterOf(LetterType _type, const std::string& _text) {
    auto cps = engine::ui::Utf8ToUtf32(_text);
    if (cps.size() != 1) return false;
    return _type == LetterType::Number ? cps[0] >= U'0' && cps[0] <= U'9' : cps[0] >= U'A' && cps[0] <= U'Z';
}

void EscGimmickLetter::OnCreate() {
    for (size_t i = 0; i < letters.size(); ++i) {
        WireButton(letters[i].plusButton, this, &EscGimmickLetter::OnClick_Plus, int(i));
        WireButton(letters[i].minusButton, this, &EscGimmickLetter::OnClick_Minus, int(i));
    }
    OnReset();
}

void EscGimmickLetter::OnEnable() {
    // Wheels kept where they stood may show the answer of a solve cut off when the lock was hidden.
    if (onReset)
        OnReset();
    else
        CheckFlag();
}

void EscGimmickLetter::OnReset() {
    if (flag)
        SetAnswer();
    else
        SetInitial();
}

void EscGimmickLetter::SetInitial() {
    for (auto& l : letters)
        l.variable = CharOf(l.initial);
    Refresh();
}

void EscGimmickLetter::SetAnswer() {
    for (auto& l : letters)
        l.variable = CharOf(l.answer);
    Refresh();
}

void EscGimmickLetter::Refresh() {
    for (auto& l : letters) {
        auto* t = l.text.get();
        if (!t) continue;
        std::string shown;
        if (l.variable != 0) engine::ui::AppendUtf8(shown, l.variable);
        t->text = shown;
    }
}

void EscGimmickLetter::OnClick_Plus(int _index) {
    Step(_index, +1);
}

void EscGimmickLetter::OnClick_Minus(int _index) {
    Step(_index, -1);
}

void EscGimmickLetter::Step(int _index, int _delta) {
    if (flag || _index < 0 || size_t(_index) >= letters.size()) return;
    auto& l = letters[size_t(_index)];
    const char32_t first = letterType == LetterType::Alphabet ? U'A' : U'0';
    const char32_t last = letterType == LetterType::Alphabet ? U'Z' : U'9';
    // Only the two ends wrap; a start outside the range just moves by one.
    if (_delta > 0) {
        ++l.variable;
        if (l.variable > last) l.variable = first;
    } else {
        if (l.variable <= first)
            l.variable = last;
        else
            --l.variable;
    }
    Refresh();
    CheckFlag();
}

void EscGimmickLetter::CheckFlag() {
    if (flag || letters.empty()) return;
    if (!std::all_of(letters.begin(), letters.end(),
                     [](const Letter& _l) { return _l.variable == CharOf(_l.answer); }))
        return;
    StartSolveEffect(1.0, false);
}

// ---- free text

bool EscGimmickLetterFree::ReadInt32(const std::string& _text, int& _value) {
    std::string_view text = _text;
    // A leading plus reads as the number, as the player would read it.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int32_t v = 0;
    if (!engine::ReadNumber(text, v)) return false;
    _value = v;
    return true;
}

const std::string& EscGimmickLetterFree::Typed() const {
    static const std::string none;
    auto* field = inputLetter.get();
    return field ? field->text : none;
}

void EscGimmickLetterFree::OnEnable() {
    if (onReset)
        OnReset();
    else if (!flag && !Typed().empty() && Typed() == answer)
        CheckFlag(); // the answer left in the field by a solve cut off when the lock was hidden
}

void EscGimmickLetterFree::OnReset() {
    if (flag)
        SetAnswer();
    else
        SetInitial();
}

// Put in without raising the field's value-changed event: a reset is no entry of the player's, and
// judged as one, `initial` itself would be turned away again.
void EscGimmickLetterFree::SetInitial() {
    if (auto* field = inputLetter.get()) field->SetText(initial, false);
    Refresh();
}

void EscGimmickLetterFree::SetAnswer() {
    if (auto* field = inputLetter.get()) field->SetText(answer, false);
    Refresh();
}

void EscGimmickLetterFree::Refresh() {
    auto* image = imageValue.get();
    if (!image) return;
    int value = 0;
    bool number = ReadInt32(Typed(), value);
    image->Object()->SetActive(number);
    if (number) image->SetValue(value);
}

void EscGimmickLetterFree::OnValueChangeInput(const std::string& _input) {
    (void)_input; // the field's text is read: it is what the field shows
    Refresh();
    CheckFlag();
}

void EscGimmickLetterFree::CheckFlag() {
    if (flag || rejecting_ || !inputLetter) return;
    const std::string& typed = Typed();
    if (!IsLive()) {
        // The edit ended because the lock is being hidden: no effect can run now. A wrong text is
        // not left in the field; the answer is judged again when the lock is shown.
        if (typed != answer) SetInitial();
        return;
    }
    if (typed == answer) {
        StartSolveEffect(1.0, false);
        return;
    }
    const int limit = inputLetter->characterLimit;
    if (!isOnEndEdit && limit > 0 && engine::ui::Utf16Length(typed) < size_t(limit)) return;
    Debug::Log("EscGimmickLetterFree wrong entry [" + Object()->Path() + "]");
    rejecting_ = true;
    engine::Ref<EscGimmickLetterFree> self(this);
    StartRoutine(Reject(Undo([self] {
                     if (auto* g = self.get()) {
                         g->rejecting_ = false;
                         g->SetInitial();
                     }
                 })),
                 "Reject");
}

// Not reported to the state cache: it changes nothing that is saved.
engine::Routine EscGimmickLetterFree::Reject(Undo _undo) {
    TouchBlock block;
    block.Hold(true);
    co_await engine::wait::Seconds(1.0);
    _undo.Done();
    rejecting_ = false;
    if (auto* a = falseAction.get()) a->Execute();
    SetInitial();
    block.Hold(false);
}

} // namespace game
