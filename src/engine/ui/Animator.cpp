/*
 * Play selects a state by name and rewinds it; OnUpdate then advances the clock, and Apply writes
 * the sampled curve values straight onto the target objects. The current state is kept as a name
 * and looked up on each use, so no pointer into the list is held between frames. A state that ends
 * without looping leaves its last values in place.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace engine::ui {

float Sample(const std::vector<Vec2>& _keys, float _t) {
    if (_keys.empty()) return 0;
    if (_t <= _keys.front().x) return _keys.front().y;
    for (size_t i = 1; i < _keys.size(); ++i) {
        if (_t <= _keys[i].x) {
            float span = _keys[i].x - _keys[i - 1].x;
            // Between keys (0, 1) and (0.3, 1.15), time 0.15 gives f = 0.5 and the value 1.075.
            float f = span > 0 ? (_t - _keys[i - 1].x) / span : 1.f;
            return _keys[i - 1].y + (_keys[i].y - _keys[i - 1].y) * f;
        }
    }
    return _keys.back().y;
}

const Animator::State* Animator::Find(const std::string& _name) const {
    for (auto& s : states)
        if (s.name == _name) return &s;
    return nullptr;
}

bool Animator::Play(const std::string& _state) {
    if (!Find(_state)) {
        Log::Warning("Animator [" + Object()->Path() + "]: no state [" + _state + "]");
        return false;
    }
    current_ = _state;
    time_ = 0;
    playing_ = true;
    // The starting values are written at once instead of at the next update.
    Apply();
    return true;
}

float Animator::NormalizedTime() const {
    const State* s = Find(current_);
    // No current state, or one of zero length, reads as finished.
    return s && s->length > 0 ? time_ / s->length : 1.f;
}

void Animator::OnEnable() {
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::OnUpdate() {
    const State* s = Find(current_);
    if (!playing_ || !s) return;
    time_ += GetWorld().GetTime().deltaTime;
    if (time_ >= s->length) {
        // The remainder keeps the overshoot: length 0.6 and time 0.65 continue at 0.05. A zero
        // length must not reach fmod, which would return NaN.
        if (s->loop && s->length > 0)
            time_ = std::fmod(time_, s->length);
        else {
            time_ = s->length;
            playing_ = false;
        }
    }
    Apply();
}

void Animator::Apply() {
    const State* s = Find(current_);
    if (!s) return;
    for (auto& c : s->curves) {
        SceneObject* target = c.path.empty() ? Object() : Object()->FindPath(c.path);
        if (!target) continue;
        float v = Sample(c.keys, time_);
        switch (c.property) {
        case Property::Scale:
            target->localScale = {v, v, target->localScale.z};
            break;
        case Property::Alpha:
            if (auto* g = target->GetComponent<Graphic>()) g->color.a = v;
            break;
        case Property::X:
            if (auto* r = target->Rect()) r->anchoredPosition.x = v;
            break;
        case Property::Y:
            if (auto* r = target->Rect()) r->anchoredPosition.y = v;
            break;
        case Property::Active:
            target->SetActive(v >= 0.5f);
            break;
        }
    }
}

} // namespace engine::ui
