/*
 * Plays a message action as a chain of routines: Show starts OpenAnim, each further text runs
 * TextAnim, and CloseAnim ends with Closed, which lets the next waiting action open. Taps and the
 * automatic mode both move on through NextMessage. The button's interactable flag doubles as the
 * sign that a text stands whole, and AutoAnim relies on it to keep out of the fades.
 */
#include "escape/EscMessDialog.h"

#include <algorithm>

#include "engine/core/FrameSteps.h"
#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "escape/actions/EscActionMess.h"
#include "ui/UIHelpers.h"

namespace game {

void EscMessDialog::OnCreate() {
    ShowDialog(false);
    // A tap during a change of texts goes on to the next text once the fade is over (the button keeps
    // none while the window is still coming up).
    if (auto* b = button.get()) b->keepTap = true;
    // SetAlpha multiplies these authored alphas, so a backdrop of 0.6 stands at 0.3 halfway
    // through a fade and never gets more opaque than designed.
    if (auto* b = bezel.get()) cacheBezelColor = b->color;
    if (auto* b = board.get()) cacheBoardColor = b->color;
}

std::string EscMessDialog::Unshowable(EscActionMess* _mess) {
    // Turning away an empty list here lets Show start at index 0 without a check.
    return _mess->messages.empty() ? "EscActionMess has no messages" : "";
}

void EscMessDialog::PassBy(EscActionMess* _mess) {
    if (auto* a = _mess->preAction.get()) a->Execute();
    if (auto* a = _mess->postAction.get()) a->Execute();
}

void EscMessDialog::Show(EscActionMess* _mess) {
    mess = _mess;
    index = 0;
    textTime = NoTextTime;
    autoPlay = _mess->autoPlay;
    if (auto* a = _mess->preAction.get()) a->Execute();
    StartRoutine(OpenAnim(_mess->messageDelay), "OpenAnim");
}

void EscMessDialog::Close() {
    StartRoutine(CloseAnim(), "CloseAnim");
    // In automatic mode this is reached from inside AutoAnim by way of NextMessage, so the routine
    // stopped here is the one calling.
    if (iteAuto.IsRunning()) StopRoutine(iteAuto);
    iteAuto = {};
}

void EscMessDialog::OnClick() {
    if (!autoPlay) NextMessage();
}

void EscMessDialog::NextMessage() {
    auto* m = mess.get();
    ++index;
    // With three texts the index goes 0, 1, 2, and the step to 3 closes. A message that no longer
    // exists closes too.
    if (m && index < int32_t(m->messages.size()))
        StartRoutine(TextAnim(), "TextAnim");
    else
        Close();
}

void EscMessDialog::Refresh() {
    auto* m = mess.get();
    auto* t = text.get();
    if (m && t && index >= 0 && index < int32_t(m->messages.size())) t->text = m->messages[size_t(index)];
}

void EscMessDialog::SetAlpha(float _a) {
    SetAlphaOf(bezel.get(), cacheBezelColor.a * _a);
    SetAlphaOf(board.get(), cacheBoardColor.a * _a);
    SetAlphaOf(text.get(), _a);
}

void EscMessDialog::SetTextAlpha(float _a) {
    SetAlphaOf(text.get(), _a);
}

double EscMessDialog::DisplayTime(const std::string& _text) {
    // Five UTF-16 units would give 0.5 seconds and are raised to 0.8; thirty give 3 seconds.
    return std::max(double(engine::ui::Utf16Length(_text)) * AutoTime, double(MinAutoTime));
}

void EscMessDialog::SetInteractable(bool _value) {
    if (auto* b = button.get()) b->SetInteractable(_value);
}

void EscMessDialog::ShowDialog(bool _show) {
    ShowMore(false);
    if (auto* b = bezel.get()) b->Object()->SetActive(_show);
    if (auto* p = panel.get()) p->SetActive(_show);
}

void EscMessDialog::ShowMore(bool _show) {
    auto* m = mess.get();
    bool follows = m && index + 1 < int32_t(m->messages.size());
    if (auto* o = more.get()) o->SetActive(_show && follows && !autoPlay);
}

double EscMessDialog::Now() const {
    return GetWorld().GetTime().realtimeSinceStartup;
}

engine::Routine EscMessDialog::OpenAnim(float _delay) {
    // Not interactable before it shows: a tap while it comes up is not kept for its first text.
    SetInteractable(false);
    ShowDialog(true);
    Refresh();
    // The window is already active during the delay, only fully transparent.
    SetAlpha(0);
    co_await engine::wait::Seconds(_delay);
    // Ten steps of 0.1 in game time, as long as ten frames at 60 fps on any machine.
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Up());
    SetInteractable(true);
    ShowMore(true);
    if (autoPlay) {
        // Set before AutoAnim starts, so the first text's time counts from the end of the fade-in
        // and not from the opening.
        textTime = Now();
        iteAuto = StartRoutine(AutoAnim(), "AutoAnim");
    }
}

engine::Routine EscMessDialog::TextAnim() {
    SetInteractable(false);
    ShowMore(false);
    const auto& time = GetWorld().GetTime();
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetTextAlpha(s.Down());
    // The text is swapped between the two fades, so the change itself is not seen.
    Refresh();
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetTextAlpha(s.Up());
    SetInteractable(true);
    ShowMore(true);
    if (autoPlay) textTime = Now();
}

engine::Routine EscMessDialog::CloseAnim() {
    SetInteractable(false);
    ShowMore(false);
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Down());
    co_await engine::wait::Seconds(0.5);
    ShowDialog(false);
    // Comes last because Closed may open the next waiting action at once; hiding the window after
    // it would put that one away.
    Closed(mess.get(), FollowUp::AfterRunning);
}

engine::Routine EscMessDialog::AutoAnim() {
    for (;;) {
        auto* b = button.get();
        double now = Now();
        if (b && b->interactable && textTime < now) {
            auto* t = text.get();
            // A text of 20 units is due 2 seconds; when 0.5 have passed since it stood whole, 1.5
            // are left to wait.
            double remain = DisplayTime(t ? t->text : std::string()) - (now - textTime);
            // When the time was used up while the game stood (a pause), go on at once rather than stick.
            if (remain > 0) co_await engine::wait::Seconds(remain);
            NextMessage();
            continue;
        }
        // During a fade the button is off, so this looks again every tenth of a second.
        co_await engine::wait::Seconds(0.1);
    }
}

} // namespace game
