/*
 * Carries out the actions that change what the player sees and hears. A timed action's Execute
 * only starts a named routine and returns; the routine then waits or steps frame by frame and runs
 * the follow-up action at the end. An ActionReport held by the routine keeps the action counted as
 * running meanwhile, while sound and vibration finish inside Execute. Targets are held as
 * references and looked up again at each step, since they can vanish during a wait. Only shakes
 * share state between runs: the rest positions and the count of running shakes.
 */
#include "escape/actions/EscPresentActions.h"

#include <functional>
#include <random>

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"
#include "frame/UIForeground.h"

namespace game {

using engine::wait::EndOfFrame;
using engine::wait::NextFrame;
using engine::wait::Seconds;

namespace {

// The clamp lets callers pass elapsed / duration as it is: a last frame at 0.32 of 0.3 seconds
// counts as 1 and does not overshoot the goal.
float Lerp(float _a, float _b, float _t) {
    return _a + (_b - _a) * std::clamp(_t, 0.f, 1.f);
}

engine::Color Lerp(engine::Color _a, engine::Color _b, float _t) {
    return {Lerp(_a.r, _b.r, _t), Lerp(_a.g, _b.g, _t), Lerp(_a.b, _b.b, _t), Lerp(_a.a, _b.a, _t)};
}

engine::Vec3 Lerp(engine::Vec3 _a, engine::Vec3 _b, float _t) {
    return {Lerp(_a.x, _b.x, _t), Lerp(_a.y, _b.y, _t), Lerp(_a.z, _b.z, _t)};
}

float Delta(const engine::Component& _c) {
    return _c.GetWorld().GetTime().deltaTime;
}

// Seeded once, on first use, and shared by every shake, so shakes started together draw different
// numbers from one sequence.
std::mt19937& Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

} // namespace

// ---- fade

void EscActionFade::Execute() {
    // Reported, its first action run and the fade started before the wait, also when the wait cannot
    // start (its object hidden): the screen never stays covered for want of a wait.
    ActionReport report(this);
    Run(preAction);
    if (fadeOut)
        UIForeground::Fadeout(time, color);
    else
        UIForeground::Fadein(time, color);
    // The report moves into the routine, so the action goes on counting as running after Execute
    // returns.
    StartRoutine(DelayAction(std::move(report)), "DelayAction");
}

engine::Routine EscActionFade::DelayAction(ActionReport _report) {
    co_await Seconds(time);
    Run(postAction);
    _report.End();
}

// Moves a value of each target from where it stands to a goal over a time, one step per frame, then
// runs the follow-up; the action counts as running until then.
template <class Target, class Value>
engine::Routine Tween(EscAction* _self, std::vector<engine::Ref<Target>> _targets, float _duration,
                      Value _goal, std::function<Value(Target&)> _get,
                      std::function<void(Target&, Value)> _set, engine::Ref<EscAction> _post) {
    ActionReport report(_self);
    // One start value per target, index for index; an empty reference gets the goal as filler so
    // that later indexes still match.
    std::vector<Value> start;
    for (auto& t : _targets)
        start.push_back(t ? _get(*t) : _goal);
    float elapsed = 0;
    co_await NextFrame();
    for (;;) {
        elapsed += Delta(*_self);
        // A zero duration would divide by zero, so it goes to the goal on the first step.
        float f = _duration > 0 ? elapsed / _duration : 1.f;
        for (size_t k = 0; k < _targets.size(); ++k)
            if (auto* t = _targets[k].get()) _set(*t, Lerp(start[k], _goal, f));
        // Tested after the step, so the last step lands on the goal. With a duration of 0.3 and
        // frames of 0.125, the steps are at 0.42, 0.83 and 1.25, the last clamped to 1.
        if (elapsed > _duration) break;
        co_await NextFrame();
    }
    Run(_post);
}

// ---- colour

void EscActionColor::Execute() {
    StartRoutine(SetColor(), "SetColor");
}

// Not a coroutine itself: it hands copies of the fields to Tween, so changing them later does not
// affect a running tween.
engine::Routine EscActionColor::SetColor() {
    return Tween<engine::ui::Image, engine::Color>(
        this, images, duration, color, [](engine::ui::Image& _i) { return _i.color; },
        [](engine::ui::Image& _i, engine::Color _c) { _i.color = _c; }, postAction);
}

// ---- scale

void EscActionScale::Execute() {
    StartRoutine(Scaler(), "Scaler");
}

engine::Routine EscActionScale::Scaler() {
    return Tween<engine::SceneObject, engine::Vec3>(
        this, targets, duration, scale, [](engine::SceneObject& _o) { return _o.localScale; },
        [](engine::SceneObject& _o, engine::Vec3 _s) { _o.localScale = _s; }, postAction);
}

// ---- scroll

void EscActionScroll::Execute() {
    StartRoutine(ScrollAction(), "ScrollAction");
}

engine::Routine EscActionScroll::ScrollAction() {
    ActionReport report(this);
    Run(preAction);
    auto* p = panel.get();
    // Without a parent, or in the other modes, both ends stay zero: the panel holds still for the
    // whole scrollTime and the follow-up still runs.
    engine::Vec3 start{0, 0, 0}, end{0, 0, 0};
    if (p && mode == ScrollMode::TopToBottom && p->Parent()) {
        engine::Vec3 pl = engine::ui::LocalPosition(p);
        engine::Vec3 ql = engine::ui::LocalPosition(p->Parent());
        float ph = engine::ui::RectSize(p).y, qh = engine::ui::RectSize(p->Parent()).y;
        // For centred rects this lines up the top edges, and the end lines up the bottom ones. A
        // panel 1000 high in a parent 600 high at y 0 goes from -200 to 200.
        start = {pl.x, ql.y + qh * 0.5f - ph * 0.5f, 0};
        end = {pl.x, ql.y - qh * 0.5f + ph * 0.5f, 0};
    }
    if (p) engine::ui::SetLocalPosition(p, start);
    co_await EndOfFrame();
    // Keeps the division below from dividing by zero; the raised value stays in the field.
    scrollTime = std::max(scrollTime, 0.01f);
    float elapsed = 0;
    co_await NextFrame();
    for (;;) {
        elapsed += Delta(*this);
        if (auto* q = panel.get()) engine::ui::SetLocalPosition(q, Lerp(start, end, elapsed / scrollTime));
        if (elapsed > scrollTime) break;
        co_await NextFrame();
    }
    Run(postAction);
}

// ---- shake

void EscActionShake::Execute() {
    StartRoutine(Shake(), "Shake");
}

// The first call for a target records its position; later calls return that record even while the
// target is displaced. A target resting at x 100 but now shaken to 103 still yields 100.
engine::Vec3 EscActionShake::RestOf(engine::SceneObject* _target) {
    for (auto& [target, rest] : rest_)
        if (target.get() == _target) return rest;
    engine::Vec3 here = engine::ui::LocalPosition(_target);
    rest_.emplace_back(_target, here);
    return here;
}

engine::Routine EscActionShake::Shake() {
    ActionReport report(this);
    // Every run shakes about the positions the targets had before the first running one began, and
    // each puts them back there when it ends or is cut off: a shake during a shake piles up no offsets.
    std::vector<engine::Vec3> home;
    for (auto& t : targets)
        home.push_back(t ? RestOf(t.get()) : engine::Vec3{});
    // Counted so that only the last shake to end clears the rest positions; the next shake then
    // takes them afresh, wherever the targets have moved to.
    ++shaking_;
    engine::Ref<EscActionShake> self(this);
    auto putBack = [self, home] {
        auto* s = self.get();
        if (!s) return;
        for (size_t k = 0; k < s->targets.size() && k < home.size(); ++k)
            if (auto* t = s->targets[k].get()) engine::ui::SetLocalPosition(t, home[k]);
    };
    // Done is not called on this one, so it runs at the normal end as well as on a cut-off.
    Undo atEnd([self, putBack] {
        putBack();
        if (auto* s = self.get(); s && --s->shaking_ == 0) s->rest_.clear();
    });
    // The distribution excludes its upper bound, so the next float above 1 is given to include 1
    // itself.
    std::uniform_real_distribution<float> unit(-1.f, std::nextafter(1.f, 2.f));
    float elapsed = 0;
    while (elapsed < duration) {
        float x = unit(Random()) * intensity, y = unit(Random()) * intensity;
        for (size_t k = 0; k < targets.size(); ++k) {
            // The first target uses the pair drawn above; the others draw their own unless all are
            // to move alike.
            if (k > 0 && !sameShake) {
                x = unit(Random()) * intensity;
                y = unit(Random()) * intensity;
            }
            if (auto* t = targets[k].get())
                engine::ui::SetLocalPosition(t, {home[k].x + x, home[k].y + y, home[k].z});
        }
        elapsed += Delta(*this);
        co_await NextFrame();
    }
    // Targets are back at rest before the follow-up runs.
    putBack();
    co_await NextFrame();
    Run(postAction);
}

// ---- sound and vibration

void EscActionPlayBGM::Execute() {
    const char* slot = bgmSlot == BgmSlot::Slot1 ? "BGM1" : "BGM0";
    if (bgmName.empty())
        AudioManager::StopBGM(slot, fadeTime);
    else
        AudioManager::PlayBGM(slot, bgmName, loop, volume, 0, force);
    // An empty name is saved too, so that stopping the music is remembered like starting it.
    EscSaveCache::SaveBGM(bgmName);
}

void EscActionPlaySE::Execute() {
    AudioManager::PlaySE(seName, nullptr, volume);
}

void EscActionVibrate::Execute() {
    auto* room = EscSystem::instance.get();
    if (engine::platform::Device::SupportsVibration() && room && room->gimmickVibrate &&
        OptionData::IsVibrate())
        engine::platform::Device::Vibrate();
}

} // namespace game
