#include "frame/UIForeground.h"

#include <algorithm>

namespace game {

void UIForeground::OnCreate() {
    if (!image) image.Reset(GetComponentInChildren<engine::ui::Image>(true));
}

void UIForeground::Fadein(float _time, engine::Color _color) {
    if (auto* f = Instance()) f->Start(Type::Fadein, _time, _color);
}

void UIForeground::Fadeout(float _time, engine::Color _color) {
    if (auto* f = Instance()) f->Start(Type::Fadeout, _time, _color);
}

void UIForeground::Start(Type _type, float _time, engine::Color _color) {
    // A fade-out over a screen already faded out (a talk's fade, then the change of scene) goes on from
    // where it stands instead of showing the old scene again.
    fromAlpha_ =
        _type == Type::Fadeout && type == Type::Fadeout && image && image->Enabled() ? image->color.a : 0;
    type = _type;
    fadeTimer = fadeTime = _time;
    color = _color;
    if (_time <= 0 && image) {
        image->color = {_color.r, _color.g, _color.b, _type == Type::Fadein ? 0.f : 1.f};
    }
}

void UIForeground::Reset() {
    if (auto* f = Instance()) f->fadeTimer = 0;
}

bool UIForeground::isFade() {
    auto* f = Instance();
    return f && f->fadeTimer > 0;
}

bool UIForeground::isFadeOuted() {
    auto* f = Instance();
    return f && f->fadeTimer <= 0 && f->type == Type::Fadeout && f->image &&
           f->image->Object()->ActiveInHierarchy();
}

void UIForeground::HoldTouches(bool _on) {
    // Quietly: a world without an overlay has nothing to hold.
    auto* f = Peek();
    if (!f) {
        auto* world = engine::World::CurrentOrNull();
        f = world ? world->FindComponent<UIForeground>() : nullptr;
    }
    if (!f) return;
    f->holding_ = _on;
    // Held before any fade-out begins, the overlay is there but not seen.
    if (_on && f->image && f->type != Type::Fadeout && f->fadeTimer <= 0) f->image->color.a = 0;
    // The same rule as in OnUpdate, applied now so that touches are taken without waiting for the
    // next update.
    f->SetImageEnabled(f->type == Type::Fadeout || f->fadeTimer > 0 || _on);
}

void UIForeground::OnFirstFrame() {
    fadeTimer = 0;
}

void UIForeground::SetImageEnabled(bool _on) {
    if (image && image->Enabled() != _on) image->SetEnabled(_on);
}

void UIForeground::OnUpdate() {
    float dt = GetWorld().GetTime().deltaTime;
    bool animated = false;
    const bool running = fadeTimer > 0;
    if (fadeTimer - dt < 0) {
        fadeTimer = 0;
    } else {
        fadeTimer -= dt;
        if (fadeTimer > 0) {
            float alpha =
                type == Type::Fadein ? fadeTimer / fadeTime : std::max(fromAlpha_, 1 - fadeTimer / fadeTime);
            color.a = alpha;
            if (image) image->color = color;
            animated = true;
        }
    }
    // A fade-out that has run its time ends opaque: its last step would leave the old scene showing
    // through, dimmed, until the next scene fades in. One stopped by Reset stays where it stood.
    if (running && fadeTimer <= 0 && type == Type::Fadeout && image) {
        color.a = 1;
        image->color = color;
    }
    SetImageEnabled(type == Type::Fadeout || animated || holding_);
}

} // namespace game
