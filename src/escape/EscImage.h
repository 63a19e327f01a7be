#pragma once
#include "engine/ui/Graphics.h"

namespace game {

// The room's own raw image class.
class EscImage : public engine::ui::RawImage {};

} // namespace game
