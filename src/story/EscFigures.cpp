/*
 * Keeps a dialog's standing figures together with their full alpha, so that they can fade as a
 * group and still get their own opacity back. A figure is registered before it fades, scaled
 * through SetFigureAlpha, and reset before it is unregistered, because its full alpha is lost with
 * its entry.
 */
#include "story/EscFigures.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"
#include "frame/Debug.h"

namespace game {

namespace {
bool Among(const std::vector<engine::ui::Image*>& _targets, engine::ui::Image* _image) {
    return _targets.empty() || std::find(_targets.begin(), _targets.end(), _image) != _targets.end();
}
} // namespace

// Scales from the stored full alpha, not the current one, so repeated steps do not add up: a
// figure registered at 0.8 gets 0.4 at _a = 0.5.
void SetFigureAlpha(FigureRegistry& _figures, float _a, const std::vector<engine::ui::Image*>& _targets) {
    for (auto& [figure, full] : _figures)
        if (auto* f = figure.get(); f && Among(_targets, f)) f->color.a = full * _a;
}

void ResetFigureAlpha(FigureRegistry& _figures, const std::vector<engine::ui::Image*>& _targets) {
    for (auto& [figure, full] : _figures)
        if (auto* f = figure.get(); f && Among(_targets, f)) {
            f->Object()->SetActive(false);
            f->color.a = full;
        }
}

// The current alpha is taken as the full one, so call this while the figure is not faded.
void RegisterFigure(FigureRegistry& _figures, engine::ui::Image* _figure) {
    if (!_figure) return;
    for (auto& [figure, full] : _figures)
        if (figure.get() == _figure) {
            full = _figure->color.a;
            return;
        }
    _figures.emplace_back(_figure, _figure->color.a);
}

// An empty target list matches no live figure here, unlike in the two functions above; entries
// whose figure is gone are dropped in any case.
void UnregisterFigures(FigureRegistry& _figures, const std::vector<engine::ui::Image*>& _targets) {
    std::erase_if(_figures, [&](const auto& _entry) {
        auto* f = _entry.first.get();
        return !f || std::find(_targets.begin(), _targets.end(), f) != _targets.end();
    });
}

void PlaceFigure(engine::ui::Image* _figure, const engine::SceneObject* _marker) {
    if (!_figure || !_marker) return;
    auto* o = _figure->Object();
    engine::Vec2 p = engine::ui::WorldPosition(o);
    p.x = engine::ui::WorldPosition(_marker).x;
    engine::ui::SetWorldPosition(o, p);
}

engine::ui::Image* FigureOf(const EscCharacter* _chara, int32_t _index, const std::string& _where) {
    if (!_chara) return nullptr;
    if (_index < 0 || _index >= int32_t(_chara->charaFigure.size())) {
        Debug::LogWarning("no figure " + std::to_string(_index) + " of [" + _chara->Object()->Path() + "] " +
                          _where);
        return nullptr;
    }
    auto* f = _chara->charaFigure[size_t(_index)].get();
    if (!f)
        Debug::LogWarning("figure " + std::to_string(_index) + " of [" + _chara->Object()->Path() +
                          "] is not set " + _where);
    return f;
}

} // namespace game
