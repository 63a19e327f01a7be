/*
 * Handles two kinds of lock worked by buttons: a row of dials and a sequence of presses. Each
 * OnCreate wires the buttons with their index, so one click handler serves the whole row. A click
 * changes the stored positions or presses, redraws the pictures and then compares with the answer;
 * a match starts the solve effect. Once flag is set, clicks are ignored and the pictures show the
 * solved state.
 */
#include "escape/gimmicks/EscSwitchGimmicks.h"

#include <algorithm>

#include "frame/Debug.h"

namespace game {

// ---- dials

void EscGimmickSwitch::OnCreate() {
    for (size_t i = 0; i < switches.size(); ++i) {
        WireButton(switches[i].button, this, &EscGimmickSwitch::OnClick_Plus, int(i));
        WireButton(switches[i].buttonR, this, &EscGimmickSwitch::OnClick_Minus, int(i));
    }
    OnReset();
}

void EscGimmickSwitch::OnEnable() {
    if (onReset) OnReset();
}

// Redraws from flag alone, so the positions an unsolved row was left at are dropped for the
// initial ones.
void EscGimmickSwitch::OnReset() {
    if (flag)
        SetAnswer();
    else
        SetInitial();
}

void EscGimmickSwitch::SetInitial() {
    for (auto& s : switches)
        s.variable = s.initial;
    Refresh();
}

void EscGimmickSwitch::SetAnswer() {
    for (auto& s : switches)
        s.variable = s.answer;
    Refresh();
}

void EscGimmickSwitch::Refresh() {
    for (auto& s : switches)
        for (size_t j = 0; j < s.images.size(); ++j) {
            // With variable 2 of four pictures, Toggle shows only picture 2, while Indicator shows
            // 0, 1 and 2.
            int pos = int(j);
            ShowIf(s.images[j], switchType == SwitchType::Toggle ? pos == s.variable : pos <= s.variable);
        }
}

void EscGimmickSwitch::OnClick_Plus(int _index) {
    Step(_index, +1);
}

void EscGimmickSwitch::OnClick_Minus(int _index) {
    Step(_index, -1);
}

void EscGimmickSwitch::Step(int _index, int _delta) {
    if (flag || _index < 0 || size_t(_index) >= switches.size()) return;
    auto& s = switches[size_t(_index)];
    int positions = int(s.images.size());
    s.variable += _delta;
    // The dial wraps round at both ends.
    if (_delta > 0 && s.variable >= positions) s.variable = 0;
    // With four images, minus at position 0 gives -1 and so lands on 3, just as plus at 3 gives 4
    // and lands on 0.
    if (_delta < 0 && s.variable < 0) s.variable = positions - 1;
    PlaySound(switchSE);
    Refresh();
    CheckFlag();
}

void EscGimmickSwitch::CheckFlag() {
    if (flag) return;
    if (!std::all_of(switches.begin(), switches.end(),
                     [](const Switch& _s) { return _s.variable == _s.answer; }))
        return;
    StartSolveEffect(0.5, false);
}

// ---- button sequence

void EscGimmickSignal::OnCreate() {
    for (size_t i = 0; i < signals.size(); ++i)
        WireButton(signals[i].button, this, &EscGimmickSignal::OnClick, int(i));
}

void EscGimmickSignal::OnClick(int _index) {
    if (flag) return;
    PlaySound(signalSE);
    variable.push_back(_index);
    ShowMarks();
    CheckFlag();
}

void EscGimmickSignal::ShowMarks() {
    for (size_t k = 0; k < pressMarks.size(); ++k)
        if (auto* mark = pressMarks[k].get()) mark->SetActive(flag || k < variable.size());
}

std::vector<int> EscGimmickSignal::AnswerSequence() const {
    // One comma or space anywhere switches the whole text to separated reading: "2013" gives 2, 0,
    // 1, 3, while "10,2,11" gives 10, 2, 11.
    const bool separated = answer.find_first_of(", ") != std::string::npos;
    std::vector<int> out;
    std::string token;
    auto flush = [&] {
        // Tokens hold at most four digits, so stoi can't overflow; a fifth digit ends in the
        // warning below.
        if (!token.empty()) out.push_back(std::stoi(token));
        token.clear();
    };
    for (char c : answer) {
        if (separated && (c == ',' || c == ' ')) {
            flush();
        } else if (c >= '0' && c <= '9' && token.size() < 4) {
            token += c;
            if (!separated) flush();
        } else {
            // Never matched, rather than solved by something the author did not mean.
            Debug::LogWarning("signal answer is not a sequence of button numbers. [" + Object()->Path() +
                              "] " + answer);
            // Presses are indices from 0 up, so -1 equals none of them.
            return {-1};
        }
    }
    flush();
    return out;
}

void EscGimmickSignal::CheckFlag() {
    // Only the beginning counts: a wrong press spoils the sequence until the gimmick is shown again.
    // Indices are compared, not their digits, so button 10 is never buttons 1 and 0.
    if (flag || !EnableConditionView()) return;
    const std::vector<int> want = AnswerSequence();
    if (variable.size() < want.size()) return;
    if (!std::equal(want.begin(), want.end(), variable.begin())) {
        // Told it was wrong, the player tries again from the first press.
        if (auto* miss = missAction.get(); miss && variable.size() == want.size()) {
            // The presses are cleared before the action runs, so it starts with an empty sequence
            // and its marks reset.
            OnReset();
            miss->Execute();
        }
        return;
    }
    StartSolveEffect(1.0, true);
    // ShowMarks reads flag, so the marks are redrawn after the solve call.
    ShowMarks();
}

} // namespace game
