#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphics.h"
#include "story/EscTalkData.h"

namespace game {

// The standing figures a dialog shows (the talk and quiz windows keep one registry each): every figure
// with the alpha it had when registered, its full alpha.
using FigureRegistry = std::vector<std::pair<engine::Ref<engine::ui::Image>, float>>;

// No targets means every registered figure.
void SetFigureAlpha(FigureRegistry& _figures, float _a, const std::vector<engine::ui::Image*>& _targets);
// Deactivates the targets (all when none) and gives them back their full alpha.
void ResetFigureAlpha(FigureRegistry& _figures, const std::vector<engine::ui::Image*>& _targets);
// Registers the figure at its current alpha; a registration already there is overwritten.
void RegisterFigure(FigureRegistry& _figures, engine::ui::Image* _figure);
void UnregisterFigures(FigureRegistry& _figures, const std::vector<engine::ui::Image*>& _targets);
// Moves the figure sideways to the marker's horizontal place, keeping its height.
void PlaceFigure(engine::ui::Image* _figure, const engine::SceneObject* _marker);
// The character's figure at the index, or none (logged with _where) when the content has no such figure.
engine::ui::Image* FigureOf(const EscCharacter* _chara, int32_t _index, const std::string& _where);

} // namespace game
